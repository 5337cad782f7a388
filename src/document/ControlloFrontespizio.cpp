// The cover's rules: a cover that attaches nothing, and the chapters of the
// technical reports it attaches without text.

#include "document/ControlloRegole.h"
#include "document/TDati.h"

#include <QSet>

namespace vx9::controllo {

// A cover that attaches nothing prints no form: with no certificate and no
// attached file either, there is nothing to hand in.
void controllaFrontespizio(Rilievi &r, TDati &dati)
{
    MemTable &cover = dati.TFrontespizio;
    // The first entry doubles as the field named by the finding below, so
    // DichiarazioneDiConformita has to stay in front.
    const char *const allegati[] = {"DichiarazioneDiConformita",
                                    "DichiarazioneDiRispondenzaPerito",
                                    "DichiarazioneDiRispondenzaIng",
                                    "RelazioneTecnica",
                                    "RelazioneDiRispondenza",
                                    "VerificheEProve",
                                    "ScadenziarioVerifiche",
                                    "ManutenzioneImpianto",
                                    "RelazioneProgetto",
                                    "SpecificheTecniche",
                                    "PianoOperativo"};
    for (const char *campo : allegati)
        if (cover.field(QString::fromLatin1(campo)).asBoolean())
            return;
    if (!dati.TQuadri.isEmpty() || !dati.Link.isEmpty())
        return;
    r.su(PaginaDocumento::Frontespizio, cover)
        .errore("frontespizio.vuoto", allegati[0], u(u"Dichiarazione di conformità"),
                QStringLiteral("Il frontespizio non allega alcun documento e non ci sono "
                               "certificati né file allegati: non c'è nulla da stampare. Spuntare "
                               "i documenti da allegare."));
}

void controllaRelazioni(Rilievi &r, TDati &dati)
{
    // The cover field that asks for each chapter, A to H.
    const char *const copertina[] = {"RelazioneTecnica",     "RelazioneDiRispondenza",
                                     "VerificheEProve",      "ScadenziarioVerifiche",
                                     "ManutenzioneImpianto", "RelazioneProgetto",
                                     "SpecificheTecniche",   "PianoOperativo"};
    // The first pass gathers the letters of the chapters that have text, the second compares them
    // with the cover's boxes. With no rows in TRelazione the set stays empty and each ticked
    // chapter is reported.
    QSet<QString> scritti;
    MemTable &righe = dati.TRelazione;
    for (int i = 0; i < righe.recordCount(); ++i) {
        const RecordRef riga = righe.recordAt(i);
        // Text made of blanks alone counts as none. One written row is enough for its Gruppo,
        // however many empty ones share the letter.
        if (!riga.asString(QStringLiteral("Testo")).trimmed().isEmpty())
            scritti.insert(riga.asString(QStringLiteral("Gruppo")));
    }
    // The boxes are read from the cover's record, but the findings are filed under the Relazioni
    // page, because it is the chapter's text that is missing.
    const Controllo c = r.su(PaginaDocumento::Relazioni, dati.TFrontespizio);
    // The position gives the letter: index 2, VerificheEProve, is chapter C. The order of
    // copertina must therefore match the Gruppo letters, and the limit 8 its length.
    for (int i = 0; i < 8; ++i) {
        const QString lettera(QChar(u'A' + i));
        if (c.spuntato(copertina[i]) && !scritti.contains(lettera)) {
            const QString titolo = TDati::chapterTitle(lettera);
            c.avviso("relazioni.vuota", copertina[i], titolo,
                     QStringLiteral("Il frontespizio allega %1, che non ha testo: nella stampa "
                                    "manca.")
                         .arg(virgolette(titolo)));
        }
    }
}

} // namespace vx9::controllo
