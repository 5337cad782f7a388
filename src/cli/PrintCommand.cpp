#include "cli/Commands.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"

#include "print/StampaDocumento.h"
#include "util/Error.h"

#include <QFileInfo>
#include <cstdio>

namespace vx9 {

namespace {

constexpr int kNotPrinted = 1;

using cli::tell;

// A receiver of a copy, as the print options name them.
QString checkReceiver(const QString &value)
{
    if (print::Destinatari().contains(value))
        return {};
    return QStringLiteral("destinatario sconosciuto: \"%1\"; quelli validi sono: %2")
        .arg(value, QStringLiteral("\"") + print::Destinatari().join(QStringLiteral("\", \"")) +
                        QStringLiteral("\""));
}

// vx9dico-tool print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...: loads the
// document as "Apri" does and prints it as "S&tampa" does, one copy per
// receiver given (in the dialog's order), writing the joined PDF to OUT.PDF
// without opening a viewer. Exit 0 printed, 1 not printed, 2 wrong arguments.
int printDocument(const cli::Arguments &args)
{
    cli::OpenDocument open;
    if (!open.readTelling(args.words[0]))
        return kNotPrinted;
    TDati &dati = open.dati;
    try {
        print::OpzioniStampa opzioni;
        opzioni.copiePer = args.values.value(QStringLiteral("--copia"));
        opzioni.semplificata = dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
        opzioni.risultato = QFileInfo(args.value(QStringLiteral("-o"))).absoluteFilePath();
        const print::EsitoStampa esito = print::StampaDocumento(dati).Stampa(opzioni);
        for (const QString &m : esito.avvisi)
            tell(m);
        const QString accorciati = print::MessaggioValoriAccorciati(esito.accorciati);
        if (!accorciati.isEmpty())
            tell(QString(accorciati).replace(QChar(13), QChar(10)));
    } catch (const Error &e) {
        tell(e.message());
        return kNotPrinted;
    }
    return 0;
}

} // namespace

namespace cli {

const Command &printCommand()
{
    static const Command command{
        .name = "print",
        .synopsis = "FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...",
        .description = {"stampa il documento come il comando Stampa, una copia per",
                        "destinatario (nomi come nelle opzioni di stampa), in OUT.PDF"},
        .arguments = 1,
        .options =
            {{.name = "-o",
              .takesValue = true,
              .missing = "print vuole il file da scrivere (-o OUT.PDF)"},
             {.name = "--copia", .takesValue = true, .repeatable = true, .check = checkReceiver}},
        .texts = {.unknownOption = "opzione sconosciuta: %1",
                  .missingValue = "%1 vuole un valore",
                  .repeated = "print vuole un solo %1",
                  .extra = "print vuole un solo documento",
                  .missing = "print vuole il documento da stampare"},
        .needsGui = true,
        .run = printDocument,
    };
    return command;
}

} // namespace cli

} // namespace vx9
