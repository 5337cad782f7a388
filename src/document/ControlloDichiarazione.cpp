// The declaration of conformity's rules: the firm, the work, what the firm
// declares, the attachments and the signatures.

#include "document/ControlloRegole.h"
#include "document/TDati.h"

namespace vx9::controllo {

namespace {

// A project by a registered professional is compulsory (DM 37/2008 art. 5
// comma 2, and the model form's note 8) in the cases the document's data
// tell; the reason, or empty text when the data do not ask for one.
QString progettoObbligatorio(const Controllo &c)
{
    // DescrAltro is free text, so LeggiPotenza has to read it. An Ignota result leaves oltre6kW
    // false: a power that cannot be read does not call for a project, and the two power cases
    // below fall through.
    const bool oltre6kW = LeggiPotenza(c.testo("DescrAltro")) == PotenzaImpegnata::Oltre6kW;
    // The first case that holds wins, so a home above 6 kW that also has Industriale ticked is
    // given letter a. The reasons start with an article and have no full stop, because the callers
    // insert them after "obbligatorio per" or "obbligatorio per ... e va allegato".
    if (oltre6kW && c.spuntato("Civile"))
        return u(u"un'unità abitativa con potenza impegnata superiore a 6 kW (DM 37/2008, "
                 u"art. 5, comma 2, lettera a)");
    if (oltre6kW &&
        (c.spuntato("Industriale") || c.spuntato("Commercio") || c.spuntato("AltriUsi")))
        return u(u"un edificio adibito ad attività produttive, commercio o altri usi con "
                 u"potenza impegnata superiore a 6 kW (DM 37/2008, art. 5, comma 2, lettera c)");
    // Power plays no part here: with Attestazione ticked, a 3 kW home needs a project too.
    if (c.spuntato("Attestazione"))
        return QStringLiteral("un impianto realizzato con materiali o sistemi non normalizzati "
                              "(nota 8 del modello)");
    return {};
}

void controllaImpresa(const Controllo &c)
{
    c.richiesto("ditta.sottoscritto", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                QStringLiteral("il nome di chi firma la dichiarazione"));
    c.richiesto("ditta.ragione-sociale", "RagioneSociale",
                QStringLiteral("titolare o legale rappresentante dell'impresa (ragione sociale)"),
                QStringLiteral("la ragione sociale dell'impresa"));
    c.richiesto("ditta.settore", "Settore", QStringLiteral("Operante nel settore"),
                QStringLiteral("il settore in cui opera l'impresa"));
    c.richiesto("ditta.sede", "IndirizzoSede", QStringLiteral("Con sede in"),
                QStringLiteral("l'indirizzo della sede dell'impresa"));
    c.richiesto("ditta.sede", "ComuneSede", QStringLiteral("comune"),
                QStringLiteral("il comune della sede dell'impresa"));
    // The code itself is looked at under ditta.provincia only when richiesto returns true, so a
    // province that fails the first check is not reported twice.
    if (c.richiesto("ditta.sede", "ProvinciaSede", QStringLiteral("prov."),
                    QStringLiteral("la provincia della sede dell'impresa")))
        c.provincia("ditta.provincia", "ProvinciaSede", QStringLiteral("prov."));
    c.partitaIva("ditta.partita-iva", "PartitaIVA", QStringLiteral("part. IVA n."),
                 QStringLiteral("dell'impresa"));

    iscrizione(c, "ditta.iscrizione", "ditta.iscrizione-estremi");
}

void controllaLavoro(const Controllo &c)
{
    c.richiesto("lavoro.impianto", "Impianto1",
                QStringLiteral("esecutrice dell'impianto (descrizione schematica)"),
                QStringLiteral("la descrizione dell'impianto"));
    const QString intesoCome = QStringLiteral("Inteso come:");
    // The five boxes exclude one another, and unoSolo takes one message for none ticked and one
    // for several: Ampliamento and Trasformazione together give the second.
    c.unoSolo("lavoro.intervento",
              {"NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione", "Altro"},
              intesoCome,
              QStringLiteral("Non è indicato il tipo di intervento: spuntare Nuovo impianto, "
                             "Trasformazione, Ampliamento, Manutenzione straordinaria o Altro."),
              QStringLiteral("Sono spuntati più tipi di intervento: ne va indicato uno solo."));
    // The power is kept in DescrAltro, the same field progettoObbligatorio reads; the box Altro
    // above belongs to the type of work.
    c.richiesto("lavoro.potenza", "DescrAltro", intesoCome,
                QStringLiteral("la potenza massima impegnabile dell'impianto elettrico"));

    c.richiesto("lavoro.committente", "Committente", QStringLiteral("Commissionato da"),
                QStringLiteral("il committente"));
    luogo(c, "lavoro.luogo", "lavoro.provincia", QStringLiteral("prov."),
          QStringLiteral("indirizzo dei locali"));
    c.richiesto("lavoro.proprietario", "Proprietario",
                QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)"),
                QStringLiteral("il proprietario dei locali"));

