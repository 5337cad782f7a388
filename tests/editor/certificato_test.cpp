/*
 * Works the editors on a certificate's card as a user would and checks the table behind them, then
 * sets the table and checks what the editors show. Certificates are created through the page's
 * navigator, and posting one loads the text of the template for its kind. Tests that expect a post
 * to succeed therefore write stub templates first, while one leaves them out to see the error.
 * `rowCases()` holds the expected rows: one test walks through them all, another just through the
 * drop-downs. The helpers look at card 0, so these tests keep to a single certificate.
 */
#include "PageInput.h"

#include "editor/PageCertificato.h"
#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"
#include "widgets/DataNavigator.h"

#include "document/LacuneCertificato.h"
#include "rtf/RtfReader.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

using namespace vx9;
using namespace page_input;

namespace {

// The first three stand in the order of the kinds used below: kind 0 loads the 32 text, kind 1 the
// 125 text and kind 2 the ANS text.
const char *const kTemplates[] = {
    "Quadro_fino_32.rtf",        "Quadro_fino_125.rtf",          "Quadro_ANS.rtf",
    "Quadro_potenza.rtf",        "Quadro_distribuzione_DBO.rtf", "Quadro_cantiere_fisso.rtf",
    "Quadro_cantiere_mobile.rtf"};

class CertificatoPage : public FrameFixture
{
protected:
    // The installed certificate templates, each with its own text.
    void installTemplates()
    {
        // Each stub contains its own file name, so the text found in a certificate tells which
        // template was loaded.
        for (const char *name : kTemplates)
            writeFile(path(QString::fromLatin1(name)), QByteArray("{\\rtf1 ") + name + "}");
    }

