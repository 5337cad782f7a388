#include "cli/CompanionCommands.h"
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

const char kRecuperaUsage[] = "Uso: vx9dico-tool recupera FILE.DCX --tipo N -o OUT.DCX\n"
                              "  N: 1 frontespizio, 2 elenco dei materiali, 3 dichiarazione\n";
const char kCompanionUsage[] =
    "Uso: vx9dico-tool companion [--frontespizio F.csv] [--materiali M.csv] "
    "[--dichiarazione D.csv]\n";

using vx9::cli::print;

void say(const QString &line)
{
    print(stdout, line.toUtf8() + '\n');
}

int fail(const QString &why)
{
    print(stderr, "vx9dico-tool: " + why.toUtf8() + '\n');
    return 1;
}

int usage(const QString &why, const char *text)
{
    return cli::usageError(why, text);
}

int waitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VX9_RECUPERA_ATTESA_MS", &ok);
    return ok && ms > 0 ? ms : kDefaultWaitMs;
}

// Runs the event loop until done() holds or the deadline passes.
void waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline)
{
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
    limit.start(int(deadline.remainingTime()));
    loop.exec();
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

} // namespace

int runRecupera(const QStringList &args)
{
    QString in, out;
    quint32 kind = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--tipo") && hasValue && kind == 0) {
            const QString &n = args[++i];
            if (n == u"1" || n == u"2" || n == u"3")
                kind = n.toUInt();
            else
                return usage(QStringLiteral("--tipo vuole 1, 2 o 3"), kRecuperaUsage);
        } else if (a == QLatin1String("-o") && hasValue && out.isEmpty()) {
            out = args[++i];
        } else if (!a.startsWith(u'-') && in.isEmpty()) {
            in = a;
        } else {
            return usage(QStringLiteral("argomento non valido: %1").arg(a), kRecuperaUsage);
        }
    }
    if (in.isEmpty() || out.isEmpty() || kind == 0)
        return usage(QStringLiteral("recupera vuole il documento, --tipo e -o"), kRecuperaUsage);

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

int runCompanion(const QStringList &args)
{
    const std::pair<const char *, quint32> options[] = {{"--frontespizio", kVX9Frontespizio},
                                                        {"--materiali", kVX9Materiali},
                                                        {"--dichiarazione", kVX9Dichiarazione}};
    QHash<quint32, QString> files;
    for (int i = 0; i < args.size(); ++i) {
        quint32 kind = 0;
        for (const auto &[name, k] : options)
            if (args[i] == QLatin1String(name))
                kind = k;
        if (kind == 0 || i + 1 >= args.size() || files.contains(kind))
            return usage(QStringLiteral("argomento non valido: %1").arg(args[i]), kCompanionUsage);
        files.insert(kind, args[++i]);
    }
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

} // namespace vx9
