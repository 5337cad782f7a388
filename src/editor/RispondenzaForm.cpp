/*
 * Fills one editor page with the declaration's form in a single pass from top to bottom.
 * buildRispondenzaForm sets the page's title and passes a Builder to declarant, plant and
 * declaration, then has it add the signature block. Every piece is appended to the same content
 * layout, so the order of the calls is the order on the page. Controls reach the record only
 * through the shared source and a field name, so both variants edit the same values. The variants
 * differ in the declarant's lines and in the caption under the signature.
 */
#include "editor/RispondenzaForm.h"

#include "editor/PageFormLayout.h"
#include "editor/TEditorPage.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vx9 {

namespace {

// The lines of one page, every control bound to the same source.
class Builder
{
public:
    // Both pointers are borrowed. The Builder lives on the stack of buildRispondenzaForm, while
    // the controls it makes stay on the page and keep using the source.
    Builder(QVBoxLayout *page, DataSource *source) : page_(page), source_(source) {}

    // `chars`: a short value (a number, a province) in a box of that width.
    DataLineEdit *edit(const char *field, int chars = 0)
    {
        // The name is converted as Latin-1 and must match a field of the source's table. With
        // `chars` left at 0 no short width is asked for.
        return form::edit(source_, QString::fromLatin1(field), chars);
    }
    DataCheckBox *check(const char *field, const QString &caption)
    {
        return form::check(source_, QString::fromLatin1(field), caption);
    }
    WrapCheckBox *wrapCheck(const char *field, const QString &caption)
    {
        return form::wrapCheck(source_, QString::fromLatin1(field), caption);
    }
    // A caption and the blank it announces, never parted by a line break.
    QWidget *pair(const QString &caption, QWidget *blank)
    {
        // The list order is the reading order. The flow line receives the group as one widget, so
        // it can wrap only before or after the whole pair.
        return form::together({form::label(caption), blank});
    }
    QWidget *pair(QWidget *blank, const QString &caption)
    {
        // This overload is picked by the order of the arguments alone, for text that follows its
        // blank, as after RagioneSociale.
        return form::together({blank, form::label(caption)});
    }

    // Each call starts another line under the previous ones, and the caller fills it through the
    // returned layout.
    PageFlowLayout *line() { return form::line(page_); }
    void text(const QString &text) { page_->addWidget(form::text(text)); }
    void heading(const QString &text) { page_->addWidget(form::heading(text)); }
    void add(QWidget *w) { page_->addWidget(w); }
    void gap() { page_->addSpacing(10); }

