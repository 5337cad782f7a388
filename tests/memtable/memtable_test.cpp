/*
 * Follows a MemTable through its life: opening, adding, editing and deleting records, sorting,
 * filtering and closing. Writes need a record in Insert or Edit state; post runs beforePost,
 * stores the record and runs afterPost, while cancel throws the changes away. Two helpers keep the
 * tests short, one adding a record and one listing the names in the current order. Further tests
 * cover automatic numbering, text conversion, calculated fields, integer ranges and views that
 * share another table's records.
 */
#include "memtable/MemTable.h"
#include "support/ErrorOf.h"
#include "support/FieldDefs.h"
#include "util/Error.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vx9;
using test::def;
using test::errorOf;

namespace {

// Id AutoInc, Nome String(5), Ordine LargeInt, Flag Boolean, Giorno Date
void makeTable(MemTable &t)
{
    t.setFields({def("Id", FieldType::AutoInc), def("Nome", FieldType::String, 5),
                 def("Ordine", FieldType::LargeInt), def("Flag", FieldType::Boolean),
                 def("Giorno", FieldType::Date)});
    t.open();
}

// The number in Id comes from append, and Flag and Giorno stay null. The posted record remains
// current, which tests use to read its number. Names longer than five characters are cut.
void add(MemTable &t, const QString &nome, qint64 ordine)
{
    t.append();
    t.field("Nome").setString(nome);
    t.field("Ordine").setInteger(ordine);
    t.post();
}

// Follows the active index and filter, and moves the cursor to the end, so a test that needs a
// certain record has to go there again afterwards.
QStringList names(MemTable &t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field("Nome").asString();
    return out;
}

} // namespace

// The last number a file can hold: the next record is refused, so that no
// saved file carries a number its reader refuses.
TEST(MemTable, AutoIncStopsAtTheLastThirtyTwoBitNumber)
{
    MemTable t(QStringLiteral("TQuadri"));
    makeTable(t);
    t.append();
    // Posting this number puts the counter one below the limit, so the next append takes
    // 2147483647, the largest signed 32-bit value. The one after that is refused in append itself,
    // before a record is begun, which leaves the table in Browse.
    t.field("Id").setInteger(2147483646);
    t.post();
    add(t, "ultima", 1);
    EXPECT_EQ(t.field("Id").asLargeInt(), 2147483647);
    EXPECT_EQ(errorOf([&] { t.append(); }, "numbered past the 32-bit range"),
              QStringLiteral("TQuadri: la numerazione automatica del campo 'Id' è "
                             "arrivata al limite (2147483647): impossibile "
                             "aggiungere altre righe."));
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(MemTable, AutoIncStartsAtZeroAndCancelledRecordDoesNotConsume)
{
    MemTable t;
    // A value the counter does not produce, so a handler that did not run would show. The number
    // must already be in Id when afterInsert runs.
    qint64 seenInAfterInsert = -99;
    t.afterInsert = [&](MemTable &m) { seenInAfterInsert = m.field("Id").asLargeInt(); };
    makeTable(t);
    t.append();
    EXPECT_EQ(seenInAfterInsert, 0);
    t.cancel();
    t.append();
    EXPECT_EQ(seenInAfterInsert, 0) << "a cancelled record must not consume its number";
    t.post();
    t.append();
    EXPECT_EQ(t.field("Id").asLargeInt(), 1);
    t.field("Id").setInteger(41); // a stored value, as when loading a file
    t.post();
    EXPECT_EQ(t.autoIncCounter(), 41);
    t.append();
    EXPECT_EQ(t.field("Id").asLargeInt(), 42);
    t.cancel();

    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 0) << "closing discards the records";
    t.append();
    EXPECT_EQ(t.field("Id").asLargeInt(), 0) << "opening resets the counter";
}

TEST(MemTable, NullsReadAsEmptyAndTextIsCutToSize)
{
    MemTable t;
    makeTable(t);
    t.append();
    // A null reads as empty text, false or 0 depending on the type, so isNull is what tells it
    // from a stored value.
    EXPECT_TRUE(t.field("Nome").isNull());
    EXPECT_EQ(t.field("Nome").asString(), QString());
    EXPECT_FALSE(t.field("Flag").asBoolean());
    EXPECT_EQ(t.field("Ordine").asLargeInt(), 0);
    t.field("Nome").setString("abcdefgh");
    EXPECT_EQ(t.field("Nome").asString(), "abcde");
    t.field("Nome").setString("");
    EXPECT_FALSE(t.field("Nome").isNull()) << "empty text is a value, not null";
    t.field("nome").clear(); // names compare without regard to case
    EXPECT_TRUE(t.field("Nome").isNull());
    t.post();
    EXPECT_TRUE(t.field("NOME").isNull());
}

