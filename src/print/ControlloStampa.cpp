#include "print/ControlloStampa.h"

#include "document/Schema.h"
#include "document/TDati.h"
#include "print/StampaDocumento.h"

namespace vx9::print {

namespace {

// The words of the form around the printed fields whose page shows no
// caption of their own (or one that is just the field's name). Keyed by the
// document table and the field.
const QHash<QString, QString> &etichette()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("TDico.Data"), QStringLiteral("Data")},
        {QStringLiteral("TDico.CopiaPer"), QStringLiteral("Copia per")},
        {QStringLiteral("TRispondenza.ProvinciaSede"), QStringLiteral("comune di, (prov.)")},
        {QStringLiteral("TRispondenza.Data"), QStringLiteral("Data")},
        {QStringLiteral("TFrontespizio.CAPComune"), QStringLiteral("CAP + Città")},
        {QStringLiteral("TFrontespizio.Oggetto"), QStringLiteral("Oggetto")},
        {QStringLiteral("TFrontespizio.AltroStampa"), QStringLiteral("Allegati")},
        {QStringLiteral("TQuadri.DescrizioneQuadro"), QStringLiteral("Tipo di quadro")},
        {QStringLiteral("TQuadri.Descrizione"), QStringLiteral("Descrizione")},
        {QStringLiteral("TQuadri.Frequenza"), QStringLiteral("Frequenza")},
        {QStringLiteral("TQuadri.Data"), QStringLiteral("Data")},
        {QStringLiteral("TArticoliNota.Marca"), QStringLiteral("Marca")},
        {QStringLiteral("TArticoliNota.Modello"), QStringLiteral("Modello")},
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

// The page that edits a printed value.
PaginaDocumento paginaDi(const ShortenedValue &valore)
{
    const QString &t = valore.table;
    if (t == QLatin1String("PrintDico") || t == QLatin1String("TDico"))
        return PaginaDocumento::DichiarazioneDiConformita;
    if (t == QLatin1String("PrintRispondenza") || t == QLatin1String("TRispondenza"))
        return valore.sectionName == schema::kSezioneRispondenzaIngegnere
                   ? PaginaDocumento::RispondenzaIng
                   : PaginaDocumento::RispondenzaPerito;
    if (t == QLatin1String("TMateriale") || t == QLatin1String("TArticoliNota"))
        return PaginaDocumento::TipologieDeiMateriali;
    if (t == QLatin1String("TQuadri"))
        return PaginaDocumento::Certificato;
    if (t == QLatin1String("DettaglioRelazioni"))
        return PaginaDocumento::Relazioni;
    return PaginaDocumento::Frontespizio;
}

// The first record of a table whose field holds the value; -1 for none.
int rigaCon(MemTable &tabella, const QString &campo, const QString &valore)
{
    // Compares the whole text. When two records hold the same value, both warnings point to the
    // first of them and come out alike.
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
    // The caption the page shows, the same the check's findings use; the
    // form's own words only for what no page edits.
    const QString tabella = tabellaDocumento(valore.table);
    const QString campo = EtichettaCampo(paginaDi(valore), tabella, valore.field);
    if (campo != valore.field)
        return campo;
    const QString chiave = tabella + u'.' + valore.field;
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
    r.pagina = paginaDi(valore);
    const QString &t = valore.table;
    if (t == QLatin1String("PrintDico") || t == QLatin1String("TDico")) {
        r.tabella = dati.TDico.name();
    } else if (t == QLatin1String("PrintRispondenza") || t == QLatin1String("TRispondenza")) {
        r.tabella = dati.TRispondenza.name();
    } else if (t == QLatin1String("TArticoliNota")) {
        r.riga = rigaCon(dati.TArticoliNota, valore.field, valore.value);
        if (r.riga >= 0)
            r.elemento = QStringLiteral("materiale %1").arg(r.riga + 1);
    } else if (t == QLatin1String("TQuadri")) {
        r.riga = rigaCon(dati.TQuadri, valore.field, valore.value);
        if (r.riga >= 0)
            r.elemento = QStringLiteral("certificato %1").arg(r.riga + 1);
    } else if (t != QLatin1String("TMateriale")) {
        // The print's copy of the report lines, a fixed text of the layout
        // or a field of a table no page edits: the page, not a field.
        r.tabella.clear();
        r.campo.clear();
    }
    r.etichetta = EtichettaStampata(valore);
    r.testo = QStringLiteral("Il valore non entra nel suo spazio nemmeno con il carattere più "
                             "piccolo e sarà stampato solo in parte: \"%1\".")
                  .arg(valore.value);
    return r;
}

// Only the print depends on semplificata, and only the document check on oggi. Nothing is caught
// here, so an error from the print also loses the findings already gathered.
QVector<Rilievo> ControllaPerStampa(TDati &dati, bool semplificata, const QDate &oggi)
{
    QVector<Rilievo> rilievi = ControllaDocumento(dati, oggi);
    for (const ShortenedValue &v : StampaDocumento(dati).ValoriAccorciati(semplificata)) {
        const Rilievo r = RilievoAccorciato(dati, v);
        // The same value may be cut in more than one place on paper; equal warnings are listed
        // once.
        if (!rilievi.contains(r))
            rilievi.push_back(r);
    }
    // The order is that of the PaginaDocumento values. Being stable, the sort keeps the document's
    // findings ahead of the cuts within a page: findings for pages 2 and 1 followed by cuts for 2
    // and 1 become finding 1, cut 1, finding 2, cut 2.
    std::stable_sort(rilievi.begin(), rilievi.end(), [](const Rilievo &a, const Rilievo &b) {
        return int(a.pagina) < int(b.pagina);
    });
    return rilievi;
}

} // namespace vx9::print
