#include "print/ControlloStampa.h"

#include "document/TDati.h"
#include "print/StampaDocumento.h"

namespace vx9::print {

namespace {

// Captions of the printed fields, as the pages that edit them show them
// (where a page shows no caption, the words of the form around the value).
// Keyed by the document table and the field; a key with a form's section
// name after it holds that form's own caption.
const QHash<QString, QString> &etichette()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("TDico.Sottoscritto"), QStringLiteral("Il sottoscritto")},
        {QStringLiteral("TDico.RagioneSociale"),
         QStringLiteral("titolare o legale rappresentante dell'impresa (ragione sociale)")},
        {QStringLiteral("TDico.Settore"), QStringLiteral("Operante nel settore")},
        {QStringLiteral("TDico.IndirizzoSede"), QStringLiteral("Con sede in")},
        {QStringLiteral("TDico.NumeroSede"), QStringLiteral("Con sede in, n.")},
        {QStringLiteral("TDico.ComuneSede"), QStringLiteral("Con sede in, comune")},
        {QStringLiteral("TDico.ProvinciaSede"), QStringLiteral("Con sede in, (prov.)")},
        {QStringLiteral("TDico.TelefonoSede"), QStringLiteral("tel.")},
        {QStringLiteral("TDico.PartitaIVA"), QStringLiteral("part. IVA n.")},
        {QStringLiteral("TDico.DescrCIAA"),
         QStringLiteral("iscrizione nel registro delle imprese")},
        {QStringLiteral("TDico.DescrCIAA2"),
         QStringLiteral("iscrizione nel registro delle imprese, seconda riga")},
        {QStringLiteral("TDico.CittaCIAA"),
         QStringLiteral("iscrizione nel registro delle imprese, città")},
        {QStringLiteral("TDico.NumeroCIAA"),
         QStringLiteral("iscrizione nel registro delle imprese, n.")},
        {QStringLiteral("TDico.DescrAlbo"),
         QStringLiteral("iscrizione nell'albo delle imprese artigiane")},
        {QStringLiteral("TDico.DescrAlbo2"),
         QStringLiteral("iscrizione nell'albo delle imprese artigiane, seconda riga")},
        {QStringLiteral("TDico.CittaAlbo"),
         QStringLiteral("iscrizione nell'albo delle imprese artigiane, città")},
        {QStringLiteral("TDico.NumeroAlbo"),
         QStringLiteral("iscrizione nell'albo delle imprese artigiane, n.")},
        {QStringLiteral("TDico.Impianto1"),
         QStringLiteral("esecutrice dell'impianto (descrizione schematica), prima riga")},
        {QStringLiteral("TDico.Impianto2"),
         QStringLiteral("esecutrice dell'impianto (descrizione schematica), seconda riga")},
        {QStringLiteral("TDico.DescrAltro"), QStringLiteral("Altro (1)")},
        {QStringLiteral("TDico.Committente"), QStringLiteral("Commissionato da")},
        {QStringLiteral("TDico.Comune"),
         QStringLiteral("installato nei locali siti nel comune di")},
        {QStringLiteral("TDico.Provincia"), QStringLiteral("installato nei locali, (prov.)")},
        {QStringLiteral("TDico.Indirizzo"), QStringLiteral("installato nei locali, via")},
        {QStringLiteral("TDico.Numero"), QStringLiteral("installato nei locali, n.")},
        {QStringLiteral("TDico.Proprietario"),
         QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)")},
        {QStringLiteral("TDico.DescrAltriUsi"), QStringLiteral("Altri usi")},
        {QStringLiteral("TDico.DescrArt5"),
         QStringLiteral("Rispettato il progetto redatto ai sensi dell'art. 5 da")},
        {QStringLiteral("TDico.DescrNorme"),
         QStringLiteral("Seguito la norma tecnica applicabile all'impiego")},
        {QStringLiteral("TDico.DescrArt6"),
         QStringLiteral("Installato componenti e materiali adatti al luogo di installazione")},
        {QStringLiteral("TDico.DescrArt7"),
         QStringLiteral("Progetto ai sensi degli articoli 5 e 7")},
        {QStringLiteral("TDico.DescrRelazione"),
         QStringLiteral("Relazione con tipologie dei materiali utilizzati")},
        {QStringLiteral("TDico.DescrSchema"), QStringLiteral("Schema di impianto realizzato")},
        {QStringLiteral("TDico.DescrDichPrec"),
         QStringLiteral("Riferimento a dichiarazioni di conformità precedenti o parziali già "
                        "esistenti")},
        {QStringLiteral("TDico.Allegato1"), QStringLiteral("Allegati facoltativi (1)")},
        {QStringLiteral("TDico.Allegato2"), QStringLiteral("Allegati facoltativi (2)")},
        {QStringLiteral("TDico.Data"), QStringLiteral("Data")},
        {QStringLiteral("TDico.Responsabile"), QStringLiteral("Il responsabile tecnico")},
        {QStringLiteral("TDico.Dichiarante"), QStringLiteral("Il dichiarante")},
        {QStringLiteral("TDico.CopiaPer"), QStringLiteral("Copia per")},

