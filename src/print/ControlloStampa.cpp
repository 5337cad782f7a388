#include "print/ControlloStampa.h"

#include "document/TDati.h"
#include "print/StampaDocumento.h"

namespace vx9::print {

namespace {

// Captions of the fields long enough to be cut, as the pages show them.
QString etichetta(PaginaDocumento pagina, const QString &tabella, const QString &campo)
{
    static const QHash<QString, QString> etichette{
        {QStringLiteral("TDico.Sottoscritto"), QStringLiteral("Il sottoscritto")},
        {QStringLiteral("TDico.RagioneSociale"),
         QStringLiteral("titolare o legale rappresentante dell'impresa (ragione sociale)")},
        {QStringLiteral("TDico.Settore"), QStringLiteral("Operante nel settore")},
        {QStringLiteral("TDico.IndirizzoSede"), QStringLiteral("Con sede in")},
        {QStringLiteral("TDico.ComuneSede"), QStringLiteral("comune")},
        {QStringLiteral("TDico.TelefonoSede"), QStringLiteral("tel.")},
        {QStringLiteral("TDico.PartitaIVA"), QStringLiteral("part. IVA n.")},
        {QStringLiteral("TDico.Impianto1"),
         QStringLiteral("esecutrice dell'impianto (descrizione schematica)")},
        {QStringLiteral("TDico.Impianto2"),
         QStringLiteral("esecutrice dell'impianto (descrizione schematica)")},
        {QStringLiteral("TDico.Committente"), QStringLiteral("Commissionato da")},
        {QStringLiteral("TDico.Comune"),
         QStringLiteral("installato nei locali siti nel comune di")},
        {QStringLiteral("TDico.Proprietario"),
         QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)")},
        {QStringLiteral("TDico.DescrArt5"),
         QStringLiteral("Rispettato il progetto redatto ai sensi dell'art. 5 da")},
        {QStringLiteral("TDico.DescrNorme"),
         QStringLiteral("Seguito la norma tecnica applicabile all'impiego")},
        {QStringLiteral("TDico.Responsabile"), QStringLiteral("Il responsabile tecnico")},
        {QStringLiteral("TDico.Dichiarante"), QStringLiteral("Il dichiarante")},
        {QStringLiteral("TRispondenza.Sottoscritto"), QStringLiteral("Il sottoscritto")},
        {QStringLiteral("TRispondenza.Committente"),
         QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)")},
        {QStringLiteral("TRispondenza.Proprietario"),
         QStringLiteral("a seguito della richiesta di :")},
        {QStringLiteral("TFrontespizio.Riferimento"), QStringLiteral("(Riferimento)")},
        {QStringLiteral("TFrontespizio.Committente"), QStringLiteral("Nominativo")},
        {QStringLiteral("TFrontespizio.Indirizzo"), QStringLiteral("Recapito")},
        {QStringLiteral("TQuadri.NumeroIdentificazione"), QStringLiteral("Numero Identificazione")},
        {QStringLiteral("TArticoliNota.Descrizione"), QStringLiteral("Tipologia materiale")},
        {QStringLiteral("TArticoliNota.Norme"), QStringLiteral("Norme di riferimento")},
        {QStringLiteral("TArticoliNota.Altri"), QStringLiteral("Altri riferimenti")},
    };
    const auto it = etichette.constFind(tabella + u'.' + campo);
    return it != etichette.constEnd() ? *it : EtichettaCampo(pagina, tabella, campo);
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
    if (!r.tabella.isEmpty())
        r.etichetta = etichetta(r.pagina, r.tabella, r.campo);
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