TEST(MemTable, TextFormsConvertAndRefuseBadText)
{
    MemTable t;
    makeTable(t);
    t.append();
    t.field("Giorno").setAsText("07/03/2024");
    EXPECT_EQ(t.field("Giorno").asDate(), QDate(2024, 3, 7));
    EXPECT_EQ(t.field("Giorno").asText(), "07/03/2024");
    // The default format is day first, so 07/03 is 7 March; ISO text needs its settings passed in.
    t.field("Giorno").setAsText("2024-03-07", FormatSettings::isoDates());
    EXPECT_EQ(t.field("Giorno").asDate(), QDate(2024, 3, 7));
    t.field("Flag").setAsText("t");
    EXPECT_TRUE(t.field("Flag").asBoolean());
    t.field("Flag").setAsText("FALSE");
    EXPECT_FALSE(t.field("Flag").asBoolean());
    EXPECT_FALSE(t.field("Flag").isNull());
    t.field("Ordine").setAsText(" -12 ");
    EXPECT_EQ(t.field("Ordine").asLargeInt(), -12);
    // On a number field empty text means null, unlike setString with empty text on a String field,
    // which stores a value.
    t.field("Ordine").setAsText("");
    EXPECT_TRUE(t.field("Ordine").isNull());

    // A day that does not exist, words that are not a date or a Boolean, a fraction and a letter:
    // each must throw instead of being stored as null or zero.
    struct Bad
    {
        const char *field, *text;
    } bad[] = {{"Giorno", "31/02/2024"},
               {"Giorno", "ieri"},
               {"Flag", "Si"},
               {"Ordine", "1,5"},
               {"Ordine", "x"}};
    for (const Bad &b : bad)
        EXPECT_THROW(t.field(b.field).setAsText(b.text), Error) << b.field << " " << b.text;
}

// There are three ways out of editing besides post. checkBrowseMode stores a record that was
// changed and drops a new one that was not, storePending stores it either way, and cancel brings
// back the old values. Assigning a field is what sets the modified mark.
TEST(MemTable, EditStatesAndModifiedMark)
{
    MemTable t;
    makeTable(t);
    t.edit(); // editing an empty table begins a new record
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    EXPECT_FALSE(t.isModified());
    t.checkBrowseMode(); // merely opened: dropped
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_EQ(t.recordCount(), 0);

    t.edit();
    t.field("Nome").setString("a");
    EXPECT_TRUE(t.isModified());
    t.checkBrowseMode(); // changed: stored
    EXPECT_EQ(t.recordCount(), 1);

    t.edit();
    EXPECT_EQ(t.state(), MemTable::State::Edit);
    t.storePending(); // stored even when unchanged
    EXPECT_EQ(t.state(), MemTable::State::Browse);

    t.edit();
    t.field("Nome").setString("b");
    t.cancel();
    EXPECT_EQ(t.field("Nome").asString(), "a");
    EXPECT_THROW(t.field("Nome").setString("c"), Error) << "browse state refuses writes";
}

TEST(MemTable, RefusedPostLeavesRecordInEditing)
{
    MemTable t;
    int afterPosts = 0;
    // An exception from beforePost stops the post before anything is stored. The record stays in
    // Insert with its values, so the caller can correct it and post again, and afterPost runs for
    // the successful attempt alone.
    t.beforePost = [](MemTable &m) {
        if (m.field("Nome").asString() == "no")
            throw Error("rifiutato");
    };
    t.afterPost = [&](MemTable &) { ++afterPosts; };
    makeTable(t);
    t.append();
    t.field("Nome").setString("no");
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    EXPECT_EQ(t.recordCount(), 0);
    t.field("Nome").setString("si");
    t.post();
    EXPECT_EQ(afterPosts, 1);
    EXPECT_EQ(t.recordCount(), 1);
}

// Unlike a plain post, which leaves a refused record open, appendRecord ends editing when either
// the filling function or the post throws, and passes the error on. A record that was already
// partly filled is dropped too, so the count stays at two.
TEST(MemTable, AppendRecordPostsOrLeavesNoHalfRecord)
{
    MemTable t;
    t.beforePost = [](MemTable &m) {
        if (m.field("Nome").asString() == "no")
            throw Error("rifiutato");
    };
    makeTable(t);
    add(t, "a", 1);
    t.appendRecord([&] { t.field("Nome").setString("b"); });
    EXPECT_EQ(names(t), QStringList({"a", "b"}));
    // Refused while filling and refused at posting: the table as it was.
    EXPECT_THROW(t.appendRecord([&] {
        t.field("Nome").setString("c");
        throw Error("lettura non riuscita");
    }),
                 Error);
    EXPECT_FALSE(t.isEditing());
    EXPECT_THROW(t.appendRecord([&] { t.field("Nome").setString("no"); }), Error);
    EXPECT_FALSE(t.isEditing());
    EXPECT_EQ(names(t), QStringList({"a", "b"}));
}