    usoEdificio(c, "lavoro.uso");
    if (c.spuntato("AltriUsi") && c.testo("DescrAltriUsi").isEmpty())
        c.avviso("lavoro.altri-usi", "DescrAltriUsi", QStringLiteral("Altri usi"),
                 QStringLiteral("È spuntato Altri usi ma non è scritto quale."));
}

// The standards the wizard could not fit in their line, until the line
// names them.
void controllaNormeEscluse(const Controllo &c, TDati &dati)
{
    // The comparison looks for the whole name inside the line, ignoring case. With "CEI 64-8" and
    // "CEI 23-51" left out and a line reading "cei 64-8", the message names CEI 23-51 alone.
    // NormeEscluse is read and not changed, so a name deleted from the line later is reported
    // again.
    const QString riga = c.testo("DescrNorme");
    QStringList mancanti;
    for (const QString &norma : dati.NormeEscluse)
        if (!riga.contains(norma, Qt::CaseInsensitive))
            mancanti << norma;
    if (!mancanti.isEmpty())
        c.avviso("dichiara.norme-escluse", "DescrNorme",
                 QStringLiteral("Seguito la norma tecnica applicabile all'impiego"),
                 QStringLiteral("Le norme scelte con la procedura guidata non sono entrate tutte "
                                "nella riga, che tiene al massimo 100 caratteri: mancano %1.")
                     .arg(virgolette(mancanti.join(QStringLiteral("; ")))));
}

// progetto is the reason from progettoObbligatorio, put into the messages as it stands. When it is
// empty the project is optional, and its author is asked for only if Art5 is ticked.
void controllaDichiara(const Controllo &c, TDati &dati, const QString &progetto)
{
    const QString art5 = QStringLiteral("Rispettato il progetto redatto ai sensi dell'art. 5 da");
    // At most one finding comes out of this chain. A compulsory project with Art5 unticked asks
    // for the box; Art5 ticked without an author asks for the author, under progetto.obbligatorio
    // or dichiara.progetto as the project is compulsory or not. Art5 unticked with an empty
    // progetto passes.
    if (!progetto.isEmpty() && !c.spuntato("Art5"))
        c.errore("progetto.obbligatorio", "Art5", art5,
                 QStringLiteral("Il progetto di un professionista è obbligatorio per %1: "
                                "spuntare la casella e indicarne l'autore.")
                     .arg(progetto));
    else if (c.spuntato("Art5") && c.testo("DescrArt5").isEmpty())
        c.errore(
            progetto.isEmpty() ? "dichiara.progetto" : "progetto.obbligatorio", "DescrArt5", art5,
            progetto.isEmpty() ? QStringLiteral("Manca l'autore del progetto rispettato.")
                               : QStringLiteral("Manca l'autore del progetto, obbligatorio per %1.")
                                     .arg(progetto));
    c.spiegato("dichiara.norme", "Norme", "DescrNorme",
               QStringLiteral("Seguito la norma tecnica applicabile all'impiego"),
               QStringLiteral("la norma tecnica seguita"));
    controllaNormeEscluse(c, dati);

    // Norme stands here as well as in the spiegato call above: there it goes with its text, here
    // as a statement the form makes only when the box is ticked.
    const std::pair<const char *, const char16_t *> punti[] = {
        {"Norme", u"Seguito la norma tecnica applicabile all'impiego"},
        {"Art6", u"Installato componenti e materiali adatti al luogo di installazione"},
        {"Controllo", u"Controllato l'impianto ai fini della sicurezza e funzionalità"},
    };
    for (const auto &[campo, etichetta] : punti)
        if (!c.spuntato(campo))
            c.avviso("dichiara.punti", campo, u(etichetta),
                     QStringLiteral("La dichiarazione non afferma %1: la casella non è spuntata.")
                         .arg(virgolette(u(etichetta))));
}

// Starts with the materials report, whose contents belong to another page. ControllaDocumento
// sorts by page later, so calling it from here does not leave those findings in the middle of the
// declaration's.
void controllaAllegati(const Controllo &c, TDati &dati, const QString &progetto)
{
    controllaMateriali(c, dati);

    const QString progettoAllegato = QStringLiteral("Progetto ai sensi degli articoli 5 e 7");
    // A schema is enough only while no project is compulsory. For a 10 kW shop with Schema ticked
    // and Art7 not, the first branch reports Art7; for a 3 kW home without Attestazione the same
    // boxes pass. Art5 is checked apart in controllaDichiara, so a compulsory project with both
    // boxes unticked gives two findings under one rule.
    if (!progetto.isEmpty() && !c.spuntato("Art7"))
        c.errore("progetto.obbligatorio", "Art7", progettoAllegato,
                 QStringLiteral("Il progetto è obbligatorio per %1 e va allegato: spuntare "
                                "l'allegato.")
                     .arg(progetto));
    else if (!c.spuntato("Art7") && !c.spuntato("Schema"))
        c.errore("allegati.progetto-schema", "Schema",
                 QStringLiteral("Schema di impianto realizzato"),
                 QStringLiteral("Allegato obbligatorio non spuntato: progetto o schema "
                                "dell'impianto realizzato."));
    if (!c.spuntato("Copia"))
        c.errore("allegati.copia", "Copia",
                 QStringLiteral("Copia del certificato di riconoscimento dei requisiti tecnico "
                                "professionali"),
                 QStringLiteral("Allegato obbligatorio non spuntato: copia del certificato di "
                                "riconoscimento dei requisiti tecnico-professionali."));
    // Covers the unticked box, for an extension or a transformation only, and as a warning. The
    // spiegato call below takes the box together with its reference, whatever the type of work.
    if ((c.spuntato("Ampliamento") || c.spuntato("Trasformazione")) && !c.spuntato("DichPrec"))
        c.avviso("allegati.dich-prec-intervento", "DichPrec",
                 u(u"Riferimento a dichiarazioni di conformità precedenti o parziali"),
                 QStringLiteral("Per un ampliamento o una trasformazione il modello chiede il "
                                "riferimento alle dichiarazioni precedenti (nota 7): spuntare "
                                "l'allegato e indicare impresa e data."));
    c.spiegato("allegati.dich-prec", "DichPrec", "DescrDichPrec",
               u(u"Riferimento a dichiarazioni di conformità precedenti o parziali"),
               u(u"il riferimento alle dichiarazioni precedenti (impresa e data)"));
}

void controllaFirme(const Controllo &c)
{
    // The certificates' date in controllaQuadri is checked with the same kData argument, so a
    // change to it affects both.
    c.data("firma.data", "Data", kData, QStringLiteral("la data della dichiarazione"));
    c.richiesto("firma.responsabile", "Responsabile", QStringLiteral("Il responsabile tecnico"),
                QStringLiteral("il nome del responsabile tecnico"));
    c.richiesto("firma.dichiarante", "Dichiarante", QStringLiteral("Il dichiarante"),
                QStringLiteral("il nome del dichiarante"));
}

} // namespace

void controllaDichiarazione(Rilievi &r, TDati &dati)
{
    const Controllo c = r.su(PaginaDocumento::DichiarazioneDiConformita, dati.TDico);
    // A new record still being edited may not be counted in the table yet, so isEmpty alone could
    // call a form in progress empty. The return leaves this single finding instead of a long list
    // of missing fields.
    if (dati.TDico.isEmpty() && !dati.TDico.isEditing()) {
        c.errore("dichiarazione.vuota", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                 u(u"Il frontespizio allega la dichiarazione di conformità, che non è stata "
                   u"compilata."));
        return;
    }
    // Worked out once and handed to both checks that need it, so the statement about the project
    // and its attachment rest on the same reason.
    const QString progetto = progettoObbligatorio(c);
    controllaImpresa(c);
    controllaLavoro(c);
    controllaDichiara(c, dati, progetto);
    controllaAllegati(c, dati, progetto);
    controllaFirme(c);
}

} // namespace vx9::controllo
