#include "shell/Program.h"

#include "platform/SingleInstance.h"
#include "shell/TFMainDico.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QApplication>

#include <memory>

namespace vx9 {

int RunProgram(Dialogs &dialogs, const QString &userDir,
               const std::function<int(TFMainDico &)> &run)
{
    // The program reads no arguments: a second start only brings the
    // running copy forward.
    StartResult start;
    std::unique_ptr<TFMainDico> window;
    try {
        start = StartSingleInstance(userDir);
        if (!start.firstCopy)
            return 0;
        window = std::make_unique<TFMainDico>(dialogs, start.instanceFile);
    } catch (const Error &e) {
        dialogs.error(e.message());
        return 1;
    }
    if (run)
        return run(*window);
    window->show();
    return QApplication::exec();
}

} // namespace vx9
