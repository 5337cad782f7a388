#include "editor/RispondenzaForm.h"

#include "editor/FormLine.h"
#include "editor/TEditorPage.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vx9 {

namespace {

// Builds the lines of one page; every control it makes is bound to `source`.
class Builder
{
public:
    Builder(TEditorPage &page, DataSource *source)
        : source_(source), layout_(page.contentLayout())
    {}

    DataLineEdit *edit(const char *field, int minWidth = 120)
    {
        auto *e = new DataLineEdit(source_, QString::fromLatin1(field));
        e->setObjectName(QString::fromLatin1(field));
        e->setMinimumWidth(minWidth);
        return e;
    }
    // A blank of the form that holds a short value (a number, a province).
    DataLineEdit *shortEdit(const char *field, int width) { return form::narrow(edit(field), width); }

    DataCheckBox *check(const char *field, const QString &caption)
    {
        auto *box = new DataCheckBox(source_, QString::fromLatin1(field), caption);
        box->setObjectName(QString::fromLatin1(field));
        return box;
    }

    FormLine &line()
    {
        auto *l = new FormLine;
        layout_->addLayout(l);
        return *l;
    }
    void add(QWidget *w) { layout_->addWidget(w); }
    void paragraph(const QString &text) { add(form::paragraph(text)); }
    void title(const QString &text) { add(form::title(text)); }
    void gap() { layout_->addSpacing(10); }

    // "Data" at the left; the signature line at the right, its caption under it.
    void signature(const QString &signer)
    {
        auto *grid = new QGridLayout;
        grid->addWidget(form::text(QStringLiteral("Data")), 0, 0);
        auto *date = new DataDateEdit(source_, QStringLiteral("Data"));
        date->setObjectName(QStringLiteral("Data"));
        grid->addWidget(date, 0, 1);
        grid->setColumnStretch(2, 1);
        DataLineEdit *who = edit("Responsabile", 320);
        grid->addWidget(who, 0, 3);
        QLabel *caption = form::paragraph(signer);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        grid->addWidget(caption, 1, 3);
        grid->setColumnMinimumWidth(3, 320);
        layout_->addLayout(grid);
    }

private:
    DataSource *source_;
    QVBoxLayout *layout_;
};

} // namespace