    TPageCertificato *page() const { return frame->PageCertificato; }
    DataCardView *cards() const { return page()->CardQuadri; }
    MemTable &quadri() { return frame->Dati->TQuadri; }
    Field field(const QString &name) { return quadri().field(name); }
    template <class W> W *editor(int row) const
    {
        // Gives null when the row's editor is of another class than the one asked for, so W must
        // match the row's kind.
        return qobject_cast<W *>(cards()->editor(0, row));
    }
    // Presses the navigator's button instead of appending to the table, so that the values a new
    // certificate starts with are set the way a user gets them.
    void appendCertificate() { page()->NavigatorQuadri->trigger(DataNavigator::Append); }
};

// Selects the gesture used on the editor and the check that follows it.
enum class Kind { Radio, Text, Combo, Check, Date };

struct RowCase
{
    // Index of the editor on the card, used also as the position of its caption among the card's
    // labels.
    int row;
    const char *caption; // shown beside the editor
    Kind kind;
    const char *field;
    // Compared in this order. A drop-down needs at least two items, because the test chooses the
    // second; the other kinds leave the list empty.
    QStringList items; // drop-downs
};

const QList<RowCase> &rowCases()
{
    static const QList<RowCase> rows{
        {TPageCertificato::RowTipoQuadro, "Tipo di quadro", Kind::Radio, "TipoQuadro", {}},
        {TPageCertificato::RowNumeroIdentificazione,
         "Numero Identificazione",
         Kind::Text,
         "NumeroIdentificazione",
         {}},
        {TPageCertificato::RowDescrizione, "Descrizione", Kind::Text, "Descrizione", {}},
        {TPageCertificato::RowTensioneNominale,
         "Tensione Nominale",
         Kind::Combo,
         "TensioneNominale",
         {"400V", "230V"}},
        {TPageCertificato::RowCorrenteNominale,
         "Corrente Nominale",
         Kind::Combo,
         "CorrenteNominale",
         {"16A", "20A", "25A", "32A"}},
        {TPageCertificato::RowNoDispEle,
         "non contiene dispositivi elettronici",
         Kind::Check,
         "NoDispEle",
         {}},
        {TPageCertificato::RowNaturaDellaCorrente,
         "Natura della corrente",
         Kind::Combo,
         "NaturaDellaCorrente",
         {"a.c.", "d.c."}},
        {TPageCertificato::RowFrequenza, "Frequenza", Kind::Combo, "Frequenza", {"50Hz", "60Hz"}},
        {TPageCertificato::RowDispEleEMC,
         "dispositivi elettronici conformi EMC",
         Kind::Check,
         "DispEleEMC",
         {}},
        {TPageCertificato::RowCircuitoIngresso,
         "Circuito ingresso",
         Kind::Combo,
         "CircuitoIngresso",
         {"monofase", "trifase"}},
        {TPageCertificato::RowGradoDiProtezione,
         "Grado di protezione",
         Kind::Combo,
         "GradoDiProtezione",
         {"IP20", "IP31", "IP40", "IP44", "IP54", "IP55", "IP65", "IP66", "IP67"}},
        {TPageCertificato::RowData, "Data", Kind::Date, "Data", {}},
    };
    return rows;
}

// Each editor class has its own link(), so the classes are tried one after another. A row with a
// new class of editor needs a branch here, or its test stops on the null.
FieldLink *linkOf(QWidget *w)
{
    if (auto *e = qobject_cast<DataLineEdit *>(w))
        return e->link();
    if (auto *e = qobject_cast<DataComboBox *>(w))
        return e->link();
    if (auto *e = qobject_cast<DataCheckBox *>(w))
        return e->link();
    if (auto *e = qobject_cast<DataRadioGroup *>(w))
        return e->link();
    if (auto *e = qobject_cast<DataDateEdit *>(w))
        return e->link();
    return nullptr;
}

TEST_F(CertificatoPage, CardsHaveTheRowsInOrderEachEditingItsField)
{
    installTemplates();
    appendCertificate();
    ASSERT_EQ(cards()->cardCount(), 1);
    QStringList captions;
    // Takes the labels in the order the card holds them. The comparison by row number below relies
    // on one label for each row, in row order.
    for (const QLabel *l : cards()->card(0)->findChildren<QLabel *>())
        captions << l->text();

    for (const RowCase &c : rowCases()) {
        SCOPED_TRACE(c.field);
        QWidget *w = cards()->editor(0, c.row);
        ASSERT_NE(w, nullptr);
        FieldLink *link = linkOf(w);
        ASSERT_NE(link, nullptr);
        // Checks the binding before using it, so that a row tied to another field is reported by
        // name and not as a wrong value.
        EXPECT_EQ(link->fieldName(), QString::fromLatin1(c.field));
        EXPECT_EQ(captions.at(c.row), QString::fromUtf8(c.caption));
        const QString name = QString::fromLatin1(c.field);

        switch (c.kind) {
        case Kind::Text:
            type(w, QStringLiteral("Q7"));
            EXPECT_EQ(field(name).asString(), QStringLiteral("Q7"));
            break;
        case Kind::Combo: {
            auto *combo = qobject_cast<DataComboBox *>(w);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            EXPECT_EQ(items, c.items);
            combo->setCurrentIndex(1);
            // Setting the index from code does not emit activated(), which Qt keeps for choices
            // made by the user, so the test emits it. Item 1 of the nominal voltage, for example,
            // must store "230V".
            Q_EMIT combo->activated(1);
            EXPECT_EQ(field(name).asString(), c.items[1]);
            break;
        }
        case Kind::Check:
            qobject_cast<DataCheckBox *>(w)->click();
            EXPECT_TRUE(field(name).asBoolean());
            break;
        case Kind::Radio:
            // Button 4 must store the number 4: the field holds the position of the button, not
            // its text.
            qobject_cast<DataRadioGroup *>(w)->button(4)->click();
            EXPECT_EQ(field(name).asLargeInt(), 4);
            break;
        case Kind::Date:
            // A fixed past date, different from today's date that a new certificate starts with,
            // so the change can be seen.
            qobject_cast<DataDateEdit *>(w)->setDate(QDate(2023, 5, 2));
            EXPECT_EQ(field(name).asDate(), QDate(2023, 5, 2));
            break;
        }
        // Stores the record after each row, so that the next editor has to open it for editing by
        // itself. The kind is changed to 4 in the first row, so from then on the posts need the
        // template of that kind.
        frame->DSQuadri.post();
    }
    // A template that could not be loaded would have left its message here.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(CertificatoPage, EditorsShowWhatTheTableHolds)
{
    installTemplates();
    appendCertificate();
    field(QStringLiteral("NumeroIdentificazione")).setString(QStringLiteral("QE-1"));
    // Not among the items of the drop-down, which end at IP67: a stored value must be shown even
    // when the list does not offer it.
    field(QStringLiteral("GradoDiProtezione")).setString(QStringLiteral("IP68"));
    field(QStringLiteral("NoDispEle")).setBoolean(true);
    field(QStringLiteral("TipoQuadro")).setInteger(5);
    frame->DSQuadri.post();
    EXPECT_EQ(editor<DataLineEdit>(TPageCertificato::RowNumeroIdentificazione)->text(),
              QStringLiteral("QE-1"));
    EXPECT_EQ(editor<DataComboBox>(TPageCertificato::RowGradoDiProtezione)->currentText(),
              QStringLiteral("IP68"));
    EXPECT_TRUE(editor<DataCheckBox>(TPageCertificato::RowNoDispEle)->isChecked());
    EXPECT_EQ(editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro)->value(), 5);
}

TEST_F(CertificatoPage, NewCertificateFromTheNavigatorIsKindZeroOfToday)
{
    appendCertificate();
    // The record is read while still open. Nothing is posted here, so no template has to be
    // installed.
    EXPECT_EQ(field(QStringLiteral("TipoQuadro")).asLargeInt(), 0);
    EXPECT_EQ(field(QStringLiteral("Data")).asDate(), QDate::currentDate());
    EXPECT_TRUE(editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro)->button(0)->isChecked());
    EXPECT_EQ(editor<DataDateEdit>(TPageCertificato::RowData)->date(), QDate::currentDate());
}

