// The materials' rules: the report on the materials the declaration
// attaches, and the rows of a received list that were left out.

#include "document/CompanionReply.h"
#include "document/ControlloRegole.h"
#include "document/TDati.h"

namespace vx9::controllo {

void controllaMateriali(const Controllo &c, TDati &dati)
{
    const QString etichetta = QStringLiteral("Relazione con tipologie dei materiali utilizzati");
    // There is no return after the missing box: the report's contents are checked as well, so both
    // gaps show in one run.
    if (!c.spuntato("Relazione"))
        c.errore("allegati.relazione", "Relazione", etichetta,
                 QStringLiteral("Allegato obbligatorio non spuntato: relazione con tipologie dei "
                                "materiali utilizzati."));

    const Controllo m = c.su(PaginaDocumento::TipologieDeiMateriali, dati.TMateriale);
    // An empty list counts as the simplified form even with its box unticked, so CE, IMQ or Altra
    // can still stand in for the rows. With rows present and Semplificata unticked, these boxes
    // are not asked for.
    const bool semplificata = m.spuntato("Semplificata") || dati.TArticoliNota.isEmpty();
    if (semplificata) {
        if (!m.spuntato("CE") && !m.spuntato("IMQ") && !m.spuntato("Altra")) {
            // The cause picks the place: a chosen simplified form points at the CE box, an empty
            // list at TArticoliNota, with no field name because the whole list is meant.
            if (m.spuntato("Semplificata")) {
                m.errore("allegati.materiali", "CE", QStringLiteral("Marcatura CE"),
                         QStringLiteral("La relazione sui materiali (semplificata) non indica "
                                        "marcatura CE, marchio IMQ o altra documentazione."));
            } else {
                m.su(PaginaDocumento::TipologieDeiMateriali, dati.TArticoliNota)
                    .errore("allegati.materiali", "", QStringLiteral("Tipologia materiale"),
                            QStringLiteral("L'elenco dei materiali è vuoto e la relazione "
                                           "semplificata non è compilata."));
            }
        } else if (m.spuntato("Altra") && m.testo("Documentazione").isEmpty()) {
            // Reached even when CE or IMQ is ticked too, since Altra needs its own list of
            // components.
            m.avviso("allegati.materiali-documentazione", "Documentazione",
                     QStringLiteral("Altra documentazione"),
                     QStringLiteral("È spuntata Altra documentazione ma non sono elencati i "
                                    "componenti a cui si riferisce."));
        }
    }
    // Asked for with the simplified form and with the list alike, hence outside the block above.
    if (!m.spuntato("Idoneo"))
        m.errore("allegati.idoneita", "Idoneo",
                 QStringLiteral("I componenti elettrici ... sono dichiarati idonei"),
                 QStringLiteral("La relazione sui materiali non dichiara i componenti idonei "
                                "all'ambiente di installazione (nota 5 del modello)."));
}

// Rows of a list received from the companion that "Recupera" left out,
// whatever the cover attaches: remembered for the session only.
void controllaMaterialiScartati(Rilievi &r, TDati &dati)
{
    if (dati.RigheMaterialiScartate.isEmpty())
        return;
    // One row reads "una riga", three read "3 righe". Both texts go into one arg call, which fills
    // the places in a single pass, so a "%1" inside a received row is left as it is.
    r.su(PaginaDocumento::TipologieDeiMateriali, dati.TArticoliNota)
        .avviso("allegati.materiali-scartati", "", QStringLiteral("Tipologia materiale"),
                QStringLiteral("\"Recupera da VX9\" non ha ripreso %1 dell'elenco ricevuto "
                               "(senza marca o di genere sconosciuto): %2.")
                    .arg(dati.RigheMaterialiScartate.size() == 1
                             ? QStringLiteral("una riga")
                             : QStringLiteral("%1 righe").arg(dati.RigheMaterialiScartate.size()),
                         righeScartateElenco(dati.RigheMaterialiScartate)));
}

} // namespace vx9::controllo
