#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Other programs: the one the desktop opens a document with, and running a
// program and waiting for it (never through a shell).
namespace vx9 {

// Window show modes callers pass to RunAndWait.
enum ShowMode { ShowHidden = 0, ShowNormal = 1 };

// Full path of the program the desktop opens documentPath with; empty when
// there is none (or the desktop tools are missing or do not answer in time).
QString FindAssociatedExe(const QString &documentPath);

// The whole command line the desktop opens documentPath with: the program
// (full path) and its arguments, from the default entry's Exec value with
// the document in place of its field code (see DesktopExecCommand). Empty
// when there is none, when the entry cannot be read, or when it would run
// the document itself.
QStringList FindAssociatedCommand(const QString &documentPath);

// Starts program with the arguments split from `arguments` (never through a
// shell), in the program's folder, and waits for it to end, without time-out.
// Returns false at once when the program cannot be started. The exit code is
// not looked at. showMode ShowHidden discards the program's output.
bool RunAndWait(const QString &program, const QString &arguments, int showMode);

// RunAndWait that keeps the windows painted meanwhile: the wait spins a local
// event loop (execWaitLoop) that drops the user's input until the program
// has ended, so the user cannot act on the windows, now or after; only a box
// opened during the wait takes it. Without an application object it waits
// as RunAndWait does.
bool RunAndWaitInEventLoop(const QString &program, const QString &arguments, int showMode);

// Starts a command, as FindAssociatedCommand gives it, and returns at once:
// the program goes on with the user while it runs (a viewer that the user
// keeps open for as long as they like is never waited for). `ended` is
// called from the event loop once the program has ended, or at once when
// there is no application object. False, and `ended` never called, when the
// program cannot be started.
bool StartWatched(const QStringList &command, int showMode, std::function<void()> ended);

enum class RunOutcome { NotStarted, Ended, TimedOut };

// RunAndWaitInEventLoop for a tool that may never end on bad input: after
// timeoutMs the program and every process it started are stopped, then and
// there even while a box opened during the wait is open, and the answer is
// TimedOut.
RunOutcome RunAndWaitAtMost(const QString &program, const QString &arguments, int showMode,
                            int timeoutMs);

// How a program run by RunReadingAtMost ended.
struct RunResult
{
    RunOutcome outcome = RunOutcome::NotStarted;
    // Ended: by a signal (signal != 0) or with exitCode.
    int exitCode = 0;
    int signal = 0;
    bool succeeded() const { return outcome == RunOutcome::Ended && signal == 0 && exitCode == 0; }
};

// Runs command (the program, then its arguments; never through a shell),
// hidden, with its standard output read while it runs: every line (without
// its line end, cut at maxLineBytes) goes to onLine as it comes, inside the
// wait loop, so the windows keep painting. Standard error is discarded.
// After timeoutMs the program and every process it started are stopped.
RunResult RunReadingAtMost(const QStringList &command, int timeoutMs,
                           const std::function<void(const QByteArray &)> &onLine);

} // namespace vx9