TEST_F(CertificatoPage, EmptyKindShowsAsTheFirst)
{
    appendCertificate();
    // Makes the field null, which is not the same as the 0 that a new certificate gets.
    field(QStringLiteral("TipoQuadro")).clear();
    auto *radio = editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro);
    EXPECT_EQ(radio->value(), 0);
    EXPECT_TRUE(radio->button(0)->isChecked());
    EXPECT_TRUE(field(QStringLiteral("TipoQuadro")).isNull()) << "showing writes nothing";
}

TEST_F(CertificatoPage, ChoosingQuadroAnsPostsKindTwoWithItsTitle)
{
    installTemplates();
    appendCertificate();
    auto *radio = editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro);
    // Makes sure that button 2 is the ANS one before the rest of the test relies on its number.
    ASSERT_EQ(radio->button(2)->text(), QStringLiteral("Quadro ANS"));
    radio->button(2)->click();

    EXPECT_FALSE(quadri().isEditing()) << "posted at once";
    // Still one record: choosing the kind changed the certificate in hand and did not add another.
    EXPECT_EQ(quadri().recordCount(), 1);
    EXPECT_EQ(field(QStringLiteral("TipoQuadro")).asLargeInt(), 2);
    EXPECT_EQ(field(QStringLiteral("DescrizioneQuadro")).asString(),
              QStringLiteral("CERTIFICATO DI CONFORMITA' QUADRO ANS"));
    // The stub's own name in the text proves that the template followed the new kind, not the kind
    // 0 the certificate started with.
    EXPECT_EQ(field(QStringLiteral("Norme")).asString(), QStringLiteral("{\\rtf1 Quadro_ANS.rtf}"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(CertificatoPage, DropDownsAcceptTypedText)
{
    installTemplates();
    appendCertificate();
    for (const RowCase &c : rowCases()) {
        if (c.kind != Kind::Combo)
            continue;
        SCOPED_TRACE(c.field);
        auto *combo = editor<DataComboBox>(c.row);
        ASSERT_TRUE(combo->isEditable());
        combo->lineEdit()->clear();
        // X9 is in none of the lists. The line is emptied first, so that the result is exactly
        // what was typed.
        enter(combo->lineEdit(), QStringLiteral("X9"));
        EXPECT_EQ(field(QString::fromLatin1(c.field)).asString(), QStringLiteral("X9"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("X9"));
    }
}

TEST_F(CertificatoPage, MissingTemplateReachesTheErrorBoxAndTheTypingStays)
{
    // No templates are installed, so the post below looks for the text of kind 0 and cannot find
    // it.
    appendCertificate();
    auto *numero = editor<DataLineEdit>(TPageCertificato::RowNumeroIdentificazione);
    type(numero, QStringLiteral("Q1"));
    page()->NavigatorQuadri->trigger(DataNavigator::Post);

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Quadro_fino_32.rtf")))
        << dialogs.errors[0].toStdString();
    // The failed post leaves the record open, with the number in both the field and the box, so
    // the user can try again without retyping.
    EXPECT_TRUE(quadri().isEditing());
    EXPECT_EQ(field(QStringLiteral("NumeroIdentificazione")).asString(), QStringLiteral("Q1"));
    EXPECT_EQ(numero->text(), QStringLiteral("Q1"));
}

// The spaces a template leaves are filled on the card, one box each, and
// what is typed there is what the certificate prints.
TEST_F(CertificatoPage, TheSpacesOfTheTextAreFilledInTheirBoxesAndStay)
{
    installTemplates();
    // Must come after installTemplates(), which would otherwise overwrite it. Each of the two runs
    // of eight dots is a space to fill.
    writeFile(path(QStringLiteral("Quadro_fino_125.rtf")),
              "{\\rtf1\\ansi potenza dissipata (Ptot = ........ W; Pinv = ........ W).\\par}");
    appendCertificate();
    // Asks for visibility relative to the page, because isVisible() would be false for any widget
    // in a window not yet shown.
    EXPECT_FALSE(page()->gbLacune->isVisibleTo(page())) << "the 32A text has no spaces";
    editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro)->button(1)->click();
    ASSERT_TRUE(page()->gbLacune->isVisibleTo(page()));
    ASSERT_EQ(page()->Lacune.size(), 2);
    // Finds the caption through the form layout that pairs it with the box. The captions expected
    // below are the words just before each run of dots.
    auto labelOf = [this](QLineEdit *e) {
        auto *form = qobject_cast<QFormLayout *>(page()->gbLacune->layout());
        auto *label = qobject_cast<QLabel *>(form->labelForField(e));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(labelOf(page()->Lacune[0]), QStringLiteral("Ptot ="));
    EXPECT_EQ(labelOf(page()->Lacune[1]), QStringLiteral("Pinv ="));

    page()->Lacune[0]->setFocus();
    enter(page()->Lacune[0], QStringLiteral("120"));
    page()->Lacune[1]->setFocus();
    enter(page()->Lacune[1], QStringLiteral("250"));
    EXPECT_FALSE(quadri().isEditing()) << "each box posts what it holds";

    // Another post, and the same kind chosen again, keep what was written.
    auto *numero = editor<DataLineEdit>(TPageCertificato::RowNumeroIdentificazione);
    enter(numero, QStringLiteral("QG"));
    // Choosing kind 1 again must not load the template afresh, since that would bring back the
    // dots in place of 120 and 250.
    editor<DataRadioGroup>(TPageCertificato::RowTipoQuadro)->button(1)->click();
    const QString norme = field(QStringLiteral("Norme")).asString();
    EXPECT_EQ(LacuneAperte(norme), 0);
    QTextDocument printed;
    // Reads the stored RTF back into a document, so that the words are compared without their
    // markup. Trimming drops the line end that the final \par may leave.
    rtf::ReadRtf(norme.toLatin1(), printed);
    EXPECT_EQ(printed.toPlainText().trimmed(),
              QStringLiteral("potenza dissipata (Ptot = 120 W; Pinv = 250 W)."));
    EXPECT_EQ(page()->Lacune[0]->text(), QStringLiteral("120"));
    EXPECT_EQ(page()->Lacune[1]->text(), QStringLiteral("250"));

    // Emptying a box gives the space its dots back, and the check tells.
    page()->Lacune[1]->setFocus();
    page()->Lacune[1]->selectAll();
    // With the whole text selected, one Backspace empties the box; the Return after it confirms
    // the empty value.
    key(page()->Lacune[1], Qt::Key_Backspace);
    key(page()->Lacune[1], Qt::Key_Return);
    EXPECT_TRUE(
        field(QStringLiteral("Norme")).asString().contains(QStringLiteral("Pinv = ........ W")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(CertificatoPage, NavigatorIsTheCertificatesPreset)
{
    using B = DataNavigator::Button;
    struct ButtonCase
    {
        B button;
        const char *hint;
        bool visible;
    };
    // Insert is hidden but its hint is checked as well. Hints are compared to the letter, so a
    // change of wording on the page must be repeated here.
    const ButtonCase buttons[] = {
        {DataNavigator::First, "Primo", true},     {DataNavigator::Prior, "Precedente", true},
        {DataNavigator::Next, "Prossimo", true},   {DataNavigator::Last, "Ultimo", true},
        {DataNavigator::Append, "Aggingi", true},  {DataNavigator::Insert, "Aggiungi", false},
        {DataNavigator::Delete, "Cancella", true}, {DataNavigator::Edit, "Modifica", true},
        {DataNavigator::Post, "Conferma", true},   {DataNavigator::Cancel, "Annulla", true},
    };
    DataNavigator *nav = page()->NavigatorQuadri;
    for (const ButtonCase &b : buttons) {
        EXPECT_EQ(nav->isButtonVisible(b.button), b.visible) << b.hint;
        EXPECT_EQ(nav->hint(b.button), QString::fromUtf8(b.hint));
    }
    // Refresh is outside the table because just its absence matters, not its hint.
    EXPECT_FALSE(nav->isButtonVisible(DataNavigator::Refresh));
    EXPECT_EQ(cards()->emptyText(), QStringLiteral("<Nessun dato da visualizzare>"));
}

} // namespace
