#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Free helpers for paths, temporary files, special folders, outside programs
// and numbers typed by people. None of them keeps state between calls.
namespace vx9 {

// Special-folder number of the user's roaming application data.
constexpr int CsidlAppData = 26;

// Window show modes callers pass to RunAndWait.
enum ShowMode { ShowHidden = 0, ShowNormal = 1 };

// Full path of a file in the temporary folder that did not exist when the
// function returned. An empty reservation file "~XXXX.TMP" (XXXX: up to four
// hexadecimal digits) is left beside it; whoever deletes the returned file
// deletes that one too. Throws vx9::Error with the system's error text.
QString GetTempFileWithExt(const QString &ext);

// Full path of the program the desktop opens documentPath with; empty when
// there is none (or the desktop tools are missing or do not answer in time).
QString FindAssociatedExe(const QString &documentPath);

// The whole command line the desktop opens documentPath with: the program
// (full path) and its arguments, from the default entry's Exec value with
// the document in place of its field code (see DesktopExecCommand). Empty
// when there is none, when the entry cannot be read, or when it would run
// the document itself.
QStringList FindAssociatedCommand(const QString &documentPath);

// First character upper case, the rest lower case; only A-Z and a-z change.
QString CapitalizeFirst(const QString &text);

// The number a person typed, with "." or "," as decimal separator and "." as
// thousands separator when a "," follows it; 0 when it is not a number.
long double StrToFloatLoose(const QString &text);

// True when an ordinary file or folder of that path exists. Hidden entries
// (names starting with ".") are not found, "*" and "?" in the last part of
// the path match as patterns, a path ending in a separator (the root
// included) is not found.
bool FileOrDirExists(const QString &path);

// a and b with exactly one separator between them: one separator is removed
// from the end of a and one from the start of b, then one is put in.
QString JoinPath(const QString &a, const QString &b);

// Splits an argument text into arguments by the Windows command-line rules:
// blanks separate, double quotes group, backslashes are literal unless they
// stand before a double quote.
QStringList SplitWindowsCommandLine(const QString &arguments);

// Starts program with the arguments split from `arguments` (never through a
// shell), in the program's folder, and waits for it to end, without time-out.
// Returns false at once when the program cannot be started. The exit code is
// not looked at. showMode ShowHidden discards the program's output.
bool RunAndWait(const QString &program, const QString &arguments, int showMode);

// RunAndWait that keeps the windows painted meanwhile: the wait spins a local
// event loop (execWaitLoop) that drops the user's input until the program
// has ended, so the user cannot act on the windows, now or after. Without an
// application object it waits as RunAndWait does.
bool RunAndWaitInEventLoop(const QString &program, const QString &arguments, int showMode);

// RunAndWaitInEventLoop for a command already split into the program and
// its arguments, as FindAssociatedCommand gives it.
bool RunCommandAndWaitInEventLoop(const QStringList &command, int showMode);

enum class RunOutcome { NotStarted, Ended, TimedOut };

// RunAndWaitInEventLoop for a tool that may never end on bad input: after
// timeoutMs the program and every process it started are stopped, and the
// answer is TimedOut.
RunOutcome RunAndWaitAtMost(const QString &program, const QString &arguments, int showMode,
                            int timeoutMs);

// The folder of a special-folder number; empty text for numbers this
// platform does not know. CsidlAppData is $XDG_CONFIG_HOME or ~/.config.
QString GetSpecialFolder(int csidl);

// Makes `folder` this user's private folder: created 0700 when missing,
// accepted only as the user's own real folder (never through a symbolic
// link someone else planted), its mode set back to 0700. A system error
// goes to `systemError` (which throws); someone else's folder throws
// Error(notOwned). Returns the folder.
QString EnsurePrivateFolder(const QString &folder, const QString &notOwned,
                            const std::function<void(int)> &systemError);

// The per-user temporary folder "vx9-<uid>" (mode 0700) under the system
// temporary folder, created when missing, without trailing separator. Throws
// vx9::Error when it cannot be created, or when it exists but is not a folder
// of this user (a symbolic link, or another user's folder).
QString GetTempDir();

// The program folder: the folder of the running program file, with symbolic
// links resolved.
QString programDir();

// The per-user folder "VX9" under the application-data folder. Only the path:
// callers create it when they need it.
QString userDataDir();

} // namespace vx9
