#pragma once

#include <QStringList>
#include <functional>

namespace vx9::cli {

// Runs a command that lays out the printed document: text is measured with
// the fonts of a GUI application, made here (offscreen unless
// QT_QPA_PLATFORM says otherwise). The command gets the arguments after its
// name and returns the exit code.
int runWithGuiApplication(int argc, char **argv,
                          const std::function<int(const QStringList &)> &command);

} // namespace vx9::cli
