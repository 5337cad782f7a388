#include "cli/Commands.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"

#include "print/ControlloStampa.h"
#include "util/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vx9 {

namespace {

constexpr int kNotChecked = 1;
constexpr int kHasErrors = 3;

using cli::tell;

// The field as the user finds it: its caption, and which record.
QString campoMostrato(const Rilievo &r)
{
    // With the caption "Peso" and the element "Riga 2" the result is "Peso (Riga 2)"; if either is
    // empty the other stands alone, without brackets.
    if (r.elemento.isEmpty())
        return r.etichetta;
    return r.etichetta.isEmpty() ? r.elemento
                                 : r.etichetta + QStringLiteral(" (") + r.elemento + u')';
}

QByteArray righe(const QVector<Rilievo> &rilievi)
{
    QByteArray out;
    for (const Rilievo &r : rilievi) {
        const QStringList colonne{nomeGravita(r.gravita), titoloPagina(r.pagina), campoMostrato(r),
                                  r.testo};
        out += colonne.join(u'\t').toUtf8() + '\n';
    }
    return out;
}

// errori must be the number of errors within rilievi, since the warnings are worked out as the
// rest: 5 findings with 2 errors give 3 warnings.
QByteArray json(const QString &file, const QVector<Rilievo> &rilievi, int errori)
{
    QJsonArray lista;
    // A negative riga means that the finding belongs to no row, and is written as null so that
    // readers cannot take it for an index.
    for (const Rilievo &r : rilievi)
        lista.append(QJsonObject{
            {QStringLiteral("gravita"), nomeGravita(r.gravita)},
            {QStringLiteral("regola"), r.regola},
            {QStringLiteral("pagina"), titoloPagina(r.pagina)},
            {QStringLiteral("tabella"), r.tabella},
            {QStringLiteral("campo"), r.campo},
            {QStringLiteral("riga"), r.riga < 0 ? QJsonValue() : QJsonValue(r.riga)},
            {QStringLiteral("elemento"), r.elemento},
            {QStringLiteral("etichetta"), r.etichetta},
            {QStringLiteral("testo"), r.testo},
            {QStringLiteral("messaggio"), r.messaggio()},
        });
    const QJsonObject out{{QStringLiteral("file"), file},
                          {QStringLiteral("errori"), errori},
                          {QStringLiteral("avvisi"), int(rilievi.size()) - errori},
                          {QStringLiteral("rilievi"), lista}};
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

// Only 1 takes the singular: "1 errore", but "0 errori" and "2 errori". The words are read as
// Latin-1, so plain ASCII is right for them.
QString conteggio(int n, const char *uno, const char *tanti)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? uno : tanti));
}

// vx9dico-tool controlla FILE.DCX [--json]: loads the document as "Apri"
// does and checks it as "Controlla" does; the findings go to stdout, one per
// line (gravity, page, field, what is wrong, separated by tabs), or as one
// JSON object. Exit 0 without errors (warnings allowed), 3 with errors, 1
// when the document cannot be read or checked, 2 wrong arguments.
int controlla(const cli::Arguments &args)
{
    const QString &document = args.words[0];
    const bool asJson = args.isSet(QStringLiteral("--json"));
    cli::OpenDocument open;
    if (!open.readTelling(document))
        return kNotChecked;
    // A section lost on reading would be checked as empty: its gaps
    // are the file's, not the installer's.
    if (open.document.sezioniNonLette() > 0) {
        tell(QStringLiteral("Documento non controllato: %1 non è stato letto per intero.")
                 .arg(document));
        return kNotChecked;
    }
    QVector<Rilievo> rilievi;
    try {
        const bool semplificata =
            open.dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
        rilievi = print::ControllaPerStampa(open.dati, semplificata);
    } catch (const Error &e) {
        tell(e.message());
        return kNotChecked;
    }
    const int errori = int(
        std::count_if(rilievi.begin(), rilievi.end(), [](const Rilievo &r) { return r.errore(); }));
    cli::print(stdout, asJson ? json(document, rilievi, errori) : righe(rilievi));
    tell(conteggio(errori, "errore", "errori") + QStringLiteral(", ") +
         conteggio(int(rilievi.size()) - errori, "avviso", "avvisi") + u'.');
    return errori > 0 ? kHasErrors : 0;
}

} // namespace

namespace cli {

const Command &controllaCommand()
{
    static const Command command{
        .name = "controlla",
        .synopsis = "FILE.DCX [--json]",
        .description = {"controlla il documento sul modello del DM 37/2008 come il",
                        "comando Controlla: un rilievo per riga (errore o avviso,",
                        "pagina, campo, testo, separati da tabulazioni) e il",
                        "conteggio sull'errore standard; --json: in JSON"},
        .arguments = 1,
        .options = {{.name = "--json", .repeatable = true}},
        .texts = {.unknownOption = "opzione sconosciuta: %1",
                  .missingValue = "",
                  .repeated = "",
                  .extra = "controlla vuole un solo documento",
                  .missing = "controlla vuole il documento da controllare"},
        .needsGui = true,
        .run = controlla,
    };
    return command;
}

} // namespace cli

} // namespace vx9