TEST(MemTable, RequiredFieldWithoutValueRefusesPost)
{
    MemTable t;
    // The check happens at post, not at append, so a new record may begin without a value and be
    // completed later.
    FieldDef d = def("Nome", FieldType::String, 10);
    d.required = true;
    t.setFields({d});
    t.open();
    t.append();
    EXPECT_THROW(t.post(), Error);
    t.field("Nome").setString("x");
    EXPECT_NO_THROW(t.post());
}

TEST(MemTable, IndexesSortAndRestoreInsertionOrder)
{
    MemTable t;
    t.setFields({def("Id", FieldType::AutoInc), def("Nome", FieldType::String, 5),
                 def("Ordine", FieldType::LargeInt)});
    IndexDef byOrder;
    byOrder.name = "ByOrder";
    byOrder.fields = "ORDINE;id"; // names compare without regard to case
    t.addIndex(byOrder);
    t.open();
    add(t, "c", 3);
    add(t, "a", 1);
    add(t, "b2", 2);
    add(t, "b1", 2);
    EXPECT_EQ(names(t), QStringList({"c", "a", "b2", "b1"}));
    // b2 and b1 both have Ordine 2, so the second index field decides: their Ids are 2 and 3, and
    // b2 comes first. The index name also matches regardless of case.
    t.setActiveIndex("byorder");
    EXPECT_EQ(names(t), QStringList({"a", "b2", "b1", "c"}));
    // True asks for descending order. The empty index name further down brings back the order in
    // which the records were added.
    t.sortOn("Nome", true);
    EXPECT_EQ(names(t), QStringList({"c", "b2", "b1", "a"}));
    t.setActiveIndex(QString());
    EXPECT_EQ(names(t), QStringList({"c", "a", "b2", "b1"}));
    EXPECT_THROW(t.setActiveIndex("Manca"), Error);
}

TEST(MemTable, ViewsShareRecordsWithOwnCursorAndFilter)
{
    MemTable master;
    makeTable(master);
    MemTable view;
    // Attached while the master is still empty: records added later must show up without attaching
    // again. The filter belongs to the view and leaves the master's count alone.
    view.attachTo(master);
    add(master, "a", 1);
    add(master, "b", 2);
    view.setFilter([](const RecordRef &r) { return r.asString("Nome") == "b"; });
    EXPECT_EQ(view.recordCount(), 1);
    view.first();
    EXPECT_EQ(view.field("Nome").asString(), "b");

    view.append(); // records added through a view reach the master
    view.field("Nome").setString("b");
    view.post();
    EXPECT_EQ(master.recordCount(), 3);
    EXPECT_EQ(view.recordCount(), 2);

    // The master's last record is the one added through the view, and the view stands on it. After
    // the deletion both cursors must rest on the remaining b rather than on a record that is gone.
    master.last();
    master.deleteRecord();
    EXPECT_EQ(view.recordCount(), 1);
    EXPECT_EQ(view.field("Nome").asString(), "b");
    EXPECT_EQ(master.field("Nome").asString(), "b");
}

TEST(MemTable, DeleteMovesToFollowingRecordAndEmptyTableRefuses)
{
    MemTable t;
    makeTable(t);
    add(t, "a", 1);
    add(t, "b", 2);
    add(t, "c", 3);
    t.first();
    // The cursor is on b, so deleting it moves to c. Deleting c, which has nothing after it, falls
    // back to a, and deleting a leaves the table empty, where a further delete throws.
    t.next();
    t.deleteRecord();
    EXPECT_EQ(t.field("Nome").asString(), "c");
    t.deleteRecord();
    EXPECT_EQ(t.field("Nome").asString(), "a");
    t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_THROW(t.deleteRecord(), Error);
}

TEST(MemTable, CalculatedFieldsFollowTheCurrentRecord)
{
    MemTable t;
    FieldDef calc = def("Doppio", FieldType::String, 20);
    calc.kind = FieldKind::Calculated;
    t.setFields({def("Nome", FieldType::String, 5), calc});
    // Doppio may be written inside this handler. It must run again after an assignment, before any
    // post, and after the cursor moves; otherwise the second record would still show xx where yy
    // is expected.
    t.onCalcFields = [](MemTable &m) {
        m.field("Doppio").setString(m.field("Nome").asString() + m.field("Nome").asString());
    };
    t.open();
    t.append();
    t.field("Nome").setString("ab");
    EXPECT_EQ(t.field("Doppio").asString(), "abab");
    t.field("Nome").setString("x");
    EXPECT_EQ(t.field("Doppio").asString(), "xx");
    t.post();
    t.append();
    t.field("Nome").setString("y");
    t.post();
    t.first();
    EXPECT_EQ(t.field("Doppio").asString(), "xx");
    t.next();
    EXPECT_EQ(t.field("Doppio").asString(), "yy");
    EXPECT_THROW(t.field("Doppio").setString("z"), Error);
}

