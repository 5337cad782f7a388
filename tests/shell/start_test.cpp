#include "shell/Program.h"

#include "platform/NamedLock.h"
#include "shell/TFMainDico.h"
#include "support/EnvGuard.h"
#include "support/ScriptedDialogs.h"
#include "util/Cp1252.h"
#include "util/IniFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// The program's start in folders of the test's own.
class Start : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString userDir = root.filePath(QStringLiteral("config/VX9"));
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard temporary{"TMPDIR", root.path()};
    ScriptedDialogs dialogs;

    QString instance(const char *key) const
    {
        return IniFile(userDir + QStringLiteral("/IstanzaDico.txt"))
            .readString(QStringLiteral("Dico"), QString::fromLatin1(key), {});
    }
    // Whether the single-instance lock is free for the next start.
    bool lockFree() const
    {
        bool exists = false;
        auto lock = NamedLock::create(toCp1252(instance("Istanza")), exists);
        return !exists;
    }
};

TEST_F(Start, FirstCopyRunsItsWindowAndASecondOneEnds)
{
    quint32 handle = 0;
    int second = -1;
    const int code = RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        handle = window.handle();
        second = RunProgram(dialogs, userDir, [](TFMainDico &) { return 5; });
        return 7;
    });
    EXPECT_EQ(code, 7);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(second, 0) << "the second copy made a window";
    EXPECT_EQ(instance("Handle"), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(lockFree());
}

// Sockets cannot be made anywhere: the error box, the exit code 1 and the
// lock free again, where the program used to end in an uncaught exception.
TEST_F(Start, NoPlaceForTheWindowsEndpointEndsInTheErrorBox)
{
    const QString deep = root.filePath(QString(100, 'x'));
    ASSERT_TRUE(QDir().mkpath(deep));
    EnvGuard deepRuntime("XDG_RUNTIME_DIR", deep);
    EnvGuard deepTemporary("TMPDIR", deep);
    bool ran = false;
    EXPECT_EQ(RunProgram(dialogs, userDir,
                         [&](TFMainDico &) {
                             ran = true;
                             return 0;
                         }),
              1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("è troppo lungo")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(lockFree());
}

} // namespace
