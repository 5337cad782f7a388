// The desktop's view of the program folder: the file type of the documents
// and the desktop entry that opens them, as the desktop's own tools read
// them, registered for a user of the test's own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The build passes both folders as string literals. The sample's extension is in capitals, which
// the file type test relies on to cover both cases.
const QString kProgramDir = QStringLiteral(VX9_PROGRAM_DIR);
const QString kSample = QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX");

struct Ran
{
    // Stays -1 when the program does not start, does not end in time or crashes. A missing tool
    // therefore fails a check for 0 instead of passing unseen.
    int exitCode = -1;
    QString out, err;
};

// A command for a user whose home is `home`, and no desktop session.
Ran run(const QString &program, const QStringList &args, const QString &home = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a home the command runs in the test's own environment, which is enough for tools
    // that only check a file.
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
        // XDG_DATA_HOME and XDG_CONFIG_HOME take precedence over HOME, so leaving them set could
        // register the type for the real user. The session variables would make xdg-mime ask the
        // running desktop's tools instead of its generic ones.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP",
                                 "XDG_DATA_DIRS", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(QString::fromLatin1(name));
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    Ran r;
    // The limit is 60 seconds. On this early return the QProcess destructor kills a program that
    // is still running.
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return r;
    // exitCode means something only after a normal exit, so a crash is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Trimming takes off the newline that ends the tools' output, so results can be compared
    // exactly.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// A file that cannot be opened gives an empty string, which then fails the checks for its lines.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(Desktop, TheFilesAreValidForTheDesktopsTools)
{
    const Ran xml =
        run(QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), kProgramDir + QStringLiteral("/vx9dico-mime.xml")});
    EXPECT_EQ(xml.exitCode, 0) << xml.err.toStdString();

    const QString entry = kProgramDir + QStringLiteral("/vx9dico.desktop");
    const Ran valid = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
    // Splitting into lines makes each check match a whole line, not a part of a longer one.
    const QStringList lines = readAll(entry).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=vx9dico %F")));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=application/x-vx9dico;")));
}

TEST(Desktop, RegisteredForAUserTheDocumentsOpenWithTheProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The script runs from the program folder but writes below the temporary home, which goes away
    // with the test.
    const Ran registered =
        run(kProgramDir + QStringLiteral("/registra-desktop.sh"), {}, home.path());
    ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    EXPECT_EQ(registered.err, QString()) << "the MIME database took the type without a word";

    // By name, in either case, and by content alone.
    const QString noName = home.filePath(QStringLiteral("documento"));
    const QString lower = home.filePath(QStringLiteral("impianto.dcx"));
    // The copy without an extension can be recognised only by its content. The lower-case one and
    // the sample in capitals cover the name.
    ASSERT_TRUE(QFile::copy(kSample, noName));
    ASSERT_TRUE(QFile::copy(kSample, lower));
    for (const QString &file : {kSample, noName, lower}) {
        const Ran type =
            run(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("filetype"), file}, home.path());
        EXPECT_EQ(type.out, QStringLiteral("application/x-vx9dico")) << file.toStdString();
    }
    const Ran byDefault = run(QStringLiteral("xdg-mime"),
                              {QStringLiteral("query"), QStringLiteral("default"),
                               QStringLiteral("application/x-vx9dico")},
                              home.path());
    EXPECT_EQ(byDefault.out, QStringLiteral("vx9dico.desktop"));

    // The user's entry starts this folder's program with the files.
    const QString entry =
        home.filePath(QStringLiteral(".local/share/applications/vx9dico.desktop"));
    // The registered entry differs from the one in the program folder, whose Exec is a bare
    // "vx9dico". Here it carries the full path, in quotes so that a folder with spaces still makes
    // one argument.
    const QStringList lines = readAll(entry).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"%1/vx9dico\" %F").arg(kProgramDir)))
        << readAll(entry).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=%1/vx9dico.png").arg(kProgramDir)));
    const Ran valid = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
}

// A folder name that would change what the entry's command line says is
// refused, and nothing is registered.
TEST(Desktop, AFolderNameTheEntryCannotHoldIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The quote and the dollar sign have a meaning of their own inside a quoted Exec value, so
    // this path cannot be written there as it is.
    const QString folder = root.filePath(QStringLiteral("a\"b $(x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The script is tried from inside the odd folder, together with the two files it registers.
    // QFile::copy keeps the permissions, so the copy can still be run.
    for (const char *name : {"registra-desktop.sh", "vx9dico-mime.xml", "vx9dico.desktop"}) {
        const QString copy = folder + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::copy(kProgramDir + u'/' + QString::fromLatin1(name), copy));
    }
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const Ran r = run(folder + QStringLiteral("/registra-desktop.sh"), {}, home);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("caratteri"))) << r.err.toStdString();
    // The folder was not there before the run, so its absence shows that the refusal came before
    // any entry was written.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/applications")));
}

} // namespace
