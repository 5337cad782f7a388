/*
 * Writes small shell scripts into temporary folders and runs them through RunAndWaitInEventLoop
 * and RunReadingAtMost, to check what both report about a program's start, output and end. The
 * scripts and the test talk through files: a script leaves files that show which arguments and
 * folder it got, or it polls for a file that the test makes while the script runs. A call that
 * blocked the event loop or held lines back would therefore leave its script waiting until a limit
 * ends it.
 */
#include "platform/Programs.h"
#include "util/Util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace vx9 {
namespace {

// The file name is fixed, so a second script in the same folder would replace the first. The file
// is closed before it is run because the write is buffered and Linux refuses to execute a file
// still open for writing.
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
    // In turn: an empty name, a path that does not exist, a folder, a file without the execute
    // permission, and a bare name that matches no program.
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
    // The four are the script, the two arguments and relative.txt. Splitting at the blank inside
    // the quotes, or a shell expanding $(touch x), would leave other files.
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
    // A zero timer fires only from a running event loop, so the file cannot exist before the call
    // below starts waiting.
    QTimer::singleShot(0, [signal] {
        QFile f(signal);
        f.open(QIODevice::WriteOnly);
    });
    EXPECT_TRUE(RunAndWaitInEventLoop(program, "\"" + signal + "\"", ShowHidden));
    // This is the check that counts: a script that gives up after 3000 rounds, at least 30
    // seconds, exits with 1, and the call above returns true for that as well.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gave-up")));
}

// What a program's end tells, with the lines it wrote meanwhile; each line
// is handed over while the program still runs (the program waits for a
// file the first line's handler makes).
TEST(RunReadingAtMost, HandsOverLinesAndTellsHowTheProgramEnded)
{
    struct Case
    {
        QByteArray body;
        RunOutcome outcome;
        int exitCode, signal;
        QStringList lines;
    };
    // The first row also ends without a newline, and "tre" must still arrive. A signal leaves the
    // exit code 0, and a timeout leaves both numbers 0 but keeps the lines already read.
    const QList<Case> cases{
        {"echo uno\nwhile [ ! -e seen ]; do sleep 0.01; done\nprintf 'due\\ntre'\n",
         RunOutcome::Ended,
         0,
         0,
         {"uno", "due", "tre"}},
        {"echo prima\nexit 3\n", RunOutcome::Ended, 3, 0, {"prima"}},
        {"echo prima\nkill -SEGV $$\n", RunOutcome::Ended, 0, SIGSEGV, {"prima"}},
        {"echo prima\nsleep 600 &\nwait\n", RunOutcome::TimedOut, 0, 0, {"prima"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString program = script(dir, c.body);
        QStringList lines;
        // The short limit is for the row meant to time out; the others get a minute so that a slow
        // machine does not fail them.
        const RunResult r =
            RunReadingAtMost({program}, c.outcome == RunOutcome::TimedOut ? 300 : 60000,
                             [&](const QByteArray &line) {
                                 lines << QString::fromUtf8(line);
                                 // The script tests for "seen" by its relative name, so it must be
                                 // running in its own folder to find this file.
                                 QFile(dir.filePath("seen")).open(QIODevice::WriteOnly);
                             });
        EXPECT_EQ(r.outcome, c.outcome) << c.body.constData();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.body.constData();
        EXPECT_EQ(r.signal, c.signal) << c.body.constData();
        EXPECT_EQ(r.succeeded(), c.outcome == RunOutcome::Ended && !c.exitCode && !c.signal);
        EXPECT_EQ(lines, c.lines) << c.body.constData();
    }
    EXPECT_EQ(RunReadingAtMost({"/no/such/program"}, 1000, {}).outcome, RunOutcome::NotStarted);
}

// A line without end is cut at the bound, and the next one comes whole.
TEST(RunReadingAtMost, LongLinesAreCut)
{
    QTemporaryDir dir;
    // The 100000 letters and the first echo form one line. Its first 4096 bytes are handed over
    // and the other 95904 dropped, not passed on as further lines.
    const QString program = script(dir, "head -c 100000 /dev/zero | tr '\\0' a\necho\necho fine\n");
    QList<QByteArray> lines;
    RunReadingAtMost({program}, 60000, [&](const QByteArray &line) { lines << line; });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray(4096, 'a'));
    EXPECT_EQ(lines[1], "fine");
}

} // namespace
} // namespace vx9
