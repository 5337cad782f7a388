/*
 * Drives RunAndWaitInEventLoop with real programs, mostly shell scripts written into a temporary
 * folder, and judges a run by its result and the files it leaves there. The cases cover programs
 * that cannot start, how the argument string is split, which folder the program runs in, and
 * whether the caller's event loop keeps turning during the wait.
 */
#include "platform/Programs.h"
#include "util/Util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace vx9 {
namespace {

// Writes an executable shell script into dir and returns its path. The file name is fixed, so a
// second call with the same folder replaces the first script.
QString script(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath("program");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

TEST(RunAndWaitInEventLoop, FalseWhenProgramCannotStart)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("not-executable"));
    plain.open(QIODevice::WriteOnly);
    plain.close();
    for (const QString &program : {QString(), dir.filePath("missing"), dir.path(), plain.fileName(),
                                   QStringLiteral("vx9-no-such-program")})
        EXPECT_FALSE(RunAndWaitInEventLoop(program, "", ShowNormal)) << qPrintable(program);
}

TEST(RunAndWaitInEventLoop, SplitsArgumentsAsRunAndWaitAndRunsInTheProgramsFolder)
{
    QTemporaryDir dir;
    const QString spaced = dir.filePath("with space.txt");
    const QString dollar = dir.filePath("$(touch x);.txt");
    const QString program = script(dir, "touch \"$@\" relative.txt\n");
    EXPECT_TRUE(
        RunAndWaitInEventLoop(program, "\"" + spaced + "\" \"" + dollar + "\"", ShowHidden));
    EXPECT_TRUE(QFileInfo::exists(spaced));
    EXPECT_TRUE(QFileInfo::exists(dollar));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("relative.txt")));
    // The script itself, the two quoted names and relative.txt make four; an extra file x would
    // show that a shell had expanded the second name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(RunAndWaitInEventLoop("/bin/false", "", ShowHidden)) << "exit code not looked at";
}

// The program ends only when a timer of ours has run meanwhile; it gives up
// after a long while so that a wait that blocks the loop fails instead of
// hanging the test.
TEST(RunAndWaitInEventLoop, EventsAreHandledWhileTheProgramRuns)
{
    QTemporaryDir dir;
    const QString signal = dir.filePath("go");
    const QString program =
        script(dir, "i=0\n"
                    "while [ ! -e \"$1\" ]; do\n"
                    "  i=$((i+1)); [ $i -gt 3000 ] && { touch gave-up; exit 1; }\n"
                    "  sleep 0.01\n"
                    "done\n");
    // A zero timer fires only once an event loop runs, so the go file can appear only during the
    // wait.
    QTimer::singleShot(0, [signal] {
        QFile f(signal);
        f.open(QIODevice::WriteOnly);
    });
    EXPECT_TRUE(RunAndWaitInEventLoop(program, "\"" + signal + "\"", ShowHidden));
    // The result alone would not tell: a script that gave up and exited with 1 also counts as
    // true.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gave-up")));
}

} // namespace
} // namespace vx9