        {QStringLiteral("TRispondenza.Sottoscritto"), QStringLiteral("Il sottoscritto")},
        {QStringLiteral("TRispondenza.RagioneSociale"),
         QStringLiteral("responsabile tecnico dell'impresa installatrice")},
        {QStringLiteral("TRispondenza.DescrAlbo"),
         QStringLiteral("iscritto all'albo professionale")},
        {QStringLiteral("TRispondenza.DescrAlbo2"), QStringLiteral("data di iscrizione")},
        {QStringLiteral("TRispondenza.CittaAlbo"),
         QStringLiteral("iscritto all'albo professionale, della provincia di")},
        {QStringLiteral("TRispondenza.CittaAlbo.Dichiarazione_di_rispondenza_ingegnere"),
         QStringLiteral("iscrizione all'albo delle imprese artigiane, di")},
        {QStringLiteral("TRispondenza.NumeroAlbo"), QStringLiteral("numero di iscrizione")},
        {QStringLiteral("TRispondenza.NumeroAlbo.Dichiarazione_di_rispondenza_ingegnere"),
         QStringLiteral("iscrizione all'albo delle imprese artigiane, n.")},
        {QStringLiteral("TRispondenza.IndirizzoSede"),
         QStringLiteral("con studio professionale in")},
        {QStringLiteral("TRispondenza.IndirizzoSede.Dichiarazione_di_rispondenza_ingegnere"),
         QStringLiteral("con sede in")},
        {QStringLiteral("TRispondenza.ComuneSede"), QStringLiteral("comune di")},
        {QStringLiteral("TRispondenza.ProvinciaSede"), QStringLiteral("comune di, (prov.)")},
        {QStringLiteral("TRispondenza.TelefonoSede"), QStringLiteral("tel.")},
        {QStringLiteral("TRispondenza.PartitaIVA"), QStringLiteral("part. IVA n.")},
        {QStringLiteral("TRispondenza.CittaCIAA"),
         QStringLiteral("iscrizione nel registro delle imprese, Camera C.I.A.A. di")},
        {QStringLiteral("TRispondenza.NumeroCIAA"),
         QStringLiteral("iscrizione nel registro delle imprese, n.")},
        {QStringLiteral("TRispondenza.Comune"),
         QStringLiteral("installato nei locali siti nel comune di")},
        {QStringLiteral("TRispondenza.Provincia"),
         QStringLiteral("installato nei locali, (prov.)")},
        {QStringLiteral("TRispondenza.Indirizzo"), QStringLiteral("installato nei locali, via")},
        {QStringLiteral("TRispondenza.Numero"), QStringLiteral("installato nei locali, n.")},
        {QStringLiteral("TRispondenza.Committente"),
         QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)")},
        {QStringLiteral("TRispondenza.Proprietario"),
         QStringLiteral("a seguito della richiesta di")},
        {QStringLiteral("TRispondenza.Data"), QStringLiteral("Data")},
        {QStringLiteral("TRispondenza.Responsabile"), QStringLiteral("Il professionista")},
        {QStringLiteral("TRispondenza.Responsabile.Dichiarazione_di_rispondenza_ingegnere"),
         QStringLiteral("Il responsabile tecnico dell'impresa installatrice")},
        {QStringLiteral("TRispondenza.CopiaPer"), QStringLiteral("Copia per")},

