// The checklist of the documents that go out with the declaration.
#include "editor/GuardedTabWidget.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/TFrameDico.h"
#include "widgets/DataChoice.h"

namespace vx9 {

namespace {

constexpr int kTagConformita = 0;
constexpr int kTagPerito = 9;
constexpr int kTagIng = 10;

// The order of the lines of the list, by the boxes' tags.
constexpr int kOrdineElenco[] = {0, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8};

DataCheckBox *casella(const TPageFrontespizio &page, int tag)
{
    for (DataCheckBox *box : page.documentiAllegati()) {
        if (box->property("tag").toInt() == tag)
            return box;
    }
    return nullptr;
}

} // namespace

void TFrameDico::AggiornaDocumentiAllegati(int tag)
{
    DataCheckBox *sender = casella(*PageFrontespizio, tag);
    if (!Dati || !sender)
        return;
    MemTable &cover = Dati->TFrontespizio;
    // What the boxes show is what the cover holds: read the fields.
    auto spuntata = [this, &cover](int t) {
        DataCheckBox *box = casella(*PageFrontespizio, t);
        return box && cover.field(box->objectName().mid(2)).asBoolean();
    };

    // The two variants of the declaration of correspondence exclude each
    // other; switching starts the declaration afresh, from the company data
    // the new variant remembers. What the old one holds is remembered under
    // its own variant first (settings that cannot be written are reported
    // and do not stop the switch).
    if ((tag == kTagPerito || tag == kTagIng) && spuntata(tag)) {
        DSRispondenza.run([this] { DSRispondenza.post(); });
        DSFrontespizio.edit();
        const char *altra = tag == kTagPerito ? "DichiarazioneDiRispondenzaIng"
                                              : "DichiarazioneDiRispondenzaPerito";
        cover.field(QString::fromLatin1(altra)).setBoolean(false);
        mostraRispondenza({spuntata(kTagPerito), spuntata(kTagIng)});
        Dati->TRispondenza.close();
        Dati->TRispondenza.open();
        Dati->TRispondenza.append();
    }
    mostraRispondenza({spuntata(kTagPerito), spuntata(kTagIng)});

    QString elenco;
    for (int t : kOrdineElenco) {
        if (!spuntata(t))
            continue;
        const QString voce = (t == kTagPerito || t == kTagIng)
                                 ? QStringLiteral("Dichiarazione di rispondenza")
                                 : casella(*PageFrontespizio, t)->text();
        elenco += QStringLiteral("- ") + voce + QStringLiteral("\r\n");
    }
    DSFrontespizio.edit();
    cover.field(QStringLiteral("DocumentiAllegati")).setString(elenco);
    if (spuntata(kTagConformita))
        DSDico.edit();

    if (const TipoRelazione *tipo = tipoRelazione(tag)) {
        if (spuntata(tag))
            PageRelazioni->ApriRelazione(*tipo, sender->text());
        else
            PageRelazioni->ChiudiRelazione(*tipo);
    }
}

} // namespace vx9