void buildRispondenzaForm(TEditorPage &page, DataSource *source, RispondenzaVariant variant)
{
    const bool perito = variant == RispondenzaVariant::Perito;
    Builder b(page, source);

    page.heading()->setText(QStringLiteral("DICHIARAZIONE DI RISPONDENZA DELL'IMPIANTO"));
    b.title(QStringLiteral("ai sensi del decreto 22 gennaio 2008 n. 37, art. 7"));
    b.gap();

    // Who declares, and on what title.
    if (perito) {
        b.line() << QStringLiteral("Il sottoscritto") << b.edit("Sottoscritto")
                 << QStringLiteral("professionista iscritto all'albo professionale per le "
                                   "specifiche competenze tecniche richieste,");
        b.paragraph(QStringLiteral("che ha esercitato per almeno cinque anni nel settore "
                                   "impiantistico a cui si riferisce la presente dichiarazione, "
                                   "iscritto all'albo professionale"));
        b.line() << b.edit("DescrAlbo") << QStringLiteral(", della provincia di")
                 << b.edit("CittaAlbo") << QStringLiteral("n.") << b.shortEdit("NumeroAlbo", 100)
                 << QStringLiteral("in data ") << b.shortEdit("DescrAlbo2", 110)
                 << QStringLiteral(", con studio professionale in");
    } else {
        b.line() << QStringLiteral("Il sottoscritto") << b.edit("Sottoscritto")
                 << QStringLiteral("che ricopre da almeno cinque anni il ruolo di responsabile "
                                   "tecnico di una impresa abilitata");
        b.paragraph(QStringLiteral("operante nel settore impiantistico a cui si riferisce la "
                                   "presente dichiarazione, ed è attualmente il responsabile "
                                   "tecnico dell'impresa installatrice"));
        b.line() << b.edit("RagioneSociale")
                 << QStringLiteral(", operante nel settore Elettrico, con sede in");
    }
    b.line() << b.edit("IndirizzoSede") << QStringLiteral(", comune di") << b.edit("ComuneSede")
             << QStringLiteral(", telefono") << b.shortEdit("TelefonoSede", 130)
             << QStringLiteral(", partita IVA") << b.shortEdit("PartitaIVA", 140);
    if (!perito) {
        b.line() << b.check("CIAA", QStringLiteral("iscritta nel registro delle imprese (d.P.R. "
                                                   "7/12/1995, n. 581) della Camera C.I.A.A. di"))
                 << b.edit("CittaCIAA") << QStringLiteral("n. ")
                 << b.shortEdit("NumeroCIAA", 100);
        b.line() << b.check("Albo", QStringLiteral("iscritta all'albo Provinciale delle imprese "
                                                   "artigiane (I. 8/8/1985, n. 443) di"))
                 << b.edit("CittaAlbo") << QStringLiteral("n. ")
                 << b.shortEdit("NumeroAlbo", 100);
    }
    b.gap();

    // The plant and the premises.
    b.line() << QStringLiteral("in esito a sopralluogo ed accertamenti dell'impianto (descrizione "
                               "schematica) elettrico inteso come:")
             << b.check("NuovoImpianto", QStringLiteral("intero impianto"))
             << b.check("Trasformazione", QStringLiteral("trasformazione"))
             << b.check("Ampliamento", QStringLiteral("ampliamento"))
             << b.check("Manutenzione", QStringLiteral("manutenzione straordinaria"));
    b.line() << QStringLiteral("installato nei locali siti nel comune di") << b.edit("Comune")
             << QStringLiteral("(prov.") << b.shortEdit("Provincia", 60) << QStringLiteral(")")
             << QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)")
             << b.edit("Committente", 250);
    b.line() << QStringLiteral("in edificio adibito ad uso: ")
             << b.check("Industriale", QStringLiteral("Industraile"))
             << b.check("Civile", QStringLiteral("Civile"))
             << b.check("Commercio", QStringLiteral("Commercio"))
             << b.check("AltriUsi", QStringLiteral("Altri usi"));
    b.line() << QStringLiteral("a seguito della richiesta di :") << b.edit("Proprietario");
    b.gap();

    b.title(QStringLiteral("DICHIARA"));
    b.paragraph(QStringLiteral("Sotto la propria pesonale responsabilità, la rispondenza "
                               "dell'impianto secondo quanto previsto dall'art. 7 del DM 37/08, "
                               "tenuto conto delle"));
    b.paragraph(QStringLiteral("condizioni di esercizio e degli usi a cui è destinato l'edificio."));
    b.gap();

    b.title(QStringLiteral("Allegati"));
    b.add(form::wrappingCheck(
        b.check("Attestazione", QString()),
        QStringLiteral("dichiarazione di conformità dell'impresa installatrice relativa agli "
                       "interventi effettuati per adeguare l'impianto")));
    b.add(form::wrappingCheck(
        b.check("Relazione", QString()),
        QStringLiteral("relazione tecnica sul complesso dei controlli effettuati per dichiarare "
                       "la rispondenza dell'impianto")));
    b.gap();

    b.title(QStringLiteral("DECLINA"));
    b.paragraph(QStringLiteral("ogni responsabilità per sinistri a persone o a cose derivanti da "
                               "manomissione dell'impianto da parte di terzi ovvero da carenze "
                               "di"));
    b.paragraph(QStringLiteral("manutenzione o riparazione in data successiva a quella di "
                               "emissione della presente dichiarazione."));
    b.gap();

    b.signature(perito ? QStringLiteral("Il professionista")
                       : QStringLiteral("Il responsabile tecnico dell'impresa installatrice"));
}

} // namespace vx9
