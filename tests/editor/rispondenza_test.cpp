/*
 * Checks the two pages that edit the one correspondence record, running each test once for either
 * page. Tables of field names and kinds say which controls a page must have; the control's name is
 * derived from the field's, and the lookups start from there. Data is followed both ways, from the
 * control into TRispondenza and from the table back to the control, with DSRispondenza switched
 * between editing and posted in between. The remaining tests cover the independence of the use
 * boxes and the captions that tell the pages apart.
 */
#include "PageInput.h"

#include "editor/PageDichiarazioneDiRispondenza.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

#include <QLabel>
#include <QSet>

using namespace vx9;
using namespace page_input;

namespace {

// Decides both the prefix of the control's name and the widget class the typing test looks for.
enum class Kind { Text, Check, Date };

struct Binding
{
    const char *field;
    Kind kind;
};

// Edit boxes are named "ed" + field, check boxes "cb" + field.
QString nameOf(const QString &field, Kind kind)
{
    // Dates share the "ed" prefix with text, so the field Data is edited by "edData" and
    // Sottoscritto by "edSottoscritto", while Civile gives "cbCivile".
    return (kind == Kind::Check ? QStringLiteral("cb") : QStringLiteral("ed")) + field;
}

// Fields with a control on both pages. A new control needs a line here, or in one of the two
// tables below if just one page has it; otherwise the comparison of names fails.
const Binding kCommon[] = {
    {"Sottoscritto", Kind::Text},    {"IndirizzoSede", Kind::Text},
    {"ComuneSede", Kind::Text},      {"TelefonoSede", Kind::Text},
    {"PartitaIVA", Kind::Text},      {"NuovoImpianto", Kind::Check},
    {"Trasformazione", Kind::Check}, {"Ampliamento", Kind::Check},
    {"Manutenzione", Kind::Check},   {"Comune", Kind::Text},
    {"Provincia", Kind::Text},       {"Indirizzo", Kind::Text},
    {"Numero", Kind::Text},          {"Committente", Kind::Text},
    {"Industriale", Kind::Check},    {"Civile", Kind::Check},
    {"Commercio", Kind::Check},      {"AltriUsi", Kind::Check},
    {"Proprietario", Kind::Text},    {"Attestazione", Kind::Check},
    {"Relazione", Kind::Check},      {"Data", Kind::Date},
    {"Responsabile", Kind::Text},
};
const Binding kPerito[] = {
    {"DescrAlbo", Kind::Text},
    {"CittaAlbo", Kind::Text},
    {"NumeroAlbo", Kind::Text},
    {"DescrAlbo2", Kind::Text},
};
// CittaAlbo and NumeroAlbo are in kPerito as well: the pages have separate controls for them but
// share the table's fields.
const Binding kIng[] = {
    {"RagioneSociale", Kind::Text}, {"CIAA", Kind::Check}, {"CittaCIAA", Kind::Text},
    {"NumeroCIAA", Kind::Text},     {"Albo", Kind::Check}, {"CittaAlbo", Kind::Text},
    {"NumeroAlbo", Kind::Text},
};

struct Variant
{
    const char *name;
    bool perito;
};

class RispondenzaPage : public FrameFixture, public ::testing::WithParamInterface<Variant>
{
protected:
    // Both pages exist in the frame together and use the same control names, so searches have to
    // start at the page and not at the frame.
    QWidget *page() const
    {
        if (GetParam().perito)
            return frame->PageDichiarazioneDiRispondenzaPerito;
        return frame->pageDichiarazioneDiRispondenzaIng;
    }

    QList<Binding> bindings() const
    {
        QList<Binding> all(std::begin(kCommon), std::end(kCommon));
        if (GetParam().perito)
            all.append(QList<Binding>(std::begin(kPerito), std::end(kPerito)));
        else
            all.append(QList<Binding>(std::begin(kIng), std::end(kIng)));
        return all;
    }

    MemTable &rispondenza() { return frame->Dati->TRispondenza; }
    Field field(const char *name) { return rispondenza().field(QString::fromLatin1(name)); }

    template <class W> W *control(const char *field, Kind kind)
    {
        // Null when no child has that name or when it is of another class, hence the null checks
        // in the typing test.
        return page()->findChild<W *>(nameOf(QString::fromLatin1(field), kind));
    }
    DataCheckBox *box(const char *field) { return control<DataCheckBox>(field, Kind::Check); }

