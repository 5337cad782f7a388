// The rules of the declarations of correspondence, the professional's and
// the technical manager's: who declares, the plant, the signature.

#include "document/ControlloRegole.h"
#include "document/TDati.h"

#include <algorithm>
#include <iterator>

namespace vx9::controllo {

namespace {

// The plant a declaration of correspondence is about: the work, the place,
// the owner, the use and who asked for it.
void controllaImpiantoRispondenza(const Controllo &c)
{
    // The first name is also the field the finding points at.
    const char *const interventi[] = {"NuovoImpianto", "Trasformazione", "Ampliamento",
                                      "Manutenzione"};
    // Ticking several kinds of work is accepted here, unlike the use of the building further down,
    // where exactly one box must be ticked.
    if (std::none_of(std::begin(interventi), std::end(interventi),
                     [&c](const char *campo) { return c.spuntato(campo); }))
        c.errore("rispondenza.intervento", "NuovoImpianto",
                 QStringLiteral("dell'impianto elettrico inteso come:"),
                 QStringLiteral("Non è indicato a che cosa si riferisce la dichiarazione: "
                                "spuntare intero impianto, trasformazione, ampliamento o "
                                "manutenzione straordinaria."));
    luogo(c, "rispondenza.luogo", "rispondenza.provincia", QStringLiteral("(prov."),
          QStringLiteral("indirizzo"));
    // In this table Committente holds the owner of the premises and Proprietario, asked for below,
    // the person who requested the declaration. The column names suggest the opposite, so go by
    // the labels when changing either rule.
    c.richiesto("rispondenza.proprietario", "Committente",
                QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)"),
                QStringLiteral("il proprietario dei locali"));
    usoEdificio(c, "rispondenza.uso");
    c.richiesto("rispondenza.richiedente", "Proprietario",
                QStringLiteral("a seguito della richiesta di :"),
                QStringLiteral("chi ha chiesto la dichiarazione di rispondenza"));
}

} // namespace

// Both declarations live in the same table, TRispondenza. `perito` picks the page the findings
// name, the fields asked of the signer and the wording; the plant, the date and the signature are
// then checked alike for both.
void controllaRispondenza(Rilievi &r, TDati &dati, bool perito)
{
    const Controllo c =
        r.su(perito ? PaginaDocumento::RispondenzaPerito : PaginaDocumento::RispondenzaIng,
             dati.TRispondenza);
    // A table with no records that is being edited is still checked field by field, since the user
    // has begun to fill it in. Otherwise one finding says the form is blank, and the early return
    // keeps every further rule from adding its own.
    if (dati.TRispondenza.isEmpty() && !dati.TRispondenza.isEditing()) {
        c.errore("rispondenza.vuota", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                 QStringLiteral("Il frontespizio allega la dichiarazione di rispondenza, che non "
                                "è stata compilata."));
        return;
    }
    c.richiesto("rispondenza.dichiarante", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                QStringLiteral("il nome di chi firma la dichiarazione di rispondenza"));
    if (perito) {
        c.richiesto("rispondenza.albo", "DescrAlbo",
                    QStringLiteral("iscritto all'albo professionale"),
                    QStringLiteral("l'albo professionale del professionista"));
        // CittaAlbo and NumeroAlbo carry the professional register on this form; on the other form
        // iscrizione reads the same two columns for the artisan register.
        c.richiesto("rispondenza.albo", "CittaAlbo", QStringLiteral("della provincia di"),
                    QStringLiteral("la provincia dell'albo professionale"));
        c.richiesto("rispondenza.albo", "NumeroAlbo", QStringLiteral("n."),
                    QStringLiteral("il numero di iscrizione all'albo professionale"));
        c.richiesto("rispondenza.sede", "IndirizzoSede",
                    QStringLiteral("con studio professionale in"),
                    QStringLiteral("l'indirizzo dello studio professionale"));
    } else {
        c.richiesto("rispondenza.dichiarante", "RagioneSociale",
                    QStringLiteral("dell'impresa installatrice"),
                    QStringLiteral("l'impresa di cui il sottoscritto è responsabile tecnico"));
        c.richiesto("rispondenza.sede", "IndirizzoSede", QStringLiteral("con sede in"),
                    QStringLiteral("l'indirizzo della sede dell'impresa"));
        // One rule name serves for both arguments, so a registration left unticked and a ticked
        // one without its town or number are filed under the same rule.
        iscrizione(c, "rispondenza.albo", "rispondenza.albo");
    }
    c.richiesto("rispondenza.sede", "ComuneSede", QStringLiteral("comune di"),
                perito ? QStringLiteral("il comune dello studio professionale")
                       : QStringLiteral("il comune della sede dell'impresa"));
    // The last argument completes the phrase begun in partitaIva, giving "Manca la partita IVA del
    // professionista." when the field is empty.
    c.partitaIva("rispondenza.partita-iva", "PartitaIVA", QStringLiteral("partita IVA"),
                 perito ? QStringLiteral("del professionista") : QStringLiteral("dell'impresa"));
    controllaImpiantoRispondenza(c);
    c.data("rispondenza.firma", "Data", kData,
           QStringLiteral("la data della dichiarazione di rispondenza"));
    // Sottoscritto, at the top of the form, and Responsabile, at its foot, are separate fields and
    // both are required; their messages read the same, so the label is what tells them apart.
    c.richiesto("rispondenza.firma", "Responsabile",
                perito ? QStringLiteral("Il professionista")
                       : QStringLiteral("Il responsabile tecnico dell'impresa installatrice"),
                QStringLiteral("il nome di chi firma la dichiarazione di rispondenza"));
}

} // namespace vx9::controllo
