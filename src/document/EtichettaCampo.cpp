// The captions the pages show beside the fields, for the messages that name
// a field.

#include "document/ControlloDocumento.h"

#include <QHash>
#include <utility>

namespace vx9 {

namespace {

// "Tabella.Campo", and for the technical manager's correspondence form
// "TRispondenza:Ing.Campo" where it says otherwise than the professional's.
const std::pair<const char *, const char16_t *> kEtichette[] = {
    {"TFrontespizio.Riferimento", u"(Riferimento)"},
    {"TFrontespizio.Committente", u"Nominativo"},
    {"TFrontespizio.Comune", u"Comune"},
    {"TFrontespizio.Indirizzo", u"Recapito"},
    {"TFrontespizio.CAP", u"CAP + Città"},
    {"TFrontespizio.Citta", u"CAP + Città"},
    {"TFrontespizio.Oggetto", u"Oggetto"},
    {"TFrontespizio.Oggetto1", u"Oggetto (seconda riga)"},
    {"TFrontespizio.DescrLavori", u"Descrizione dei lavori"},
    {"TFrontespizio.ZonaLavori", u"Descrizione dei lavori (seconda riga)"},
    {"TFrontespizio.TipoDocumento", u"Tipo di documento"},
    {"TFrontespizio.Altro", u"Allegati"},
    {"TFrontespizio.DocumentiAllegati", u"Allegati"},
    {"TFrontespizio.DichiarazioneDiConformita", u"Dichiarazione di conformità"},
    {"TFrontespizio.DichiarazioneDiRispondenzaPerito",
     u"Dichiarazione di rispondenza professionista"},
    {"TFrontespizio.DichiarazioneDiRispondenzaIng", u"Dichiarazione di rispondenza"},
    {"TFrontespizio.RelazioneTecnica", u"Relazione tecnica"},
    {"TFrontespizio.RelazioneDiRispondenza", u"Relazione di rispondenza"},
    {"TFrontespizio.VerificheEProve", u"Verifiche e prove funzionali d'idoneità"},
    {"TFrontespizio.ScadenziarioVerifiche", u"Scadenziario delle verifiche e prove funzionali"},
    {"TFrontespizio.ManutenzioneImpianto", u"Manutenzione dell'impianto"},
    {"TFrontespizio.RelazioneProgetto", u"Relazione di progetto"},
    {"TFrontespizio.SpecificheTecniche", u"Specifiche tecniche"},
    {"TFrontespizio.PianoOperativo", u"Piano Operativo di Sicurezza"},
    {"TFrontespizio.Riferimento1", u"Riferimento (prima riga in fondo)"},
    {"TFrontespizio.Riferimento2", u"Riferimento (seconda riga in fondo)"},
    {"TFrontespizio.Riferimento3", u"Riferimento (terza riga in fondo)"},
    {"TFrontespizio.Riferimento4", u"Riferimento (quarta riga in fondo)"},
    {"TDico.Sottoscritto", u"Il sottoscritto"},
    {"TDico.RagioneSociale", u"titolare o legale rappresentante dell'impresa (ragione sociale)"},
    {"TDico.Settore", u"Operante nel settore"},
    {"TDico.IndirizzoSede", u"Con sede in"},
    {"TDico.NumeroSede", u"n. (sede)"},
    {"TDico.ComuneSede", u"comune"},
    {"TDico.ProvinciaSede", u"prov."},
    {"TDico.TelefonoSede", u"tel."},
    {"TDico.PartitaIVA", u"part. IVA n."},
    {"TDico.CIAA", u"registro delle imprese (C.C.I.A.A.)"},
    {"TDico.Albo", u"albo delle imprese artigiane"},
    {"TDico.DescrCIAA", u"registro delle imprese (C.C.I.A.A.)"},
    {"TDico.DescrCIAA2", u"registro delle imprese (C.C.I.A.A.)"},
    {"TDico.CittaCIAA", u"registro delle imprese (C.C.I.A.A.), città"},
    {"TDico.NumeroCIAA", u"registro delle imprese (C.C.I.A.A.), n."},
    {"TDico.DescrAlbo", u"albo delle imprese artigiane"},
    {"TDico.DescrAlbo2", u"albo delle imprese artigiane"},
    {"TDico.CittaAlbo", u"albo delle imprese artigiane, provincia"},
    {"TDico.NumeroAlbo", u"albo delle imprese artigiane, n."},
    {"TDico.Impianto1", u"esecutrice dell'impianto (descrizione schematica)"},
    {"TDico.Impianto2", u"esecutrice dell'impianto (descrizione schematica)"},
    {"TDico.NuovoImpianto", u"Nuovo Impianto"},
    {"TDico.Manutenzione", u"Manutenzione straordinaria"},
    {"TDico.Altro", u"Altro (1)"},
    {"TDico.AltriUsi", u"Altri usi"},
    {"TDico.Art5", u"Rispettato il progetto redatto ai sensi dell'art. 5 da"},
    {"TDico.Norme", u"Seguito la norma tecnica applicabile all'impiego"},
    {"TDico.Art6", u"Installato componenti e materiali adatti al luogo di installazione"},
    {"TDico.Controllo", u"Controllato l'impianto ai fini della sicurezza e funzionalità"},
    {"TDico.Art7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
    {"TDico.Relazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
    {"TDico.Schema", u"Schema di impianto realizzato (6)"},
    {"TDico.DichPrec",
     u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti "
     u"(7)"},
    {"TDico.Copia", u"Copia del certificato di riconoscimento dei requisiti tecnico professionali"},
    {"TDico.Attestazione",
     u"Attestazione di conformità per impianto realizzato con materiali o sistemi non "
     u"normalizzati (8)"},
    {"TDico.DescrAltro", u"Inteso come: (potenza)"},
    {"TDico.Committente", u"Commissionato da"},
    {"TDico.Comune", u"installato nei locali siti nel comune di"},
    {"TDico.Provincia", u"prov."},
    {"TDico.Indirizzo", u"indirizzo dei locali"},
    {"TDico.Numero", u"n. (locali)"},
    {"TDico.Proprietario", u"di proprietà di (nome, cognome o ragione sociale e indirizzo)"},
    {"TDico.DescrAltriUsi", u"Altri usi"},
    {"TDico.DescrArt5", u"Rispettato il progetto redatto ai sensi dell'art. 5 da"},
    {"TDico.DescrNorme", u"Seguito la norma tecnica applicabile all'impiego"},
    {"TDico.DescrArt6", u"Installato componenti e materiali adatti al luogo di installazione"},
    {"TDico.DescrArt7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
    {"TDico.DescrRelazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
    {"TDico.DescrSchema", u"Schema di impianto realizzato (6)"},
    {"TDico.DescrDichPrec",
     u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti "
     u"(7)"},
    {"TDico.Allegato1", u"Allegati facoltativi (1)"},
    {"TDico.Allegato2", u"Allegati facoltativi (2)"},
    {"TDico.Responsabile", u"Il responsabile tecnico"},
    {"TDico.Dichiarante", u"Il dichiarante"},
    {"TRispondenza.Sottoscritto", u"Il sottoscritto"},
    {"TRispondenza.DescrAlbo", u"iscritto all'albo professionale"},
    {"TRispondenza.CittaAlbo", u"della provincia di"},
    {"TRispondenza.NumeroAlbo", u"n. (albo professionale)"},
    {"TRispondenza.DescrAlbo2", u"in data (iscrizione all'albo)"},
    {"TRispondenza.IndirizzoSede", u"con studio professionale in"},
    {"TRispondenza.ComuneSede", u"comune di"},
    {"TRispondenza.TelefonoSede", u"telefono"},
    {"TRispondenza.PartitaIVA", u"partita IVA"},
    {"TRispondenza.NuovoImpianto", u"intero impianto"},
    {"TRispondenza.Manutenzione", u"manutenzione straordinaria"},
    {"TRispondenza.AltriUsi", u"Altri usi"},
    {"TRispondenza.CIAA", u"iscritta nel registro delle imprese"},
    {"TRispondenza.Albo", u"iscritta all'albo Provinciale delle imprese artigiane"},
    {"TRispondenza.Attestazione",
     u"dichiarazione di conformità dell'impresa installatrice relativa agli interventi "
     u"effettuati per adeguare l'impianto"},
    {"TRispondenza.Relazione",
     u"relazione tecnica sul complesso dei controlli effettuati per dichiarare la "
     u"rispondenza dell'impianto"},
    {"TRispondenza.Comune", u"installato nei locali siti nel comune di"},
    {"TRispondenza.Provincia", u"(prov."},
    {"TRispondenza.Indirizzo", u"indirizzo"},
    {"TRispondenza.Numero", u"n. (indirizzo dei locali)"},
    {"TRispondenza.Committente", u"di proprietà di (nome, cognome o ragione sociale e indirizzo)"},
    {"TRispondenza.Proprietario", u"a seguito della richiesta di :"},
    {"TRispondenza.Responsabile", u"Il professionista"},
    {"TRispondenza:Ing.RagioneSociale", u"dell'impresa installatrice"},
    {"TRispondenza:Ing.IndirizzoSede", u"con sede in"},
    {"TRispondenza:Ing.CittaCIAA", u"registro delle imprese, città"},
    {"TRispondenza:Ing.NumeroCIAA", u"registro delle imprese, n."},
    {"TRispondenza:Ing.CittaAlbo", u"albo delle imprese artigiane, provincia"},
    {"TRispondenza:Ing.NumeroAlbo", u"albo delle imprese artigiane, n."},
    {"TRispondenza:Ing.Responsabile", u"Il responsabile tecnico dell'impresa installatrice"},
    {"TMateriale.CE", u"Marcatura CE"},
    {"TMateriale.IMQ", u"Marchio IMQ (o altri marchi U.E.)"},
    {"TMateriale.Altra", u"Altra documentazione"},
    {"TMateriale.Compatibile", u"L'impianto elettrico è compatibile con gli impianti preesistenti"},
    {"TMateriale.Idoneo", u"I componenti elettrici ... sono dichiarati idonei"},
    {"TMateriale.Documentazione", u"Altra documentazione"},
    {"TMateriale.Informazioni",
     u"Eventuali informazioni sul numero e caratteristiche degli apparecchi"},
    {"TMateriale.SenzaNormativa", u"GENERI SENZA NORMATIVA"},
    {"TArticoliNota.Descrizione", u"Tipologia materiale"},
    {"TArticoliNota.Marchio1", u"Marchio 1"},
    {"TArticoliNota.Marchio2", u"Marchio 2"},
    {"TArticoliNota.Norme", u"Norme di riferimento"},
    {"TArticoliNota.Altri", u"Altri riferimenti"},
    {"TQuadri.TipoQuadro", u"Tipo di quadro"},
    {"TQuadri.NumeroIdentificazione", u"Numero Identificazione"},
    {"TQuadri.TensioneNominale", u"Tensione Nominale"},
    {"TQuadri.CorrenteNominale", u"Corrente Nominale"},
    {"TQuadri.NaturaDellaCorrente", u"Natura della corrente"},
    {"TQuadri.CircuitoIngresso", u"Circuito ingresso"},
    {"TQuadri.GradoDiProtezione", u"Grado di protezione"},
    {"TQuadri.Norme", u"Testo del certificato"},
};

} // namespace

// Builds a key from table and field and looks it up in up to two steps: first the key reserved for
// the RispondenzaIng page, then the general one. When neither is known the field's own name comes
// back, so a caller always has something to show. The page matters for TRispondenza alone; for the
// other tables it changes nothing. For example PartitaIVA of TRispondenza on the RispondenzaIng
// page has no key of its own there, so the second step finds "TRispondenza.PartitaIVA" and returns
// "partita IVA".
QString EtichettaCampo(PaginaDocumento pagina, const QString &tabella, const QString &campo)
{
    // Built by the lambda on the first call and kept for the life of the program; the language
    // guarantees that this happens once, even if two threads arrive together. Later calls cost
    // only the lookups. Being const, the hash cannot change after that, so the iterator used below
    // stays valid.
    static const QHash<QString, QString> etichette = [] {
        // Inserting a key that is already there replaces its value, so if a key were listed twice
        // in kEtichette the later row would win without any notice. Keep the keys distinct when
        // adding captions. The order of the rows has no other effect.
        QHash<QString, QString> h;
        // The keys are plain ASCII, for which Latin-1 decoding is exact; a key with an accent
        // would be decoded wrongly from a UTF-8 source and never match. The captions are UTF-16
        // literals because they do hold accents, as in "CAP + Città". Where a long caption is
        // split over two literals the compiler joins them, so the space that separates the words
        // has to stay inside one of the pieces.
        for (const auto &[chiave, testo] : kEtichette)
            h.insert(QString::fromLatin1(chiave), QString::fromUtf16(testo));
        return h;
    }();
    // Both conditions are needed: the same table also serves the RispondenzaPerito page, where the
    // general caption is the right one. Responsabile shows the difference: on the RispondenzaIng
    // page it is "Il responsabile tecnico dell'impresa installatrice", elsewhere "Il
    // professionista". A field without a key of its own falls through to the general lookup, so
    // only captions that differ between the two forms, or that exist on this one alone, need a
    // second row. The search goes through an iterator so that a missing key can be told apart from
    // a caption.
    if (pagina == PaginaDocumento::RispondenzaIng && tabella == QLatin1String("TRispondenza"))
        if (const auto it = etichette.constFind(tabella + QStringLiteral(":Ing.") + campo);
            it != etichette.constEnd())
            return *it;
    // The second argument is what value returns for an unknown key. This is how fields without a
    // row in the list get their caption: Data of TRispondenza comes back as "Data", which already
    // reads well. RagioneSociale of TRispondenza is listed only under the ":Ing." key, so on any
    // other page its bare name is returned. The match is exact, including upper and lower case, so
    // a renamed column needs its key renamed too, or messages start showing the column name.
    return etichette.value(tabella + u'.' + campo, campo);
}

} // namespace vx9
