// vx9dico-tool recupera and companion: the two ends of the link with the
// companion program, the second a stand-in for trying the first.

#include "cli/Commands.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"
#include "util/BoundedFile.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/CompanionReply.h"
#include "document/TDati.h"
#include "platform/CompanionLink.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace vx9 {

namespace {

constexpr int kDefaultWaitMs = 30000;

using vx9::cli::print;

void say(const QString &line)
{
    print(stdout, line.toUtf8() + '\n');
}

// Returns the exit code 1 so that callers can report and leave in one statement.
int fail(const QString &why)
{
    print(stderr, "vx9dico-tool: " + why.toUtf8() + '\n');
    return 1;
}

// An unset, non-numeric, zero or negative value gives the default: "500" yields 500, while "0" and
// "abc" yield 30000.
int waitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VX9_RECUPERA_ATTESA_MS", &ok);
    return ok && ms > 0 ? ms : kDefaultWaitMs;
}

// Runs the event loop until done() holds or the deadline passes.
void waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    // A condition that already holds returns here, without starting a loop or waiting for the
    // first poll.
    if (done())
        return;
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    limit.setSingleShot(true);
    // An expired deadline has 0 ms remaining, so the timer fires at once and the loop still ends.
    // The caller must test its condition again afterwards, because a timeout and a success return
    // alike.
    limit.start(int(deadline.remainingTime()));
    loop.exec();
}

// ------------------------------------------------------------ stop signals

int stopPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, which rules out Qt. It therefore
// just writes one byte, and the notifier on the read end does the quitting from the event loop.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
}

// Quits the event loop on SIGINT or SIGTERM, so that the companion can tidy up.
bool quitOnStopSignals()
{
    // The pipe must exist before the handlers are installed, since they write to it. O_NONBLOCK
    // keeps a handler from blocking on a full pipe.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    // A signal that comes before the event loop starts leaves its byte in the pipe, so the
    // notifier still fires once the loop runs.
    auto *notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    return true;
}

QString checkKind(const QString &n)
{
    return n == u"1" || n == u"2" || n == u"3" ? QString()
                                               : QStringLiteral("--tipo vuole 1, 2 o 3");
}

// `vx9dico-tool recupera FILE.DCX --tipo N -o OUT.DCX`: loads the document as
// "Apri" does, asks the running companion program for the data of kind N
// (1 cover, 2 materials list, 3 declaration) as a document frame does, applies
// the reply with the frame's rules and saves the result to OUT.DCX. Exit 1
// with the reason on standard error, nothing written, when the document
// cannot be read, the companion is not running, no reply comes in time or
// the reply cannot be applied; 2 for wrong arguments.
//
// The wait for the companion is 30 s; the environment variable
// VX9_RECUPERA_ATTESA_MS (milliseconds) shortens it, for tests.
int runRecupera(const cli::Arguments &args)
{
    const QString &in = args.words[0];
    const QString out = args.value(QStringLiteral("-o"));
    const quint32 kind = args.value(QStringLiteral("--tipo")).toUInt();

    cli::OpenDocument open;
    if (!open.readTelling(in))
        return 1;

    const quint32 companion = readCompanionHandle(userDataDir());
    if (!endpointAnswers(companion))
        return fail(QStringLiteral("VX9 non è in esecuzione: nessun dato recuperato."));

    const QDeadlineTimer deadline(waitMs());
    std::optional<QByteArray> reply;
    try {
        WindowEndpoint window;
        QObject::connect(&window, &WindowEndpoint::messageReceived, [&](const BusMessage &m) {
            if (m.message == WM_COPYDATA && m.dwData == kind && !reply)
                reply = m.data;
        });
        if (!sendCompanionRequest(companion, window.handle(), kind, int(deadline.remainingTime())))
            return fail(QStringLiteral("VX9 non ha accettato la richiesta: nessun dato "
                                       "recuperato."));
        waitUntil([&] { return reply.has_value(); }, deadline);
    } catch (const Error &e) {
        return fail(e.message());
    }
    if (!reply)
        return fail(QStringLiteral("VX9 non ha inviato i dati in tempo: il documento non è stato "
                                   "salvato."));
    try {
        applyCompanionReply(open.dati, kind, *reply);
        // The frame leaves the cover being edited; its ordinary editing
        // would post it before the save.
        if (open.dati.TFrontespizio.isEditing())
            open.dati.TFrontespizio.post();
        open.document.Salva(QFileInfo(out).absoluteFilePath(), true);
    } catch (const Error &e) {
        return fail(e.message());
    }
    return 0;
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

const Command &recuperaCommand()
{
    static const Command command{
        .name = "recupera",
        .synopsis = "FILE.DCX --tipo N -o OUT.DCX",
        .description = {"chiede a VX9 in esecuzione i dati di tipo N (1 frontespizio,",
                        "2 materiali, 3 dichiarazione), li applica come il comando",
                        "Recupera da VX9 e salva in OUT.DCX (attesa: 30 s, o i",
                        "millisecondi di VX9_RECUPERA_ATTESA_MS)"},
        .arguments = 1,
        .options = {{.name = "--tipo",
                     .takesValue = true,
                     .missing = "recupera vuole il documento, --tipo e -o",
                     .check = checkKind},
                    {.name = "-o",
                     .takesValue = true,
                     .missing = "recupera vuole il documento, --tipo e -o"}},
        .texts = {.unknownOption = "argomento non valido: %1",
                  .missingValue = "argomento non valido: %1",
                  .repeated = "argomento non valido: %1",
                  .extra = "argomento non valido: %1",
                  .missing = "recupera vuole il documento, --tipo e -o"},
        .note = "  N: 1 frontespizio, 2 elenco dei materiali, 3 dichiarazione",
        .loneDashIsArgument = false,
        .run = runRecupera,
    };
    return command;
}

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
