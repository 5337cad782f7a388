/*
 * Checks where runtimeDir and busDir put their folder, by pointing XDG_RUNTIME_DIR and TMPDIR into
 * a temporary folder and looking at the path, type and mode that result. XDG_RUNTIME_DIR comes
 * first; a folder named after the user id below TMPDIR serves when that variable is empty or
 * relative, and for busDir also when the path is too long. A link, a plain file or a missing
 * parent is an error, not a reason to fall back.
 */
#include "platform/MessageBus.h"
#include "platform/RuntimeDir.h"
#include "support/ErrorOf.h"
#include "util/Error.h"

#include "platform/PlatformTest.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {
namespace {

using test::EnvGuard;
using test::errorOf;
using test::modeOf;

// Points TMPDIR at root for each test, so the fallback folder lands there too. root must stay
// declared before tmpdir, whose initializer reads its path.
class RuntimeDirTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    EnvGuard tmpdir{"TMPDIR", root.path()};
};

TEST_F(RuntimeDirTest, PrivateFolderBelowXdgRuntimeDir)
{
    EnvGuard runtime("XDG_RUNTIME_DIR", root.path() + "/");
    const QString expected = root.path() + "/vx9";
    EXPECT_EQ(runtimeDir(), expected);
    EXPECT_TRUE(S_ISDIR(modeOf(expected)));
    EXPECT_EQ(modeOf(expected) & 07777, 0700u);
    ::chmod(QFile::encodeName(expected).constData(), 0755);
    // The existing folder is accepted again, but its mode must go from 0755 back to 0700.
    EXPECT_EQ(runtimeDir(), expected);
    EXPECT_EQ(modeOf(expected) & 07777, 0700u);
}

TEST_F(RuntimeDirTest, WithoutXdgRuntimeDirBelowTheTemporaryFolder)
{
    const QString expected = root.path() + QStringLiteral("/vx9-%1/run").arg(::getuid());
    for (const char *value : {"", "relative/run"}) {
        EnvGuard runtime("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(runtimeDir(), expected) << value;
        EXPECT_EQ(modeOf(expected) & 07777, 0700u);
    }
}

TEST_F(RuntimeDirTest, RefusesLinkOrFileAndNamesTheFolder)
{
    EnvGuard runtime("XDG_RUNTIME_DIR", root.path());
    const QString folder = root.path() + "/vx9";
    QDir().mkdir(root.path() + "/elsewhere");
    for (const bool asLink : {true, false}) {
        // On the first pass there is nothing to remove; on the second this deletes the link
        // itself, not the folder it points to, and makes room for the plain file.
        QFile::remove(folder);
        if (asLink) {
            ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", folder));
        } else {
            QFile file(folder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString message = errorOf([] { runtimeDir(); },
                                        std::string("accepted ") + (asLink ? "a link" : "a file"));
        EXPECT_TRUE(message.contains('"' + folder + '"')) << message.toStdString();
    }
}

TEST_F(RuntimeDirTest, MissingParentGivesSystemReason)
{
    EnvGuard runtime("XDG_RUNTIME_DIR", root.path() + "/nowhere");
    EXPECT_EQ(errorOf([] { runtimeDir(); }, "created below a missing folder"),
              QStringLiteral("Impossibile creare la cartella \"%1\": il file o la cartella non "
                             "esiste")
                  .arg(root.path() + "/nowhere/vx9"));
}

// A socket address holds 107 bytes of path: a runtime folder too deep for
// the endpoints' names gives way to the one below the temporary folder.
TEST_F(RuntimeDirTest, EndpointsLeaveARuntimeFolderTooDeepForThem)
{
    // A slash, 100 letters and "/vx9" take 105 bytes before root's own path is counted; the
    // "/hwnd-" of an endpoint's name brings that to 111, past the 107 allowed.
    const QString deep = root.path() + '/' + QString(100, 'x');
    ASSERT_TRUE(QDir().mkpath(deep));
    EnvGuard runtime("XDG_RUNTIME_DIR", deep);
    // runtimeDir does not mind the length; busDir is the one that moves away.
    EXPECT_EQ(runtimeDir(), deep + "/vx9");
    const QString shorter = root.path() + QStringLiteral("/vx9-%1/run").arg(::getuid());
    EXPECT_EQ(busDir(), shorter);
    EXPECT_EQ(modeOf(shorter) & 07777, 0700u);

    WindowEndpoint window;
    EXPECT_TRUE(busEndpointPath(window.handle()).startsWith(shorter + '/'));
    bool handled = false;
    QObject::connect(&window, &WindowEndpoint::messageReceived, [&] { handled = true; });
    EXPECT_TRUE(SendBusMessage(window.handle(), BusMessage{WM_VX9_FOREGROUND, 0, 0, {}}));
    EXPECT_TRUE(handled);
}

TEST_F(RuntimeDirTest, NoFolderShortEnoughIsAnErrorNamingTheFolder)
{
    const QString deep = root.path() + '/' + QString(100, 'x');
    ASSERT_TRUE(QDir().mkpath(deep));
    EnvGuard runtime("XDG_RUNTIME_DIR", deep);
    EnvGuard temporary("TMPDIR", deep);
    // Both candidates are too deep now, and the error names the one below XDG_RUNTIME_DIR.
    EXPECT_EQ(errorOf([] { busDir(); }),
              QStringLiteral("Impossibile comunicare tra programmi: il percorso "
                             "della cartella \"%1\" è troppo lungo per i "
                             "canali dei messaggi.")
                  .arg(deep + "/vx9"));
}

} // namespace
} // namespace vx9
