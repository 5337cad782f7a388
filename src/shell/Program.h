#pragma once

#include <QString>
#include <QStringList>

#include <QByteArray>
#include <functional>
#include <optional>

namespace vx9 {

class Dialogs;
class TFMainDico;

// The program from its start to its end: the single-instance rule in the
// per-user folder userDir, then the main window until `run` returns; without
// `run` the window is shown and the application's event loop runs. The
// documents given (absolute paths) open in tabs of their own once the event
// loop runs. A second copy hands its documents to the first one, brings it
// forward and answers 0; when the first copy does not take them, the error
// box says so and the answer is 1. An error on the way, in the start or in
// the making of the main window, is shown in the error box and answers 1;
// the lock is given back by then.
int RunProgram(Dialogs &dialogs, const QString &userDir,
               const std::function<int(TFMainDico &)> &run = {}, const QStringList &documents = {});

// The documents of the program's command line, as absolute paths: every
// argument but the program's name and options ("-..."), relative ones taken
// from the current folder.
QStringList DocumentiDaArgomenti(const QStringList &arguments);

// What the command line asks that needs no window: the use for "--help" or
// "-h", the version for "--version", as the text for standard output (the
// program then ends with 0); nothing when the program is to start. Read
// before the application is made, so it answers without a display.
std::optional<QByteArray> RispostaSenzaFinestra(int argc, const char *const *argv);

} // namespace vx9
