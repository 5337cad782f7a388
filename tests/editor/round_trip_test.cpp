// A declaration typed into every control of the single-record pages, saved,
// and opened into a new frame, comes back with every field as typed.

#include "FrameFixture.h"
#include "PageInput.h"

#include "editor/GuardedTabWidget.h"
#include "editor/TFrameDico.h"
#include "memtable/MemTable.h"
#include "support/TableSnapshot.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

#include <QDate>
#include <QLineEdit>
#include <QSet>

using namespace vx9;

namespace {

using test::snapshot;

class RoundTrip : public FrameFixture
{
protected:
    // Every bound control of the record pages gets a value of its own; the
    // fields reached, by table.
    QSet<QString> typeEverywhere()
    {
        QSet<QString> reached;
        // One counter runs through all four loops, so that values mixed up between two fields show
        // as a difference.
        int n = 0;
        for (DataLineEdit *edit : frame->findChildren<DataLineEdit *>()) {
            // A box without a field definition has nowhere to store its text, and one of another
            // value class would not take "v1" as input. Both are left out of the set returned.
            const FieldDef *def = edit->link()->def();
            if (edit->isReadOnly() || !def || valueClass(def->type) != ValueClass::Text)
                continue;
            // The selection makes the typed text replace what the box holds instead of being added
            // to it.
            edit->selectAll();
            // Cut to the field's length, because the file can give back just what the field holds:
            // in a field of size 2 the twelfth value, "v12", becomes "v1".
            page_input::enter(edit, QStringLiteral("v%1").arg(++n).left(def->size));
            // Recorded as table, dot, field, the form in which the test looks the names up.
            reached << edit->link()->table()->name() + u'.' + def->name;
        }
        for (DataMemo *memo : frame->findChildren<DataMemo *>()) {
            if (memo->isReadOnly())
                continue;
            memo->setFocus();
            memo->selectAll();
            page_input::type(memo, QStringLiteral("testo %1").arg(++n));
            reached << memo->link()->table()->name() + u'.' + memo->link()->fieldName();
        }
        for (DataCheckBox *box : frame->findChildren<DataCheckBox *>()) {
            box->click();
            reached << box->link()->table()->name() + u'.' + box->link()->fieldName();
        }
        for (DataDateEdit *date : frame->findChildren<DataDateEdit *>()) {
            // Days counted on from 1 January 2026, so with n at 40 the date is 10 February.
            date->setDate(QDate(2026, 1, 1).addDays(++n));
            reached << date->link()->table()->name() + u'.' + date->link()->fieldName();
        }
        return reached;
    }
};

} // namespace

TEST_F(RoundTrip, EveryTypedFieldComesBackFromTheFile)
{
    // The cover asks for both declarations of correspondence: their pages
    // are shown and edit the one correspondence record.
    frame->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaPerito), true);
    frame->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaIng), true);

    // Both correspondence pages write to one record, so a field with a control on each keeps the
    // later value. The comparison below is therefore between tables, not with the texts typed.
    const QSet<QString> reached = typeEverywhere();
    // A sample across the tables and the kinds of control. Without it a search that found no
    // controls would type nothing and the test could still pass.
    for (const char *field :
         {"TFrontespizio.Committente", "TFrontespizio.Riferimento4", "TDico.Sottoscritto",
          "TDico.NumeroAlbo", "TDico.Dichiarante", "TRispondenza.DescrAlbo",
          "TRispondenza.RagioneSociale", "TDico.Civile", "TMateriale.IMQ", "TFrontespizio.Altro",
          "TMateriale.Documentazione", "TDico.Data", "TRispondenza.Data"})
        EXPECT_TRUE(reached.contains(QLatin1String(field))) << field << " has no control";

    // Text may still sit in an edit that has not been posted; it has to be in the tables before
    // the frame is asked about changes and saved.
    frame->storePendingEdits();
    ASSERT_TRUE(frame->Modificato());
    const QString file = path(QStringLiteral("dichiarazione.DCX"));
    frame->Salva(file, true);
    EXPECT_FALSE(frame->Modificato());

    QWidget otherPage;
    // A second frame with tables of its own, so what it shows after Apri can only have come from
    // the file.
    TFrameDico *reopened = createFrame(otherPage);
    ASSERT_TRUE(reopened->Apri(file));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // The record pages' tables: cover, declaration, correspondence, materials.
    const auto typed = frame->Dati->documentSections();
    const auto read = reopened->Dati->documentSections();
    // The first four sections are those with a single record. The count is checked first, so that
    // two empty tables cannot pass as equal.
    for (size_t t = 0; t < 4; ++t) {
        ASSERT_EQ(typed[t].table->recordCount(), 1) << typed[t].element;
        EXPECT_EQ(snapshot(*read[t].table), snapshot(*typed[t].table)) << typed[t].element;
    }
    // Equal snapshots would also result if the typing had been lost before saving. The prefixes,
    // "v" from the line edits and "testo" from the memos, show that typed values made the trip.
    EXPECT_TRUE(
        reopened->Dati->TDico.field(QStringLiteral("Sottoscritto")).asString().startsWith(u'v'));
    EXPECT_TRUE(reopened->Dati->TMateriale.field(QStringLiteral("Documentazione"))
                    .asString()
                    .startsWith(QStringLiteral("testo")));
}
