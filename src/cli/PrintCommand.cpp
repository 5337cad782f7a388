/*
 * Prints a document to a file from the command line. parse turns the arguments into an Arguments
 * value or a reason for refusing them, and only good arguments lead to loading the document. The
 * print options then combine the command line's recipients and output path with a flag stored in
 * the document, and StampaDocumento does the printing. Notices from the print are told to the user
 * without changing the exit code.
 */
#include "cli/PrintCommand.h"

#include "cli/GuiTool.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"

#include "print/StampaDocumento.h"
#include "util/Error.h"

#include <QFileInfo>
#include <cstdio>

namespace vx9 {

namespace {

constexpr int kNotPrinted = 1;

const char kUsage[] = "Uso: vx9dico-tool print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...\n";

using cli::tell;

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
            // The next argument is taken as the value whatever it looks like, so "-o -x" names an
            // output file "-x".
            const QString &value = args[++i];
            if (a == QLatin1String("-o")) {
                if (!out.output.isEmpty())
                    return QStringLiteral("print vuole un solo -o");
                out.output = value;
            } else if (!print::Destinatari().contains(value)) {
                // The recipient must match an entry of Destinatari() exactly; the message lists
                // the valid ones, each in quotes, as in "A", "B".
                return QStringLiteral("destinatario sconosciuto: \"%1\"; quelli validi sono: %2")
                    .arg(value, QStringLiteral("\"") +
                                    print::Destinatari().join(QStringLiteral("\", \"")) +
                                    QStringLiteral("\""));
            } else {
                // Each --copia adds one entry in the order given, and a recipient named twice is
                // kept twice.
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
    // A null QString is empty, which the caller reads as success.
    return {};
}

} // namespace

int runPrintTool(int argc, char **argv)
{
    return cli::runWithGuiApplication(argc, argv, [](const QStringList &arguments) {
        Arguments args;
        const QString wrong = parse(arguments, args);
        if (!wrong.isEmpty())
            return cli::usageError(wrong, kUsage);

        cli::OpenDocument open;
        if (!open.readTelling(args.document))
            return kNotPrinted;
        TDati &dati = open.dati;
        try {
            print::OpzioniStampa opzioni;
            opzioni.copiePer = args.copiePer;
            // The simplified form follows the document's own flag, with no option to override it,
            // so it can be read only after the document is loaded.
            opzioni.semplificata =
                dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
            opzioni.risultato = QFileInfo(args.output).absoluteFilePath();
            const print::EsitoStampa esito = print::StampaDocumento(dati).Stampa(opzioni);
            for (const QString &m : esito.avvisi)
                tell(m);
            const QString accorciati = print::MessaggioValoriAccorciati(esito.accorciati);
            // The message separates its lines with carriage returns (13); as line feeds (10) they
            // start new lines on a terminal instead of overwriting the same one.
            if (!accorciati.isEmpty())
                tell(QString(accorciati).replace(QChar(13), QChar(10)));
        } catch (const Error &e) {
            tell(e.message());
            return kNotPrinted;
        }
        return 0;
    });
}

} // namespace vx9
