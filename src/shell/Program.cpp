/*
 * Takes the program from the check for a running copy to the end of its event loop, and reads its
 * command line. RunProgram() first settles whether this copy is the first; only then does it make
 * the main window and queue the documents for the event loop. The two command-line functions work
 * on their own, one giving ready text and the other paths.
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
    // Locals are destroyed in reverse order, so the window goes before the start result.
    StartResult start;
    std::unique_ptr<TFMainDico> window;
    try {
        start = StartSingleInstance(userDir, documents);
        if (!start.firstCopy) {
            // With no documents nothing can be lost, so the answer is 0 even when the first copy
            // did not reply.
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
        // With w as its context the call is dropped if the window is gone by then. The list is
        // copied, as the call runs later.
        QTimer::singleShot(0, w, [w, documents] { w->apriDocumenti(documents); });
    }
    if (run)
        return run(*window);
    window->show();
    return QApplication::exec();
}

std::optional<QByteArray> RispostaSenzaFinestra(int argc, const char *const *argv)
{
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            break; // documents only from here on
        help = help || a == "--help" || a == "-h";
        version = version || a == "--version";
    }
    // Tested after the whole line is read, so help wins over version in either order.
    if (help)
        return QByteArrayLiteral(
            "Uso: vx9dico [OPZIONE] [DOCUMENTO.DCX]...\n"
            "\n"
            "Apre VX9 Dico, la dichiarazione di conformità dell'impianto elettrico\n"
            "(DM 22/01/2008 n. 37), con ogni documento indicato in una scheda propria.\n"
            "Se il programma è già aperto, gli passa i documenti e lo porta in primo piano.\n"
            "\n"
            "Opzioni:\n"
            "  -h, --help    mostra questo aiuto\n"
            "  --version     mostra la versione\n");
    if (version)
        return QByteArrayLiteral("VX9 Dico " VX9_VERSION "\n");
    return std::nullopt;
}

QStringList DocumentiDaArgomenti(const QStringList &arguments)
{
    QStringList documents;
    // A running copy may have another current folder, where a relative path would lead elsewhere.
    for (const QString &a : arguments.mid(1))
        if (!a.isEmpty() && !a.startsWith(u'-'))
            documents << QFileInfo(a).absoluteFilePath();
    return documents;
}

} // namespace vx9
