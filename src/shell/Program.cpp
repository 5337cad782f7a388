/*
 * Starts the application as a single copy per user directory and collects the documents named on
 * its command line. A second copy hands its documents over and exits; the first one builds the
 * main window and runs the event loop, or a function supplied by the caller in its place.
 */
#include "shell/Program.h"

#include "platform/SingleInstance.h"
#include "shell/TFMainDico.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace vx9 {

int RunProgram(Dialogs &dialogs, const QString &userDir,
               const std::function<int(TFMainDico &)> &run, const QStringList &documents)
{
    StartResult start;
    std::unique_ptr<TFMainDico> window;
    try {
        start = StartSingleInstance(userDir, documents);
        if (!start.firstCopy) {
            // Having nothing to open counts as success, even if the first copy gave no answer.
            if (documents.isEmpty() || start.handedOver)
                return 0;
            dialogs.error(QStringLiteral("VX9 Dico è già aperto ma non ha risposto: i documenti "
                                         "non sono stati aperti. Riprovare tra qualche istante."));
            return 1;
        }
        window = std::make_unique<TFMainDico>(dialogs, start.instanceFile);
    } catch (const Error &e) {
        dialogs.error(e.message());
        return 1;
    }
    if (!documents.isEmpty()) {
        // After the window's first showing, which adds the untitled document.
        TFMainDico *w = window.get();
        // The window is the timer's context object, so the call is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, w, [w, documents] { w->apriDocumenti(documents); });
    }
    if (run)
        return run(*window);
    window->show();
    return QApplication::exec();
}

// Skips the program name, empty arguments and options. Paths are made absolute because the copy
// that opens them may have another working directory.
QStringList DocumentiDaArgomenti(const QStringList &arguments)
{
    QStringList documents;
    for (const QString &a : arguments.mid(1))
        if (!a.isEmpty() && !a.startsWith(u'-'))
            documents << QFileInfo(a).absoluteFilePath();
    return documents;
}

} // namespace vx9
