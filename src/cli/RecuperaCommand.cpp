// vx9dico-tool recupera: the data of the running companion program applied
// to a document, as "Recupera da VX9" does.

#include "cli/Commands.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"

#include "docfile/Document.h"
#include "document/CompanionReply.h"
#include "document/TDati.h"
#include "platform/CompanionLink.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "util/Error.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <optional>

namespace vx9 {

namespace {

constexpr int kDefaultWaitMs = 30000;

using cli::fail;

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

} // namespace cli

} // namespace vx9