    // "Data" at the left; the signature line at the right with its signer
    // under it.
    void signature(const QString &signer)
    {
        // The date box is made directly and not through form::edit, so its object name, "ed" plus
        // the field, has to be set by hand.
        auto *date = new DataDateEdit(source_, QStringLiteral("Data"));
        date->setObjectName(QStringLiteral("edData"));
        auto *when = new QHBoxLayout;
        when->addWidget(form::label(QStringLiteral("Data")));
        when->addWidget(date);
        // The stretch takes the spare width of the left cell, so the caption and the date box stay
        // together at its left edge.
        when->addStretch(1);

        auto *grid = new QGridLayout;
        grid->addLayout(when, 0, 0);
        grid->addWidget(edit("Responsabile"), 0, 1);
        QLabel *caption = form::text(signer);
        caption->setAlignment(Qt::AlignHCenter);
        // Row 1 has nothing in column 0: the signer's caption sits right under the edit box of row
        // 0, column 1.
        grid->addWidget(caption, 1, 1);
        // Equal stretch factors share out the spare width evenly, so the date keeps the left part
        // and the signature the right one.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        // Adding the grid to the page's layout also gives its widgets their parent, which then
        // owns them; until here they have none.
        page_->addLayout(grid);
    }

private:
    QVBoxLayout *page_;
    DataSource *source_;
};

// Who declares, on what title, and the firm or studio.
void declarant(Builder &b, bool perito)
{
    // CittaAlbo and NumeroAlbo occur in both branches, here for the professional's register and
    // below for the register of artisan firms. As both pages edit one record, a value typed on one
    // page is also the value of the other.
    if (perito) {
        b.line()->add({b.pair(QStringLiteral("Il sottoscritto"), b.edit("Sottoscritto")),
                       form::label(QStringLiteral("professionista iscritto all'albo professionale "
                                                  "per le specifiche competenze tecniche "
                                                  "richieste,"))});
        b.text(QStringLiteral("che ha esercitato per almeno cinque anni nel settore impiantistico "
                              "a cui si riferisce la presente dichiarazione, iscritto all'albo "
                              "professionale"));
        // DescrAlbo2 follows "in data" but is an ordinary edit box, so it takes free text and not
        // only a date.
        b.line()->add({b.edit("DescrAlbo"),
                       b.pair(QStringLiteral(", della provincia di"), b.edit("CittaAlbo")),
                       b.pair(QStringLiteral("n."), b.edit("NumeroAlbo", 10)),
                       b.pair(QStringLiteral("in data "), b.edit("DescrAlbo2", 12)),
                       form::label(QStringLiteral(", con studio professionale in"))});
    } else {
        b.line()->add({b.pair(QStringLiteral("Il sottoscritto"), b.edit("Sottoscritto")),
                       form::label(QStringLiteral("che ricopre da almeno cinque anni il ruolo di "
                                                  "responsabile tecnico di una impresa "
                                                  "abilitata"))});
        b.text(QStringLiteral("operante nel settore impiantistico a cui si riferisce la presente "
                              "dichiarazione, ed è attualmente il responsabile tecnico "
                              "dell'impresa installatrice"));
        b.line()->add({b.pair(b.edit("RagioneSociale"),
                              QStringLiteral(", operante nel settore Elettrico, con sede in"))});
    }
    // Shared by both variants: the address completes the sentence left open above, either "con
    // studio professionale in" or "con sede in". A change to either ending must still read on into
    // this line.
    b.line()->add({b.edit("IndirizzoSede"),
                   b.pair(QStringLiteral(", comune di"), b.edit("ComuneSede")),
                   b.pair(QStringLiteral(", telefono"), b.edit("TelefonoSede", 14)),
                   b.pair(QStringLiteral(", partita IVA"), b.edit("PartitaIVA", 16))});
    // Only a firm has these two registrations. The city and number boxes don't depend on the check
    // box before them: they can be filled in while it is clear.
    if (!perito) {
        b.line()->add({b.check("CIAA", QStringLiteral("iscritta nel registro delle imprese "
                                                      "(d.P.R. 7/12/1995, n. 581) della Camera "
                                                      "C.I.A.A. di")),
                       b.edit("CittaCIAA"),
                       b.pair(QStringLiteral("n. "), b.edit("NumeroCIAA", 12))});
        b.line()->add({b.check("Albo", QStringLiteral("iscritta all'albo Provinciale delle "
                                                      "imprese artigiane (I. 8/8/1985, n. 443) "
                                                      "di")),
                       b.edit("CittaAlbo"),
                       b.pair(QStringLiteral("n. "), b.edit("NumeroAlbo", 12))});
    }
}

// The plant, the premises and who asked for the declaration.
void plant(Builder &b)
{
    // The four kinds of work are separate fields with plain check boxes, so ticking one doesn't
    // clear the others and several can be set together.
    b.line()->add({form::label(QStringLiteral("in esito a sopralluogo ed accertamenti "
                                              "dell'impianto (descrizione schematica) elettrico "
                                              "inteso come:")),
                   b.check("NuovoImpianto", QStringLiteral("intero impianto")),
                   b.check("Trasformazione", QStringLiteral("trasformazione")),
                   b.check("Ampliamento", QStringLiteral("ampliamento")),
                   b.check("Manutenzione", QStringLiteral("manutenzione straordinaria"))});
    // The province needs three parts in one group, because pair() holds only two. Without the
    // grouping the closing bracket could wrap onto a line of its own.
    b.line()->add(
        {b.pair(QStringLiteral("installato nei locali siti nel comune di"), b.edit("Comune")),
         form::together({form::label(QStringLiteral("(prov.")), b.edit("Provincia", 4),
                         form::label(QStringLiteral(")"))}),
         b.pair(QStringLiteral("indirizzo"), b.edit("Indirizzo")),
         b.pair(QStringLiteral("n."), b.edit("Numero", 6))});
    // The owner's name and address is the longest value of the form: its
    // line gives it the whole width.
    b.line()->add({form::label(QStringLiteral("di proprietà di (nome, cognome o ragione sociale "
                                              "e indirizzo)")),
                   b.edit("Committente")});
    b.line()->add({form::label(QStringLiteral("in edificio adibito ad uso: ")),
                   b.check("Industriale", QStringLiteral("Industraile")),
                   b.check("Civile", QStringLiteral("Civile")),
                   b.check("Commercio", QStringLiteral("Commercio")),
                   b.check("AltriUsi", QStringLiteral("Altri usi"))});
    b.line()->add(
        {b.pair(QStringLiteral("a seguito della richiesta di :"), b.edit("Proprietario"))});
}

// What is declared, the attachments and what is declined.
void declaration(Builder &b)
{
    b.heading(QStringLiteral("DICHIARA"));
    // The sentence runs on into the next text() call, which makes a separate paragraph. Wording
    // changed in one has to be read together with the other.
    b.text(QStringLiteral("Sotto la propria pesonale responsabilità, la rispondenza dell'impianto "
                          "secondo quanto previsto dall'art. 7 del DM 37/08, tenuto conto delle"));
    b.text(QStringLiteral("condizioni di esercizio e degli usi a cui è destinato l'edificio."));
    b.gap();

    b.heading(QStringLiteral("Allegati"));
    // The attachments go straight onto the page and not into a flow line, so each check box has
    // the full width for its long caption.
    b.add(b.wrapCheck("Attestazione",
                      QStringLiteral("dichiarazione di conformità dell'impresa installatrice "
                                     "relativa agli interventi effettuati per adeguare "
                                     "l'impianto")));
    b.add(b.wrapCheck("Relazione",
                      QStringLiteral("relazione tecnica sul complesso dei controlli effettuati "
                                     "per dichiarare la rispondenza dell'impianto")));
    b.gap();

    b.heading(QStringLiteral("DECLINA"));
    b.text(QStringLiteral("ogni responsabilità per sinistri a persone o a cose derivanti da "
                          "manomissione dell'impianto da parte di terzi ovvero da carenze di"));
    b.text(QStringLiteral("manutenzione o riparazione in data successiva a quella di emissione "
                          "della presente dichiarazione."));
}

} // namespace

void buildRispondenzaForm(TEditorPage &page, DataSource *source, RispondenzaVariant variant)
{
    // The variant is reduced to this one flag, which reaches only declarant and the signer's
    // caption; plant and declaration are the same for both.
    const bool perito = variant == RispondenzaVariant::Perito;
    Builder b(page.contentLayout(), source);

    // The form's own title stands where the page's caption would.
    page.heading()->setText(QStringLiteral("DICHIARAZIONE DI RISPONDENZA DELL'IMPIANTO"));
    // Without word wrap the label would ask for the width of the whole title and keep the page
    // from getting narrower.
    page.heading()->setWordWrap(true);
    b.heading(QStringLiteral("ai sensi del decreto 22 gennaio 2008 n. 37, art. 7"));
    b.gap();

    // From here each block is followed by a gap. Nothing clears the layout first, so the form is
    // to be built once per page; a second call would append it again.
    declarant(b, perito);
    b.gap();

    plant(b);
    b.gap();

    declaration(b);
    b.gap();

    // The signer named here must agree with the declarant's branch, since both describe the same
    // person.
    b.signature(perito ? QStringLiteral("Il professionista")
                       : QStringLiteral("Il responsabile tecnico dell'impresa installatrice"));
}

} // namespace vx9
