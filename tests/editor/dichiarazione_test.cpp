/*
 * Checks that the declaration page and its record stay in step both ways: what is typed or clicked
 * must reach the field, and what is stored in the record must appear in the widget. Widgets are
 * looked up by object name, a prefix such as "ed" or "cb" followed by the field name, so plain
 * lists of field names can drive the loops. Two groups of check boxes are exclusive, and
 * parameterised cases click them from different stored states. Other tests cover the captions, the
 * layout at two window sizes and a date typed as digits.
 */
#include "PageChecks.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageDichiarazioneDiConformita.h"
#include "editor/RiferimentoBox.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

using namespace vx9;
using page_checks::key;
using page_checks::type;

namespace {

class Dichiarazione : public FrameFixture
{
protected:
    TPageDichiarazioneDiConformita *dico() const { return frame->PageDichiarazioneDiConformita; }
    MemTable &table() const { return frame->Dati->TDico; }
    Field field(const QString &name) const { return table().field(name); }

    // Looks the widget up by object name and by type T, so a widget with the right name but
    // another class also counts as not found. The failure recorded here does not stop the test: a
    // null pointer is still returned, and callers assert on it before using it.
    template <class T> T *control(const QString &name) const
    {
        T *w = dico()->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Takes the bare field name and adds the prefix: "Art5" finds the widget "cbArt5".
    DataCheckBox *box(const QString &name) const
    {
        return control<DataCheckBox>(QStringLiteral("cb") + name);
    }

    // Changes the record from the program's side, without touching the widget. The edit and post
    // around the assignment complete one whole change, so a widget that shows the value afterwards
    // has followed the record.
    void store(const QString &name, const QVariant &value)
    {
        frame->DSDico.edit();
        field(name).setValue(value);
        frame->DSDico.post();
    }
};

// Every edit box of the form, top to bottom, left to right.
const char *const kEdits[] = {
    "Sottoscritto",   "RagioneSociale", "Settore",       "IndirizzoSede", "NumeroSede",
    "ComuneSede",     "ProvinciaSede",  "TelefonoSede",  "PartitaIVA",    "DescrCIAA",
    "DescrCIAA2",     "CittaCIAA",      "NumeroCIAA",    "DescrAlbo",     "DescrAlbo2",
    "CittaAlbo",      "NumeroAlbo",     "Impianto1",     "Impianto2",     "Committente",
    "Comune",         "Provincia",      "Indirizzo",     "Numero",        "Proprietario",
    "DescrAltriUsi",  "DescrArt5",      "DescrNorme",    "DescrArt6",     "DescrArt7",
    "DescrRelazione", "DescrSchema",    "DescrDichPrec", "Allegato1",     "Allegato2",
    "Responsabile",   "Dichiarante"};

// Runs both directions for one box before going on to the next. The typed text is appended to what
// the box holds, while the stored value replaces it.
TEST_F(Dichiarazione, EveryEditBoxWritesItsFieldAndShowsIt)
{
    for (const char *name : kEdits) {
        const QString f = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        auto *edit = control<DataLineEdit>(QStringLiteral("ed") + f);
        // A fatal assertion leaves the whole test, so one box that cannot be found also ends the
        // loop for the names after it.
        ASSERT_NE(edit, nullptr);
        // A new declaration starts with the firm's usual wording in some boxes.
        const QString before = field(f).asString();
        EXPECT_EQ(edit->text(), before);
        type(edit, QStringLiteral("7b"));
        // With an empty field the result is "7b"; a field that starts as "abc" would become
        // "abc7b". Comparing with the text read beforehand makes the check hold for boxes with and
        // without an initial wording.
        EXPECT_EQ(field(f).asString(), before + QStringLiteral("7b"));
        store(f, QStringLiteral("MI"));
        EXPECT_EQ(edit->text(), QStringLiteral("MI"));
    }
    // Guards the list itself: kEdits has 37 names, so the page must hold 38 line edits with the
    // reference box. An edit box added to the page without a name in the list makes this fail. The
    // cast keeps the comparison between signed numbers.
    EXPECT_EQ(dico()->findChildren<DataLineEdit *>().size(), int(std::size(kEdits)) + 1)
        << "and the reference";
}

struct BoxCase
{
    // Serves twice, as the field of the record and, after "cb", as the object name of the box.
    const char *field;
    // UTF-16 text, so that accented letters such as the one in "funzionalità" are compared as
    // written. An empty caption means that the box itself carries no text.
    const char16_t *caption;
};

// The boxes outside the exclusive groups: each changes only its own field.
const BoxCase kIndependent[] = {
    {"CIAA", u""},
    {"Albo", u""},
    {"Art5", u"Rispettato il progetto redatto ai sensi dell'art. 5 da (2)"},
    {"Norme", u"Seguito la norma tecnica applicabile all'impiego (3) :"},
    {"Art6", u"Installato componenti e materiali adatti al luogo di installazione (art. 5 e 6)"},
    {"Controllo", u"Controllato l'impianto ai fini della sicurezza e funzionalità con esito "
                  u"positivo, avendo eseguito le verifiche richieste dalle norme e dalle "
                  u"disposizioni di legge"},
    {"Art7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
    {"Relazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
    {"Schema", u"Schema di impianto realizzato (6)"},
    {"DichPrec",
     u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti (7)"},
    {"Copia", u"Copia del certificato di riconoscimento dei requisiti tecnico professionali"},
    {"Attestazione", u"Attestazione di conformità per impianto realizzato con materiali o "
                     u"sistemi non normalizzati (8)"},
};

// The first loop leaves its boxes checked on purpose, because the second part needs them checked
// at the same time to show that none of them switches another off.
TEST_F(Dichiarazione, OtherCheckBoxesAreIndependent)
{
    for (const BoxCase &c : kIndependent) {
        const QString f = QString::fromLatin1(c.field);
        SCOPED_TRACE(c.field);
        DataCheckBox *b = box(f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf16(c.caption));
        // The click has to turn the field on, so the box must start unchecked in a new
        // declaration.
        b->click();
        EXPECT_TRUE(field(f).asBoolean());
        store(f, false);
        EXPECT_FALSE(b->isChecked());
        // The stored false has just unchecked the box, so this second click checks it again for
        // the test of the whole set below.
        b->click();
    }
    // All of them checked together, and a click clears one alone.
    for (const BoxCase &c : kIndependent)
        EXPECT_TRUE(field(QString::fromLatin1(c.field)).asBoolean()) << c.field;
    // Art6 was checked, so one click turns it off. Art5 is read as a witness that a neighbouring
    // box keeps its value.
    box(QStringLiteral("Art6"))->click();
    EXPECT_FALSE(field(QStringLiteral("Art6")).asBoolean());
    EXPECT_TRUE(field(QStringLiteral("Art5")).asBoolean());
}

TEST_F(Dichiarazione, PowerDropDownTakesItsItemsOrTypedText)
{
    auto *combo = control<DataComboBox>(QStringLiteral("cmbDescrAltro"));
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The first item is empty, which lets the user choose no power at all. The order counts too,
    // since the comparison is between whole lists.
    EXPECT_EQ(items,
              QStringList({QString(), QStringLiteral("PkW <= 6kW"), QStringLiteral("PkW > 6kW")}));
    ASSERT_TRUE(combo->isEditable());
    // The field is expected to hold just the typed text, so the box must start empty. The text
    // matches none of the items and must be stored as it is, not replaced by the nearest one.
    type(combo->lineEdit(), QStringLiteral("PkW 10kW"));
    EXPECT_EQ(field(QStringLiteral("DescrAltro")).asString(), QStringLiteral("PkW 10kW"));
    store(QStringLiteral("DescrAltro"), items[2]);
    EXPECT_EQ(combo->currentText(), items[2]);
}

TEST_F(Dichiarazione, DateIsTypedOrShown)
{
    auto *data = control<DataDateEdit>(QStringLiteral("edData"));
    ASSERT_NE(data, nullptr);
    // Sets the date through the widget's own call, so this covers the link between widget and
    // field only; digits typed on the keyboard have their own test at the end.
    data->setDate(QDate(2024, 3, 15));
    EXPECT_EQ(field(QStringLiteral("Data")).asDate(), QDate(2024, 3, 15));
    store(QStringLiteral("Data"), QDate(2023, 12, 1));
    EXPECT_EQ(data->date(), QDate(2023, 12, 1));
}

// Counts exact texts, so a caption that is lost, doubled or reworded fails. Spaces count as well:
// "(prov. " for the seat and "(prov." for the premises are two different entries, each found once.
TEST_F(Dichiarazione, FormTextsAreThereOnce)
{
    const QStringList texts = page_checks::captions(dico());
    const char16_t *const expected[] = {
        u"DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA DELL'ARTE",
        u"(DM 22/01/2008 n. 37)",
        u"titolare o legale rappresentante dell'impresa (ragione sociale)",
        u"Operante nel settore",
        u"Con sede in",
        u"comune",
        u"(prov. ",
        u") tel. ",
        u"part. IVA n.",
        u", esecutrice dell'impianto (descrizione schematica)",
        u"Inteso come:",
        u"Nota - Per gli impianti a gas specificare il tipo di gas distribuito: canalizzato "
        u"della 1° - 2° - 3° famiglia; GPL da recipienti mobili; GPL da serbatoio fisso. Per "
        u"gli impianti elettrici specificare la potenza massima impegnabile.",
        u"Commissionato da",
        u"installato nei locali siti nel comune di",
        u"(prov.",
        u")",
        u"di proprietà di (nome, cognome o ragione sociale",
        u"e indirizzo)",
        u"in edificio adibito ad uso: ",
        u"DICHIARA",
        u"Sotto la propria responsabilità che l'impianto è stato realizzato in modo conforme "
        u"alla regola dell'arte, secondo quanto previsto dall'art. 6,",
        u"tenuto conto delle condizioni di esercizio e degli usi a cui è destinato l'edificio, "
        u"avendo in particolare:",
        u"Allegati obbligatori",
        u"Allegati facoltativi",
        u"(1)",
        u"(2)",
        u"DECLINA",
        u"ogni responsabilità per sinistri a persone o a cose derivanti da manomissione "
        u"dell'impianto da parte di terzi ovvero da carenze di",
        u"manutenzione o riparazione.",
        u"Data",
        u"Il responsabile tecnico",
        u"Il dichiarante",
        u"AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. "
        u"8 (10)",
        u"Committente dei lavori cui si riferisce la presente dichiarazione di conformità "
        u"dichiara di aver ricevuto le copie di sua competenza corredate",
        u"di tutti gli allegati obbligatori in essa indicati.",
        u"Firma per ricevuta",
        u"Copia per",
        u"(Riferimento)",
    };
    for (const char16_t *t : expected)
        EXPECT_EQ(texts.count(QString::fromUtf16(t)), 1) << QString::fromUtf16(t).toStdString();
    // Once at the firm, once in the customer's notice.
    EXPECT_EQ(texts.count(QStringLiteral("Il sottoscritto")), 2);
    // The numbers of the seat, of the two registers and of the premises.
    EXPECT_EQ(texts.count(QStringLiteral("n.")), 4);
}

TEST_F(Dichiarazione, RiferimentoEditsTheCover)
{
    // The reference box sits on this page but is bound to the cover's record. Typing here must
    // therefore change TFrontespizio and leave TDico without a record.
    type(dico()->riferimento->edit(), QStringLiteral("Rif. 12"));
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Riferimento")).asString(),
              QStringLiteral("Rif. 12"));
    EXPECT_TRUE(table().isEmpty()) << "the declaration is not touched";
}

TEST_F(Dichiarazione, NothingCutOrOverlappingAtTheWindowSizes)
{
    // The cover's field for this document is set before the page is selected. The assertion then
    // stops the test if the page did not become the current one, because measurements of a page
    // that is not shown would prove nothing.
    typeIntoCover("DichiarazioneDiConformita", true);
    frame->AdvOfficePager1->setCurrentWidget(dico());
    ASSERT_EQ(frame->AdvOfficePager1->currentWidget(), dico());
    for (const QSize size : {QSize(1045, 580), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        page_checks::expectLaidOut(frame, dico(), size);
    }
}

// ------------------------------------------------------------ exclusive groups

struct GroupCase
{
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char *name;
    bool uso; // the use group, else the intervention group
    // Fields set to true before the click. It may be empty, or hold several names, a state that
    // clicks alone could not produce but a stored record can.
    QStringList checkedBefore;
    const char *clicked;
};

class ExclusiveGroup : public Dichiarazione, public ::testing::WithParamInterface<GroupCase>
{
};

// Starts from a stored state, makes one click and then reads both the fields and the boxes, since
// either could be right while the other is not.
TEST_P(ExclusiveGroup, LeavesExactlyTheClickedBoxChecked)
{
    const GroupCase &c = GetParam();
    // The flag selects the group under test, and the remaining one becomes the control. With uso
    // true, group is the list of uses and other is the list of interventions.
    const QList<DataCheckBox *> &group = c.uso ? dico()->uso() : dico()->intervento();
    const QList<DataCheckBox *> &other = c.uso ? dico()->intervento() : dico()->uso();
    // The fields are written straight into the record within a single edit, so no click handler
    // runs and two boxes of one group can be true together.
    frame->DSDico.edit();
    for (const QString &f : c.checkedBefore)
        field(f).setBoolean(true);
    // Gives the control group a checked box, so that a handler clearing too much would be noticed.
    other.first()->link()->write(true);
    frame->DSDico.post();

    // QCheckBox::clicked is emitted for click() but not for setChecked(), so the counter tells the
    // user's click from changes the handler makes. Connecting after the record is prepared leaves
    // the setup out of the count.
    int clicks = 0;
    for (DataCheckBox *b : group + other)
        QObject::connect(b, &QCheckBox::clicked, b, [&clicks] { ++clicks; });
    DataCheckBox *clicked = box(QString::fromLatin1(c.clicked));
    ASSERT_NE(clicked, nullptr);
    clicked->click();

    for (DataCheckBox *b : group) {
        // The expected state depends only on which box was clicked, not on what was checked
        // before. In "CivileAgainStaysChecked" the click itself would turn Civile off, and the
        // rule must turn it back on, so a group with a choice cannot become empty by clicking.
        const bool want = b == clicked;
        EXPECT_EQ(field(b->link()->fieldName()).asBoolean(), want) << b->objectName().toStdString();
        EXPECT_EQ(b->isChecked(), want) << b->objectName().toStdString();
    }
    EXPECT_TRUE(field(other.first()->link()->fieldName()).asBoolean()) << "other group untouched";
    EXPECT_EQ(clicks, 1) << "the handler's own toggles are no clicks";
    // The click opens the record for editing and does not post it; the change is still pending
    // here.
    EXPECT_TRUE(table().isEditing());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Covers a mark that moves, a click on the box already checked, an empty group and several marks
// at once. In the last case Commercio and Civile are both true, Civile is clicked, and only Civile
// may remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExclusiveGroup,
    ::testing::Values(
        GroupCase{"CivileOverIndustriale", true, {"Industriale"}, "Civile"},
        GroupCase{"CivileAgainStaysChecked", true, {"Civile"}, "Civile"},
        GroupCase{"FirstUseOnEmptyGroup", true, {}, "AltriUsi"},
        GroupCase{"InterventionMarkMoves", false, {"NuovoImpianto"}, "Manutenzione"},
        GroupCase{"AltroAgainStaysChecked", false, {"Altro"}, "Altro"},
        GroupCase{
            "SeveralFromAFileCollapse", false, {"NuovoImpianto", "Ampliamento"}, "Trasformazione"},
        GroupCase{"SeveralIncludingTheClicked", true, {"Commercio", "Civile"}, "Civile"}),
    [](const auto &info) { return std::string(info.param.name); });

// Joins caption and field as "Altro (1)=Altro", so one comparison checks the text, the binding and
// the order. The order is also relied on above, where first() picks the box of the control group.
TEST_F(Dichiarazione, GroupsInTheFormsOrderWithTheirCaptions)
{
    QStringList intervento, uso;
    for (const DataCheckBox *b : dico()->intervento())
        intervento << b->text() + u'=' + b->link()->fieldName();
    for (const DataCheckBox *b : dico()->uso())
        uso << b->text() + u'=' + b->link()->fieldName();
    EXPECT_EQ(intervento,
              QStringList({"Nuovo Impianto=NuovoImpianto", "Trasformazione=Trasformazione",
                           "Ampliamento=Ampliamento", "Manutenzione straordinaria=Manutenzione",
                           "Altro (1)=Altro"}));
    EXPECT_EQ(uso, QStringList({"Industriale=Industriale", "Civile=Civile", "Commercio=Commercio",
                                "Altri usi=AltriUsi"}));
}

TEST_F(Dichiarazione, HandlerCalledDirectlyAppliesTheSameRule)
{
    store(QStringLiteral("Industriale"), true);
    DataCheckBox *civile = box(QStringLiteral("Civile"));
    // No click comes before this call, so Civile is still unchecked when the handler runs. The
    // handler must check it and clear Industriale by itself, without counting on the toggle that a
    // real click makes.
    dico()->DBAdvOfficeCheckBox14Click(civile);
    EXPECT_FALSE(field(QStringLiteral("Industriale")).asBoolean());
    EXPECT_TRUE(field(QStringLiteral("Civile")).asBoolean());
    // A box of the other group is no member: nothing changes.
    dico()->DBAdvOfficeCheckBox9Click(civile);
    // The handler of the interventions received a box from the uses. Had it treated it as a
    // member, it could have changed Civile or the marks of its own group.
    EXPECT_TRUE(field(QStringLiteral("Civile")).asBoolean());
}

} // namespace

// The date typed as digits, with the check's window open: taken as typed; a
// wrong one is said once, however often the check runs again or Enter is
// pressed, and waits in the box for correction.
TEST_F(Dichiarazione, DateTypedAsDigitsWithTheCheckOpen)
{
    auto *data = control<DataDateEdit>(QStringLiteral("edData"));
    ASSERT_NE(data, nullptr);
    // Opens the check before anything is typed, so that the date is entered while its window is
    // there.
    frame->FileControllaExecute();
    QLineEdit *box = data->lineEdit();
    // Selects the present text so that the digits replace it; otherwise they would be inserted
    // into the date already shown.
    box->selectAll();
    type(box, QStringLiteral("21062025"));
    // Return makes the box take the text: "21062025" is read as day 21, month 06, year 2025, and
    // then shown again with slashes.
    key(box, Qt::Key_Return);
    EXPECT_EQ(field(QStringLiteral("Data")).asDate(), QDate(2025, 6, 21));
    EXPECT_EQ(box->text(), QStringLiteral("21/06/2025"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << qPrintable(dialogs.errors.join(u'|'));

    box->selectAll();
    type(box, QStringLiteral("99062025"));
    key(box, Qt::Key_Return);
    // The second Return and the new run of the check both meet the same wrong text. The error list
    // must still hold one message, so a text already reported is not reported again.
    key(box, Qt::Key_Return);
    frame->FileControllaExecute();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'99062025' non è una data valida.")});
    EXPECT_EQ(box->text(), QStringLiteral("99062025"));
    // The wrong text stays selected as a whole, so the next key typed replaces it.
    EXPECT_EQ(box->selectedText(), QStringLiteral("99062025"));
    // Day 99 does not exist, so the field keeps the last valid date instead of being emptied.
    EXPECT_EQ(field(QStringLiteral("Data")).asDate(), QDate(2025, 6, 21));
}
