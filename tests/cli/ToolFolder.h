#pragma once

// Running the built vx9dico-tool from the tests.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct ToolRun
{
    int exitCode = -1; // -1 when the tool did not start or crashed
    QByteArray out, err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

inline ToolRun runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    ToolRun run;
    if (!p.waitForStarted(-1)) {
        run.err = "vx9dico-tool non avviato: " + p.errorString().toUtf8();
        return run;
    }
    EXPECT_TRUE(p.waitForFinished(120000));
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// The tool copied into a program folder of its own, so that the settings file
// the declaration's rules write, and the reference data, stay inside the test.
struct ToolFolder : ::testing::Test
{
    QTemporaryDir dir;
    QString programDir, tool;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(programDir));
        tool = programDir + QStringLiteral("/vx9dico-tool");
        // The workbook reader goes with the tool, as in every program folder.
        for (const char *name : {"vx9dico-tool", "vx9-xls-reader"}) {
            const QString copy = programDir + u'/' + QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + name, copy));
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        }
    }

    ToolRun run(const QStringList &args) const { return runTool(tool, args); }
};
