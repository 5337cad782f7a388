#include "cli/PrintCommand.h"

#include "cli/ToolOutput.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "print/StampaDocumento.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace vx9 {

namespace {

constexpr int kNotPrinted = 1;
constexpr int kUsageError = 2;

const char kUsage[] = "Uso: vx9dico-tool print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...\n";

void say(const QString &text)
{
    cli::print(stderr, text.toUtf8() + '\n');
}

int usageError(const QString &why)
{
    say(QStringLiteral("vx9dico-tool: ") + why + u'\n' + QString::fromLatin1(kUsage));
    return kUsageError;
}

struct Arguments
{
    QString document, output;
    QStringList copiePer;
};

// Empty text when the arguments are good, else why they are not.
QString parse(const QStringList &args, Arguments &out)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("--copia")) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 vuole un valore").arg(a);
            const QString &value = args[++i];
            if (a == QLatin1String("-o")) {
                if (!out.output.isEmpty())
                    return QStringLiteral("print vuole un solo -o");
                out.output = value;
            } else if (!print::Destinatari().contains(value)) {
                return QStringLiteral("destinatario sconosciuto: \"%1\"; quelli validi sono: %2")
                    .arg(value, QStringLiteral("\"") +
                                    print::Destinatari().join(QStringLiteral("\", \"")) +
                                    QStringLiteral("\""));
            } else {
                out.copiePer << value;
            }
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return QStringLiteral("opzione sconosciuta: %1").arg(a);
        } else if (out.document.isEmpty()) {
            out.document = a;
        } else {
            return QStringLiteral("print vuole un solo documento");
        }
    }
    if (out.document.isEmpty())
        return QStringLiteral("print vuole il documento da stampare");
    if (out.output.isEmpty())
        return QStringLiteral("print vuole il file da scrivere (-o OUT.PDF)");
    return {};
}

QtMessageHandler qtHandler = nullptr;

// Scripts read the tool's stderr: Qt's notice that it picked a runtime folder
// of its own says nothing about the printing, everything else goes through.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

} // namespace

int runPrintTool(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);

    Arguments args;
    const QString wrong = parse(app.arguments().mid(2), args);
    if (!wrong.isEmpty())
        return usageError(wrong);

    // The reference data report to their own collector: only what the file
    // itself causes is the document's business.
    CollectingDialogs referenceMessages, messages;
    NullProgress progress;
    TDati dati(&referenceMessages);
    dati.RicordaDatiImpresa = false; // the installer's settings stay as they are
    DocumentFile document(dati, messages, progress);
    const bool read = document.Apri(QFileInfo(args.document).absoluteFilePath());
    for (const QString &m : messages.messages)
        say(m);
    if (!read)
        return kNotPrinted;

    try {
        print::OpzioniStampa opzioni;
        opzioni.copiePer = args.copiePer;
        opzioni.semplificata = dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
        opzioni.risultato = QFileInfo(args.output).absoluteFilePath();
        const print::EsitoStampa esito = print::StampaDocumento(dati).Stampa(opzioni);
        for (const QString &m : esito.avvisi)
            say(m);
        const QString accorciati = print::MessaggioValoriAccorciati(esito.accorciati);
        if (!accorciati.isEmpty())
            say(QString(accorciati).replace(QChar(13), QChar(10)));
    } catch (const Error &e) {
        say(e.message());
        return kNotPrinted;
    }
    return 0;
}

} // namespace vx9
