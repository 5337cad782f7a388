// The desktop's view of the program folder: the file type of the documents
// and the desktop entry that opens them, as the desktop's own tools read
// them, registered for a user of the test's own.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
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
    const Ran registered =
        run(kProgramDir + QStringLiteral("/registra-desktop.sh"), {}, home.path());
    ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    EXPECT_EQ(registered.err, QString()) << "the MIME database took the type without a word";

    // By name, in either case, and by content alone.
    const QString noName = home.filePath(QStringLiteral("documento"));
    const QString lower = home.filePath(QStringLiteral("impianto.dcx"));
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
    const QStringList lines = readAll(entry).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=%1/vx9dico %F").arg(kProgramDir)))
        << readAll(entry).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=%1/vx9dico.png").arg(kProgramDir)));
    const Ran valid = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
}

// A program folder of its own, named `name`, with the registration's files
// and a stand-in vx9dico that notes the arguments it is started with.
QString standInFolder(const QString &root, const QString &name)
{
    const QString folder = root + u'/' + name;
    EXPECT_TRUE(QDir().mkpath(folder));
    for (const char *file : {"registra-desktop.sh", "vx9dico-mime.xml", "vx9dico.desktop"}) {
        const QString copy = folder + u'/' + QString::fromLatin1(file);
        EXPECT_TRUE(QFile::copy(kProgramDir + u'/' + QString::fromLatin1(file), copy));
    }
    QFile standIn(folder + QStringLiteral("/vx9dico"));
    EXPECT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >\"$VX9_AVVIATO.tmp\"\n"
                  "mv \"$VX9_AVVIATO.tmp\" \"$VX9_AVVIATO\"\n");
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// What the stand-in noted once it was started (the launchers do not wait
// for the program): its path and its arguments, one a line.
QString startedWith(const QString &noted)
{
    QDeadlineTimer patience(60000);
    while (!QFileInfo::exists(noted) && !patience.hasExpired())
        QThread::msleep(20);
    return readAll(noted);
}

// The entry, started by the desktop's own launcher with a document, starts
// this folder's program with that document, whatever the folder's name
// holds: blanks, quotes, $, &, %, backslashes, shell characters.
TEST(Desktop, EveryFolderNameStartsItsOwnProgram)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct
    {
        const char *name;
        bool quoted;
    } cases[] = {
        {"VX9", false}, {"Programmi/VX9 Dico", true},  {"Rossi & Figli", true},
        {"a\"b", true}, {"l'impresa", true},           {"a$b $(x) `y`", true},
        {"a\\b", true}, {"a;b|c<d>e*f?g#h~(i)", true}, {"àè ü", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = root.filePath(QStringLiteral("home%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(home));
        const QString folder = standInFolder(root.path(), QString::fromUtf8(c.name));
        const Ran r = run(folder + QStringLiteral("/registra-desktop.sh"), {}, home);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        const QString entry = home + QStringLiteral("/.local/share/applications/vx9dico.desktop");
        const Ran valid = run(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
        const QStringList lines = readAll(entry).split(u'\n');
        const QString exec = lines.filter(QRegularExpression(QStringLiteral("^Exec="))).value(0);
        EXPECT_EQ(exec.startsWith(QStringLiteral("Exec=\"")), c.quoted) << exec.toStdString();
        EXPECT_EQ(QDir(home + QStringLiteral("/.local/share/applications"))
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QStringLiteral(".vx9dico")),
                  QStringList())
            << "no temporary file left";

        const QString noted = root.filePath(QStringLiteral("avviato%1").arg(n));
        QProcess launch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("VX9_AVVIATO"), noted);
        launch.setProcessEnvironment(env);
        launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry, kSample});
        ASSERT_TRUE(launch.waitForFinished(60000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().constData();
        EXPECT_EQ(startedWith(noted), folder + QStringLiteral("/vx9dico\n") + kSample + u'\n');
    }
}

// Outside GNOME and KDE, xdg-open reads the entry itself: a program folder
// without reserved characters is started from it.
TEST(Desktop, XdgOpenOutsideADesktopStartsTheProgram)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString folder = standInFolder(root.path(), QStringLiteral("opt/VX9Dico"));
    ASSERT_EQ(run(folder + QStringLiteral("/registra-desktop.sh"), {}, home).exitCode, 0);

    const QString noted = root.filePath(QStringLiteral("avviato"));
    QProcess open;
    // No desktop session at all: only the path, the home and a display,
    // which xdg-open wants before it looks for the type's program (the
    // stand-in needs none).
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));
    env.insert(QStringLiteral("VX9_AVVIATO"), noted);
    open.setProcessEnvironment(env);
    open.start(QStringLiteral("xdg-open"), {kSample});
    ASSERT_TRUE(open.waitForFinished(60000));
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().constData();
    EXPECT_EQ(startedWith(noted), folder + QStringLiteral("/vx9dico\n") + kSample + u'\n');
}

// A name no desktop entry can hold is refused in Italian, and nothing is
// registered: no entry, not even an empty one.
TEST(Desktop, AFolderNameTheEntryCannotHoldIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct
    {
        const char *name;
        const char *why;
    } cases[] = {
        {"a\nb", "contiene un a capo"},
        {"fine\n", "contiene un a capo"},
        {"a\tb\x01", "contiene un a capo o un altro carattere di controllo"},
        {"100%", "contiene il carattere %"},
    };
    for (const auto &c : cases) {
        const char *name = c.name;
        SCOPED_TRACE(name);
        const QString folder = standInFolder(root.path(), QString::fromUtf8(name));
        const QString home = root.filePath(QStringLiteral("home"));
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home));
        const Ran r = run(folder + QStringLiteral("/registra-desktop.sh"), {}, home);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith(
            QStringLiteral("registra-desktop.sh: il nome della cartella del programma ") +
            QString::fromUtf8(c.why)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nulla è stato registrato.")));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/applications")));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/mime")));
    }
}

} // namespace
