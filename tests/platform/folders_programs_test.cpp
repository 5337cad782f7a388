/*
 * Checks how the program finds its folders, makes temporary names, starts other programs and works
 * out which program opens a document. The fixtures point environment variables at temporary
 * folders, so results depend on files the tests create and not on the user's desktop. The
 * association tests write a default-application list and a desktop entry, then ask for the
 * program; the last table checks how an Exec line and a document become an argument list. An empty
 * result stands for "no program" or "unusable line" there, while the temporary-folder functions
 * report failure by throwing.
 */
#include "platform/DesktopExec.h"
#include "platform/Folders.h"
#include "platform/PlatformTest.h"
#include "platform/Programs.h"
#include "support/EnvGuard.h"
#include "support/ErrorOf.h"
#include "util/Error.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vx9 {
namespace {

using test::EnvGuard;
using test::errorOf;
using test::modeOf;

// Creates an empty file, or empties an existing one. A failed ASSERT_TRUE leaves just this helper,
// so the calling test carries on after the recorded failure.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// --- temporary folder and files -------------------------------------------

class TempFolderTest : public ::testing::Test
{
protected:
    // Must stay the first member: the two below read its path while they are being initialised,
    // and members are destroyed in reverse, so the folder outlives the guard that points TMPDIR at
    // it.
    QTemporaryDir root;
    EnvGuard tmpdir{"TMPDIR", root.path()};
    // For user id 1000 this is "<root>/vx9-1000".
    QString expected = root.path() + QStringLiteral("/vx9-%1").arg(::getuid());
};

TEST_F(TempFolderTest, TempDirIsPrivateFolderOfTheUser)
{
    EXPECT_EQ(GetTempDir(), expected);
    // modeOf does not follow links, so a link to a folder would fail here.
    EXPECT_TRUE(S_ISDIR(modeOf(expected)));
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so none of those
    // may be set either.
    EXPECT_EQ(modeOf(expected) & 07777, 0700u);
    // An existing folder of ours with looser rights is tightened.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_EQ(GetTempDir(), expected);
    EXPECT_EQ(modeOf(expected) & 07777, 0700u);
}

// Someone else could have placed either of these under the predictable name, so the function must
// throw rather than use or replace them.
TEST_F(TempFolderTest, TempDirRefusesSymbolicLinkAndFile)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), expected));
    EXPECT_THROW(GetTempDir(), Error);
    // Removes the link itself and not its target, which frees the name for the plain file tried
    // next.
    ASSERT_TRUE(QFile::remove(expected));
    touch(expected);
    EXPECT_THROW(GetTempDir(), Error);
}

TEST_F(TempFolderTest, TempDirRefusesFolderOfAnotherUser)
{
    // Changing a file's owner takes privilege, and the effective user id is the one that normally
    // carries it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    ASSERT_TRUE(QDir().mkdir(expected));
    // The group argument -1 leaves the group as it is; just the owner becomes a different user.
    ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), ::getuid() + 4242, -1), 0);
    EXPECT_THROW(GetTempDir(), Error);
}

TEST_F(TempFolderTest, MissingSystemFolderGivesSystemErrorText)
{
    // Overrides the fixture's TMPDIR with a folder that does not exist. The parent is thus not
    // created on demand, and the failure surfaces as the readable text for a missing file or
    // folder.
    EnvGuard missing("TMPDIR", root.path() + "/nowhere");
    EXPECT_EQ(errorOf([] { GetTempFileWithExt(".pdf"); }),
              QStringLiteral("Il file o la cartella non esiste."));
}

