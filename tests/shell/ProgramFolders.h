#pragma once

#include "support/EnvGuard.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The folders a program run by a test uses, all in the test's own: the
// per-user folder with its recovery copies, the runtime folder of its locks
// and the temporary folder; and the user who answers its questions.
class ProgramFolders : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString userDir = root.filePath(QStringLiteral("config/VX9"));
    QString folder = userDir + QStringLiteral("/Ripristino");
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    vx9::test::EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    vx9::test::EnvGuard temporary{"TMPDIR", root.path()};
    ScriptedDialogs dialogs;
};