TEST(MemTable, FieldChangeRunsOnEveryAssignment)
{
    MemTable t;
    makeTable(t);
    QStringList seen;
    // The handler runs on assignment, not on change: storing "a" twice reports it twice.
    t.setFieldChange("Nome", [&](Field f) { seen << f.asString(); });
    t.append();
    t.field("Nome").setString("a");
    t.field("Nome").setString("a");
    EXPECT_EQ(seen, QStringList({"a", "a"}));
}

TEST(MemTable, StructureCannotChangeWhileOpen)
{
    MemTable t;
    makeTable(t);
    EXPECT_THROW(t.addField(def("Altro", FieldType::Memo)), Error);
    t.close();
    // The table is closed here, so this refusal comes from the name alone: nome and Nome count as
    // the same field.
    EXPECT_THROW(t.addField(def("nome", FieldType::Memo)), Error) << "duplicate name";
    EXPECT_NO_THROW(t.addField(def("Altro", FieldType::Memo)));
}

TEST(MemTable, IntegerFieldsTakeOnlyWhatTheyCanHold)
{
    // Every way a number enters a field: typed text, a number from code or a
    // composed description, a floating value.
    enum Way { AsInteger, AsText, AsDouble };
    // The values sit on both sides of the limits of each type. 4294967296 is 2 to the power 32:
    // cut down to 32 bits it would become 0 and look valid, so Integer has to refuse it, while
    // LargeInt must keep it whole.
    const struct
    {
        FieldType type;
        qint64 value;
        bool accepted;
    } cases[] = {
        {FieldType::Integer, 2147483647, true},
        {FieldType::Integer, -2147483648LL, true},
        {FieldType::Integer, 2147483648LL, false},
        {FieldType::Integer, -2147483649LL, false},
        {FieldType::Integer, 4294967296LL, false},
        {FieldType::AutoInc, 2147483647, true},
        {FieldType::AutoInc, 2147483648LL, false},
        {FieldType::SmallInt, -32768, true},
        {FieldType::SmallInt, 32768, false},
        {FieldType::Word, 65535, true},
        {FieldType::Word, -1, false},
        {FieldType::LargeInt, 4294967296LL, true},
    };
    for (const auto &c : cases)
        for (Way way : {AsInteger, AsText, AsDouble}) {
            // A new table for each value and way of entry, so no result leans on an earlier one.
            // The 7 stored first makes a refused write visible: the field must still hold it.
            MemTable t;
            t.setFields({def("Numero", c.type)});
            t.open();
            t.append();
            t.field("Numero").setInteger(7);
            Field f = t.field("Numero");
            const QString trace =
                QStringLiteral("%1 type %2 way %3").arg(c.value).arg(int(c.type)).arg(int(way));
            try {
                if (way == AsInteger)
                    f.setInteger(c.value);
                else if (way == AsText)
                    f.setAsText(QString::number(c.value));
                else
                    f.setValue(double(c.value));
                EXPECT_TRUE(c.accepted) << trace.toStdString();
                EXPECT_EQ(f.asLargeInt(), c.value) << trace.toStdString();
            } catch (const Error &e) {
                EXPECT_FALSE(c.accepted) << trace.toStdString();
                EXPECT_EQ(f.asLargeInt(), 7) << "the field keeps its previous value";
                const IntegerRange r = integerRange(c.type);
                EXPECT_EQ(e.message(),
                          QStringLiteral("Il valore %1 non è ammesso nel campo Numero: sono "
                                         "ammessi i numeri interi da %2 a %3.")
                              .arg(c.value)
                              .arg(r.min)
                              .arg(r.max))
                    << trace.toStdString();
            }
        }

    MemTable t;
    t.setFields({def("Numero", FieldType::LargeInt)});
    t.open();
    t.append();
    // A signed 64-bit integer ends near 9.22e18, so 1e19 cannot fit, and NaN has no integer value
    // at all. Both are refused before anything is stored, so the field stays null.
    EXPECT_THROW(t.field("Numero").setValue(1e19), Error) << "beyond 64 bits";
    EXPECT_THROW(t.field("Numero").setValue(std::nan("")), Error);
    EXPECT_TRUE(t.field("Numero").isNull());
}