        {QStringLiteral("TFrontespizio.Riferimento"), QStringLiteral("Riferimento")},
        {QStringLiteral("TFrontespizio.Committente"), QStringLiteral("Nominativo")},
        {QStringLiteral("TFrontespizio.Indirizzo"), QStringLiteral("Recapito")},
        {QStringLiteral("TFrontespizio.CAPComune"), QStringLiteral("CAP + Città")},
        {QStringLiteral("TFrontespizio.Oggetto"), QStringLiteral("Oggetto")},
        {QStringLiteral("TFrontespizio.Oggetto1"), QStringLiteral("Oggetto, seconda riga")},
        {QStringLiteral("TFrontespizio.DescrLavori"), QStringLiteral("Descrizione lavori")},
        {QStringLiteral("TFrontespizio.ZonaLavori"), QStringLiteral("Zona lavori")},
        {QStringLiteral("TFrontespizio.TipoDocumento"), QStringLiteral("Tipo documento")},
        {QStringLiteral("TFrontespizio.AltroStampa"), QStringLiteral("Allegati")},
        {QStringLiteral("TFrontespizio.Riferimento1"), QStringLiteral("riga libera 1")},
        {QStringLiteral("TFrontespizio.Riferimento2"), QStringLiteral("riga libera 2")},
        {QStringLiteral("TFrontespizio.Riferimento3"), QStringLiteral("riga libera 3")},
        {QStringLiteral("TFrontespizio.Riferimento4"), QStringLiteral("riga libera 4")},

        {QStringLiteral("TQuadri.DescrizioneQuadro"), QStringLiteral("Tipo di quadro")},
        {QStringLiteral("TQuadri.NumeroIdentificazione"), QStringLiteral("Numero Identificazione")},
        {QStringLiteral("TQuadri.Descrizione"), QStringLiteral("Descrizione")},
        {QStringLiteral("TQuadri.TensioneNominale"), QStringLiteral("Tensione Nominale")},
        {QStringLiteral("TQuadri.CorrenteNominale"), QStringLiteral("Corrente Nominale")},
        {QStringLiteral("TQuadri.NaturaDellaCorrente"), QStringLiteral("Natura della corrente")},
        {QStringLiteral("TQuadri.Frequenza"), QStringLiteral("Frequenza")},
        {QStringLiteral("TQuadri.CircuitoIngresso"), QStringLiteral("Circuito ingresso")},
        {QStringLiteral("TQuadri.GradoDiProtezione"), QStringLiteral("Grado di protezione")},
        {QStringLiteral("TQuadri.Data"), QStringLiteral("Data")},

        {QStringLiteral("TArticoliNota.Descrizione"), QStringLiteral("Tipologia materiale")},
        {QStringLiteral("TArticoliNota.Marca"), QStringLiteral("Marca")},
        {QStringLiteral("TArticoliNota.Modello"), QStringLiteral("Modello")},
        {QStringLiteral("TArticoliNota.Marchio1"), QStringLiteral("Marchio 1")},
        {QStringLiteral("TArticoliNota.Marchio2"), QStringLiteral("Marchio 2")},
        {QStringLiteral("TArticoliNota.Norme"), QStringLiteral("Norme di riferimento")},
        {QStringLiteral("TArticoliNota.Altri"), QStringLiteral("Altri riferimenti")},

        {QStringLiteral("TMateriale.Documentazione"), QStringLiteral("Documentazione")},
        {QStringLiteral("DettaglioRelazioni.Capitolo"), QStringLiteral("titolo di capitolo")},
        {QStringLiteral("DettaglioRelazioni.Testo"), QStringLiteral("testo")},
    };
    return table;
}