// A call leaves an empty "~*.TMP" file as its reservation and returns the same base name with the
// wanted extension. With "~1A2B.TMP" on disk, the caller gets "~1A2B.pdf", which does not exist
// yet.
TEST_F(TempFolderTest, TempFileNamesAreFreshWithReservation)
{
    const QString first = GetTempFileWithExt(".pdf");
    const QString second = GetTempFileWithExt(".pdf");
    EXPECT_NE(first, second);
    // Two reservations must remain after two calls, since it is their presence that the names are
    // matched against below.
    const QStringList reservations =
        QDir(expected).entryList({"~*.TMP"}, QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(reservations.size(), 2);
    for (const QString &name : {first, second}) {
        const QFileInfo info(name);
        EXPECT_EQ(info.absolutePath(), expected);
        EXPECT_FALSE(info.exists());
        EXPECT_TRUE(info.fileName().startsWith('~'));
        EXPECT_EQ(info.suffix(), "pdf");
        // Swaps the extension back to find the reservation that belongs to the returned name.
        const QFileInfo reservation(expected + "/" + info.completeBaseName() + ".TMP");
        EXPECT_TRUE(reservations.contains(reservation.fileName()));
        EXPECT_EQ(reservation.size(), 0);
        EXPECT_LE(info.completeBaseName().size(), 5); // "~" and up to four hex digits
    }
}

TEST(SpecialFolder, AppDataFollowsXdgConfigHome)
{
    {
        // The trailing slash must go, or paths built by appending would contain a double slash.
        EnvGuard config("XDG_CONFIG_HOME", "/srv/conf/");
        EXPECT_EQ(GetSpecialFolder(CsidlAppData), "/srv/conf");
        EXPECT_EQ(userDataDir(), "/srv/conf/VX9");
    }
    {
        // The XDG base directory rules call for absolute paths, so a relative value is ignored and
        // the default under the home folder is used.
        EnvGuard config("XDG_CONFIG_HOME", "relative/conf");
        EXPECT_EQ(GetSpecialFolder(CsidlAppData), QDir::homePath() + "/.config");
    }
    // Unknown folder numbers, negative ones included, give an empty string instead of an error, so
    // callers have to check for it.
    EXPECT_EQ(GetSpecialFolder(5), "");
    EXPECT_EQ(GetSpecialFolder(-1), "");
}

TEST(ProgramDir, IsCanonicalFolderOfTheRunningProgram)
{
    const QString dir = programDir();
    // The canonical path has symbolic links resolved, so a program started through a link still
    // reports its real folder.
    EXPECT_EQ(dir, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

// --- RunAndWait -----------------------------------------------------------

TEST(RunAndWait, FalseWhenProgramCannotStart)
{
    QTemporaryDir dir;
    // QFile creates files without execute permission, which makes this a present but unstartable
    // program.
    touch(dir.path() + "/not-executable");
    EXPECT_FALSE(RunAndWait("", "", ShowHidden));
    EXPECT_FALSE(RunAndWait(dir.path() + "/missing", "", ShowHidden));
    // A folder normally carries execute bits, so testing those bits alone would not be enough to
    // reject it.
    EXPECT_FALSE(RunAndWait(dir.path(), "", ShowHidden));
    EXPECT_FALSE(RunAndWait(dir.path() + "/not-executable", "", ShowHidden));
    EXPECT_FALSE(RunAndWait("vx9-no-such-program", "", ShowNormal));
}

TEST(RunAndWait, TrueAfterProgramRanWhateverItsExitCode)
{
    EXPECT_TRUE(RunAndWait("/bin/true", "", ShowHidden));
    // "/bin/false" ends with a non-zero code, yet the result is true: it tells that the program
    // ran, not that it succeeded.
    EXPECT_TRUE(RunAndWait("/bin/false", "", ShowHidden));
}

TEST(RunAndWait, PassesArgumentsWithoutShell)
{
    QTemporaryDir dir;
    const QString spaced = dir.path() + "/with space.txt";
    // A shell would run the part in "$(...)" and end the command at ";". Here the text has to
    // arrive unchanged as one file name.
    const QString dollar = dir.path() + "/$(touch x);.txt";
    // This local name hides the touch() helper for the rest of the test.
    const QString touch = QStandardPaths::findExecutable("touch");
    ASSERT_FALSE(touch.isEmpty());
    // Double quotes group each path into one argument and are removed, so the blank in "with
    // space.txt" does not split it.
    EXPECT_TRUE(RunAndWait(touch, "\"" + spaced + "\" \"" + dollar + "\"", ShowHidden));
    EXPECT_TRUE(QFileInfo::exists(spaced));
    EXPECT_TRUE(QFileInfo::exists(dollar));
    // Exactly two files: an argument split at its blank would have left one named "with".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(RunAndWait, RunsInTheProgramsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    const QString program = dir.path() + "/bin/touch";
    // The program is a link, so the next lines also show which folder counts: the one holding the
    // link, not the one holding its target.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("touch"), program));
    EXPECT_TRUE(RunAndWait(program, "relative.txt", ShowHidden));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/bin/relative.txt"));
}

// --- FindAssociatedExe ----------------------------------------------------

// A desktop of our own: empty data and configuration folders, so that the
// machine's own associations play no part.
class AssociationTest : public ::testing::Test
{
protected:
    // Declared before the guards because their initialisers use its path.
    QTemporaryDir home;
    EnvGuard dataHome{"XDG_DATA_HOME", home.path() + "/data"};
    EnvGuard configHome{"XDG_CONFIG_HOME", home.path() + "/config"};
    EnvGuard dataDirs{"XDG_DATA_DIRS", home.path() + "/system"};
    EnvGuard configDirs{"XDG_CONFIG_DIRS", home.path() + "/etc"};
    EnvGuard desktop{"XDG_CURRENT_DESKTOP", "X-Generic"};

    // Creates the folders that the helpers write into. The configuration folder must exist
    // beforehand, because associateText() opens mimeapps.list without creating its parent.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.path() + "/data/applications"));
        ASSERT_TRUE(QDir().mkpath(home.path() + "/config"));
        // The system's file types stay known (a desktop's "mimetype" tool
        // reads them from the data folders); its programs do not.
        ASSERT_TRUE(QDir().mkpath(home.path() + "/system"));
        // Without this cache there is nothing worth linking, and the tests run with whatever type
        // detection remains.
        if (QFileInfo::exists(QStringLiteral("/usr/share/mime/mime.cache"))) {
            ASSERT_TRUE(
                QFile::link(QStringLiteral("/usr/share/mime"), home.path() + "/system/mime"));
        }
    }
    // The desktop-file id "vx9-viewer.desktop" may name "vx9/viewer.desktop" too.
    void associateText(const QByteArray &exec, const QString &relativeEntry)
    {
        QFile list(home.path() + "/config/mimeapps.list");
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/plain=vx9-viewer.desktop\n");
        // Clears the entry of the previous call, so that a leftover "vx9-viewer.desktop" cannot
        // answer for the "vx9/viewer.desktop" being tested.
        QDir(home.path() + "/data/applications").removeRecursively();
        const QString path = home.path() + "/data/applications/" + relativeEntry;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + exec + "\n");
    }
    // Writes real content as well as a name, since a file's type may be judged from either.
    QString document(const QString &name, const QByteArray &content)
    {
        const QString path = home.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
};

// Covers an unknown binary type, a known type with no program registered, a missing file and an
// empty path. All four give an empty string, not an exception.
TEST_F(AssociationTest, EmptyWithoutAssociation)
{
    EXPECT_EQ(FindAssociatedExe(document("blob.vx9zz", QByteArray("\x00\x01\x02\x03", 4))), "");
    EXPECT_EQ(FindAssociatedExe(document("nota.txt", "testo\n")), "");
    EXPECT_EQ(FindAssociatedExe(home.path() + "/missing.vx9zz"), "");
    EXPECT_EQ(FindAssociatedExe(""), "");
}

TEST_F(AssociationTest, ProgramOfTheDefaultDesktopEntry)
{
    // The lookup in this test depends on that tool, so a machine without it skips instead of
    // failing.
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-mime not installed";
    const QString txt = document("nota.txt", "testo\n");
    const QString env = QStandardPaths::findExecutable("env");
    // A bare "true" is expected as its full path from PATH, and arguments such as "-i %U" are left
    // out of the result. An entry that names an uninstalled program gives an empty string even
    // though the association itself exists.
    const struct
    {
        QByteArray exec;
        QString entry;
        QString program;
    } cases[] = {
        {"true %f", "vx9-viewer.desktop", QStandardPaths::findExecutable("true")},
        {env.toUtf8() + " -i %U", "vx9-viewer.desktop", env},
        {"true %f", "vx9/viewer.desktop", QStandardPaths::findExecutable("true")},
        {"vx9-no-such-program %f", "vx9-viewer.desktop", ""},
    };
    for (const auto &c : cases) {
        // Rewrites both files before each lookup; the cases share one home folder.
        associateText(c.exec, c.entry);
        EXPECT_EQ(FindAssociatedExe(txt), c.program) << c.exec.toStdString();
    }
}

// --- desktop entry command lines ------------------------------------------

struct ExecCase
{
    const char *name;
    QByteArray exec; // as it stands in the entry file
    // Program first, then its arguments; an empty list means the line must be refused.
    QStringList command;
};

void PrintTo(const ExecCase &c, std::ostream *os)
{
    *os << c.name;
}

class DesktopExecTest : public ::testing::TestWithParam<ExecCase>
{
};

// The blank and the double quotes would break the argument apart if the document were put into the
// line before it was split.
const QString kDoc = QStringLiteral("/tmp/vx9 prove/~1A2B \"x\".pdf");
// The same path as a URL: the blank becomes %20 and each quote %22, while "~" stays as it is.
const QString kUrl = QStringLiteral("file:///tmp/vx9%20prove/~1A2B%20%22x%22.pdf");

// Whatever the line, the document is one argument and never the program,
// and no shell reads it.
TEST_P(DesktopExecTest, BuildsTheCommandAsTheDesktopDoes)
{
    // These three values are what %i, %c and %k expand to; %i yields two arguments, "--icon" and
    // the icon name.
    const DesktopEntryKeys keys{QStringLiteral("viewer-icon"), QStringLiteral("Visore"),
                                QStringLiteral("/usr/share/applications/viewer.desktop")};
    EXPECT_EQ(DesktopExecCommand(QString::fromUtf8(GetParam().exec), kDoc, keys),
              GetParam().command);
}

// Escapes are undone twice, first for the entry file's strings and then inside double quotes: the
// file's \\" becomes \" and then a plain quote. That is also why the trailing backslash case
// fails, as its two backslashes shrink to one that escapes nothing. %f and %F give the path, %u
// and %U the URL. Without an unquoted document code the document is appended at the end, so
// "viewer "%f"" keeps the literal %f and still receives the file.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopExecTest,
    ::testing::Values(
        ExecCase{"plain", "evince %f", {"evince", kDoc}},
        ExecCase{"quoted_program_path",
                 "\"/opt/Visore PDF/bin/visore\" --pagina=1 %F",
                 {"/opt/Visore PDF/bin/visore", "--pagina=1", kDoc}},
        ExecCase{"sh_wrapper_single_quotes",
                 "sh -c 'exec viewer \"$0\"' %f",
                 {"sh", "-c", "exec viewer \"$0\"", kDoc}},
        ExecCase{"sh_wrapper_double_quotes",
                 "sh -c \"exec viewer \\\\\"\\\\$0\\\\\"\" %f",
                 {"sh", "-c", "exec viewer \"$0\"", kDoc}},
        ExecCase{"env",
                 "env FOO=1 GDK_BACKEND=x11 viewer %f",
                 {"env", "FOO=1", "GDK_BACKEND=x11", "viewer", kDoc}},
        ExecCase{"flatpak",
                 "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=evince "
                 "--file-forwarding org.gnome.Evince @@ %U @@",
                 {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=evince",
                  "--file-forwarding", "org.gnome.Evince", "@@", kUrl, "@@"}},
        ExecCase{"url_in_an_option", "viewer --open=%u", {"viewer", "--open=" + kUrl}},
        ExecCase{"no_field_code", "viewer --new-window", {"viewer", "--new-window", kDoc}},
        ExecCase{"icon_name_entry",
                 "viewer %i %c %k %f",
                 {"viewer", "--icon", "viewer-icon", "Visore",
                  "/usr/share/applications/viewer.desktop", kDoc}},
        ExecCase{"deprecated_codes_dropped", "viewer %d %D %n %N %v %m %f", {"viewer", kDoc}},
        ExecCase{"percent", "viewer --zoom=100%% %f", {"viewer", "--zoom=100%", kDoc}},
        ExecCase{"code_in_quotes_is_text", "viewer \"%f\"", {"viewer", "%f", kDoc}},
        ExecCase{"empty_quoted_argument", "viewer \"\" %f", {"viewer", "", kDoc}},
        ExecCase{"unbalanced_double_quote", "viewer \"--pagina %f", {}},
        ExecCase{"unbalanced_single_quote", "sh -c 'exec viewer %f", {}},
        ExecCase{"trailing_backslash", "viewer %f \\\\", {}}, ExecCase{"empty", "", {}},
        ExecCase{"blanks_only", "   ", {}}, ExecCase{"document_as_program", "%f --pagina=1", {}},
        ExecCase{"empty_program", "\"\" %f", {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vx9