    // Boolean fields of a table, by name, as they stand.
    static QMap<QString, bool> flags(MemTable &t)
    {
        QMap<QString, bool> out;
        // With no record stored and none being entered there is no value to read. A record still
        // being inserted does count, even though recordCount() is 0.
        if (t.recordCount() == 0 && !t.isEditing())
            return out;
        for (const FieldDef &d : t.fields())
            if (d.type == FieldType::Boolean)
                out[d.name] = t.field(d.name).asBoolean();
        return out;
    }
};

TEST_P(RispondenzaPage, EveryControlIsNamedAfterItsFieldAndNoneIsMissing)
{
    QSet<QString> found;
    auto collect = [&](FieldLink *link, QObject *control) {
        // A date edit falls under Text here, which is harmless because its prefix is the same.
        const Kind kind = qobject_cast<DataCheckBox *>(control) ? Kind::Check : Kind::Text;
        EXPECT_EQ(control->objectName(), nameOf(link->fieldName(), kind));
        EXPECT_EQ(link->dataSource(), &frame->DSRispondenza) << qPrintable(link->fieldName());
        found << link->fieldName();
    };
    for (auto *e : page()->findChildren<DataLineEdit *>())
        collect(e->link(), e);
    for (auto *e : page()->findChildren<DataCheckBox *>())
        collect(e->link(), e);
    for (auto *e : page()->findChildren<DataDateEdit *>())
        collect(e->link(), e);

    QSet<QString> expected;
    for (const Binding &b : bindings())
        expected << QString::fromLatin1(b.field);
    // Equal sets work in both directions: a control missing from the page and a control missing
    // from the tables above both fail.
    EXPECT_EQ(found, expected);
}

TEST_P(RispondenzaPage, TypingAndClickingWriteTheFieldAndTheTableShowsInTheControl)
{
    const QDate day(2024, 3, 15);
    for (const Binding &b : bindings()) {
        SCOPED_TRACE(b.field);
        switch (b.kind) {
        case Kind::Text: {
            auto *e = control<DataLineEdit>(b.field, b.kind);
            ASSERT_NE(e, nullptr);
            type(e, QStringLiteral("12"));
            EXPECT_EQ(field(b.field).asString(), QStringLiteral("12"));
            // Posting ends the edit that the typing began. The new edit then writes through the
            // table alone, so the "34" in the control can have come from nowhere else.
            frame->DSRispondenza.post();
            frame->DSRispondenza.edit();
            field(b.field).setString(QStringLiteral("34"));
            EXPECT_EQ(e->text(), QStringLiteral("34"));
            break;
        }
        case Kind::Check: {
            DataCheckBox *check = box(b.field);
            ASSERT_NE(check, nullptr);
            // One click gives true because the box starts clear: the frame is new for the test and
            // each field comes up once.
            check->click();
            EXPECT_TRUE(field(b.field).asBoolean());
            frame->DSRispondenza.edit();
            field(b.field).setBoolean(false);
            EXPECT_FALSE(check->isChecked());
            break;
        }
        case Kind::Date: {
            auto *date = control<DataDateEdit>(b.field, b.kind);
            ASSERT_NE(date, nullptr);
            date->setDate(day);
            EXPECT_EQ(field(b.field).asDate(), day);
            frame->DSRispondenza.edit();
            // Another day than the one just set, 16 instead of 15 March, so a control that did not
            // follow the table would be noticed.
            field(b.field).setDate(day.addDays(1));
            EXPECT_EQ(date->date(), day.addDays(1));
            break;
        }
        }
        // Leaves the record posted, so the next control has to open the edit by itself.
        frame->DSRispondenza.post();
    }
}

TEST_P(RispondenzaPage, CivileChangesOnlyItsOwnFieldOfTheCorrespondence)
{
    frame->DSDico.edit();
    // Industriale is set in both tables beforehand. If Civile were exclusive with it, or reached
    // the declaration, one of these values would be cleared.
    frame->Dati->TDico.field(QStringLiteral("Industriale")).setBoolean(true);
    frame->DSDico.post();
    frame->DSRispondenza.edit();
    field("Industriale").setBoolean(true);
    frame->DSRispondenza.post();
    QMap<QString, bool> before = flags(rispondenza());
    const QMap<QString, bool> dico = flags(frame->Dati->TDico);

    box("Civile")->click();
    EXPECT_TRUE(field("Civile").asBoolean());
    // The expected state is the old one with this single flag changed, so any other flag that
    // moved makes the maps differ.
    before[QStringLiteral("Civile")] = true;
    EXPECT_EQ(flags(rispondenza()), before) << "no group: Industriale stays checked";
    EXPECT_EQ(flags(frame->Dati->TDico), dico) << "the declaration's use boxes are untouched";

    box("Civile")->click();
    EXPECT_FALSE(field("Civile").asBoolean()) << "a plain box clears again";
}

TEST_P(RispondenzaPage, CaptionsOfTheVariant)
{
    QStringList texts;
    for (const QLabel *l : page()->findChildren<QLabel *>())
        texts << l->text();
    const QString signer =
        GetParam().perito ? QStringLiteral("Il professionista")
                          : QStringLiteral("Il responsabile tecnico dell'impresa installatrice");
    EXPECT_TRUE(texts.contains(signer));
    EXPECT_TRUE(texts.contains(QStringLiteral("DICHIARAZIONE DI RISPONDENZA DELL'IMPIANTO")));
    // Compared with the variant rather than just expected: the phrase must be on the one page and
    // absent from the other.
    EXPECT_EQ(texts.contains(QStringLiteral(", con studio professionale in")), GetParam().perito);
    EXPECT_EQ(box("Industriale")->text(), QStringLiteral("Industraile"));
    EXPECT_EQ(box("Relazione")->text(),
              QStringLiteral("relazione tecnica sul complesso dei controlli effettuati per "
                             "dichiarare la rispondenza dell'impianto"));
}

// The last argument names the runs after the variant, so a failure ends in /Perito or /Ing instead
// of a number.
INSTANTIATE_TEST_SUITE_P(Pages, RispondenzaPage,
                         ::testing::Values(Variant{"Perito", true}, Variant{"Ing", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