// The document table a print table copies.
QString tabellaDocumento(const QString &tabella)
{
    if (tabella == QLatin1String("PrintDico"))
        return QStringLiteral("TDico");
    if (tabella == QLatin1String("PrintRispondenza"))
        return QStringLiteral("TRispondenza");
    return tabella;
}

// The first record of a table whose field holds the value; -1 for none.
int rigaCon(MemTable &tabella, const QString &campo, const QString &valore)
{
    for (int i = 0; i < tabella.recordCount(); ++i)
        if (tabella.recordAt(i).asString(campo) == valore)
            return i;
    return -1;
}

} // namespace

QString EtichettaStampata(const ShortenedValue &valore)
{
    if (valore.field.isEmpty())
        return valore.caption; // a fixed text of the layout
    const QString chiave = tabellaDocumento(valore.table) + u'.' + valore.field;
    const QHash<QString, QString> &t = etichette();
    return t.value(chiave + u'.' + valore.sectionName, t.value(chiave, valore.caption));
}

Rilievo RilievoAccorciato(TDati &dati, const ShortenedValue &valore)
{
    Rilievo r;
    r.gravita = Gravita::Avviso;
    r.regola = QStringLiteral("stampa.accorciato");
    r.tabella = valore.table;
    r.campo = valore.field;
    r.etichetta = valore.caption;
    const QString &t = valore.table;
    if (t == QLatin1String("PrintDico") || t == QLatin1String("TDico")) {
        r.pagina = PaginaDocumento::DichiarazioneDiConformita;
        r.tabella = dati.TDico.name();
    } else if (t == QLatin1String("PrintRispondenza") || t == QLatin1String("TRispondenza")) {
        r.pagina = valore.sectionName.contains(QLatin1String("ingegnere"))
                       ? PaginaDocumento::RispondenzaIng
                       : PaginaDocumento::RispondenzaPerito;
        r.tabella = dati.TRispondenza.name();
    } else if (t == QLatin1String("TMateriale")) {
        r.pagina = PaginaDocumento::TipologieDeiMateriali;
    } else if (t == QLatin1String("TArticoliNota")) {
        r.pagina = PaginaDocumento::TipologieDeiMateriali;
        r.riga = rigaCon(dati.TArticoliNota, valore.field, valore.value);
        if (r.riga >= 0)
            r.elemento = QStringLiteral("materiale %1").arg(r.riga + 1);
    } else if (t == QLatin1String("TQuadri")) {
        r.pagina = PaginaDocumento::Certificato;
        r.riga = rigaCon(dati.TQuadri, valore.field, valore.value);
        if (r.riga >= 0)
            r.elemento = QStringLiteral("certificato %1").arg(r.riga + 1);
    } else if (t == QLatin1String("DettaglioRelazioni")) {
        // The print's copy of the report lines: the page, not a field.
        r.pagina = PaginaDocumento::Relazioni;
        r.tabella.clear();
        r.campo.clear();
    } else {
        // A fixed text of the layout, or a field of a table no page edits.
        r.pagina = PaginaDocumento::Frontespizio;
        r.tabella.clear();
        r.campo.clear();
    }
    r.etichetta = EtichettaStampata(valore);
    r.testo = QStringLiteral("Il valore non entra nel suo spazio nemmeno con il carattere più "
                             "piccolo e sarà stampato solo in parte: \"%1\".")
                  .arg(valore.value);
    return r;
}

QVector<Rilievo> ControllaPerStampa(TDati &dati, bool semplificata, const QDate &oggi)
{
    QVector<Rilievo> rilievi = ControllaDocumento(dati, oggi);
    for (const ShortenedValue &v : StampaDocumento(dati).ValoriAccorciati(semplificata)) {
        const Rilievo r = RilievoAccorciato(dati, v);
        if (!rilievi.contains(r))
            rilievi.push_back(r);
    }
    std::stable_sort(rilievi.begin(), rilievi.end(), [](const Rilievo &a, const Rilievo &b) {
        return int(a.pagina) < int(b.pagina);
    });
    return rilievi;
}

} // namespace vx9::print
