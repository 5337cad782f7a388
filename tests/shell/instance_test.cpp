/*
 * Starts a main window over a temporary instance file and checks the handle it writes there and
 * its answer to a foreground message. The fixture redirects the runtime folder first, so the
 * window must be created after SetUp.
 */
#include "shell/TFMainDico.h"

#include "platform/MessageBus.h"
#include "support/ScriptedDialogs.h"
#include "util/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

// The running window's handle in the instance file, and the foreground
// request of a second start.
class Instance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("run"))));
        QDir().mkpath(dir.filePath(QStringLiteral("run")));
        instanceFile = dir.filePath(QStringLiteral("IstanzaDico.txt"));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QString handleInFile() const
    {
        // The default "-" tells a missing entry from the "0" written at the end.
        return IniFile(instanceFile)
            .readString(QStringLiteral("Dico"), QStringLiteral("Handle"), QStringLiteral("-"));
    }

    QTemporaryDir dir;
    QByteArray oldRuntime;
    QString instanceFile;
    ScriptedDialogs dialogs;
};

TEST_F(Instance, HandleWrittenAtCreationAndZeroAtTheEnd)
{
    {
        TFMainDico window(dialogs, instanceFile, dir.path());
        // Zero marks a window that has ended, so a live handle must differ from it.
        ASSERT_NE(window.handle(), 0u);
        EXPECT_EQ(handleInFile(), QString::number(window.handle()));
    }
    EXPECT_EQ(handleInFile(), QStringLiteral("0"));
}

TEST_F(Instance, ForegroundRequestShowsAMinimizedWindow)
{
    TFMainDico window(dialogs, instanceFile, dir.path());
    window.showMinimized();
    dialogs.errors.clear();
    BusMessage m;
    m.message = WM_VX9_FOREGROUND;
    // The test runs no event loop after sending, so the window must be restored by the time the
    // call returns.
    ASSERT_TRUE(SendBusMessage(window.handle(), m));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
