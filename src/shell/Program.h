#pragma once

#include <QString>

#include <functional>

namespace vx9 {

class Dialogs;
class TFMainDico;

// The program from its start to its end: the single-instance rule in the
// per-user folder userDir, then the main window until `run` returns; without
// `run` the window is shown and the application's event loop runs. A second
// copy brings the first one forward and answers 0. An error on the way, in
// the start or in the making of the main window, is shown in the error box
// and answers 1; the lock is given back by then.
int RunProgram(Dialogs &dialogs, const QString &userDir,
               const std::function<int(TFMainDico &)> &run = {});

} // namespace vx9
