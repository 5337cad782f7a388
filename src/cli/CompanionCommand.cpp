// vx9dico-tool companion: a stand-in for the companion program, for trying
// the link with it (recupera, the editor's "Recupera da VX9").

#include "cli/Commands.h"
#include "cli/ToolOutput.h"

#include "document/CompanionReply.h"
#include "platform/CompanionLink.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace vx9 {

namespace {

using cli::fail;
using cli::print;

void say(const QString &line)
{
    print(stdout, line.toUtf8() + '\n');
}

// ------------------------------------------------------------ stop signals

int stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
}

// Quits the event loop on SIGINT or SIGTERM, so that the companion can tidy up.
bool quitOnStopSignals()
{
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    auto *notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    return true;
}

// `vx9dico-tool companion [--frontespizio F.csv] [--materiali M.csv]
// [--dichiarazione D.csv]`: a stand-in for the companion program. Opens a
// window on the message bus, records it in the instance file "Istanza.txt"
// (never over the file of a companion that answers) and answers each request
// of a kind it has a file for with that file's text, from inside the handler
// of the request. Prints one line per request; on SIGINT or SIGTERM it closes
// its window and removes its instance file. Exit 1 when it cannot start, 2
// for wrong arguments.
int runCompanion(const cli::Arguments &args)
{
    const std::pair<const char *, quint32> options[] = {{"--frontespizio", kVX9Frontespizio},
                                                        {"--materiali", kVX9Materiali},
                                                        {"--dichiarazione", kVX9Dichiarazione}};
    QHash<quint32, QString> files;
    for (const auto &[name, kind] : options)
        if (args.isSet(QLatin1String(name)))
            files.insert(kind, args.value(QLatin1String(name)));
    QHash<quint32, QByteArray> replies;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QString reason;
        const std::optional<QByteArray> bytes = ReadBoundedFile(it.value(), bound::kText, &reason);
        if (!bytes)
            return fail(
                QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(it.value(), reason));
        replies.insert(it.key(), *bytes + '\0');
    }

    const QString userDir = userDataDir();
    const QString instanceFile = companionInstanceFile(userDir);
    const quint32 running = readCompanionHandle(userDir);
    if (endpointAnswers(running))
        return fail(QStringLiteral("VX9 è già in esecuzione (handle %1): il file \"%2\" non è "
                                   "stato sostituito.")
                        .arg(running)
                        .arg(instanceFile));
    if (!quitOnStopSignals())
        return fail(QStringLiteral("Impossibile intercettare i segnali di arresto."));
    try {
        WindowEndpoint window;
        QObject::connect(&window, &WindowEndpoint::messageReceived, [&](const BusMessage &m) {
            if (m.message != WM_COPYDATA)
                return;
            const QString request =
                QStringLiteral("richiesta tipo %1 da %2: ").arg(m.dwData).arg(m.wParam);
            const auto reply = replies.constFind(m.dwData);
            if (reply == replies.cend()) {
                say(request + QStringLiteral("nessun dato di questo tipo"));
                return;
            }
            // The answer goes out before the request is acknowledged, as the
            // companion program does.
            const bool sent = SendBusMessage(
                m.wParam, BusMessage{WM_COPYDATA, window.handle(), m.dwData, *reply});
            say(request + (sent ? QStringLiteral("risposta inviata")
                                : QStringLiteral("risposta non consegnata")));
        });
        QDir().mkpath(userDir);
        IniFile(instanceFile)
            .writeString(QStringLiteral("VX9"), QStringLiteral("Handle"),
                         QString::number(window.handle()));
        say(QStringLiteral("VX9 in ascolto: handle %1").arg(window.handle()));
        QCoreApplication::exec();
        // Another companion may have taken the file meanwhile.
        if (readCompanionHandle(userDir) == window.handle())
            QFile::remove(instanceFile);
    } catch (const Error &e) {
        return fail(e.message());
    }
    say(QStringLiteral("VX9 chiuso"));
    return 0;
}

} // namespace

namespace cli {

const Command &companionCommand()
{
    static const Command command{
        .name = "companion",
        .synopsis = "[--frontespizio F.csv] [--materiali M.csv] [--dichiarazione D.csv]",
        .description = {"fa le veci di VX9: risponde alle richieste con i file dati",
                        "fino a SIGINT o SIGTERM"},
        .arguments = 0,
        .options = {{.name = "--frontespizio", .takesValue = true},
                    {.name = "--materiali", .takesValue = true},
                    {.name = "--dichiarazione", .takesValue = true}},
        .texts = {.unknownOption = "argomento non valido: %1",
                  .missingValue = "argomento non valido: %1",
                  .repeated = "argomento non valido: %1",
                  .extra = "argomento non valido: %1",
                  .missing = ""},
        .run = runCompanion,
    };
    return command;
}

} // namespace cli

} // namespace vx9
