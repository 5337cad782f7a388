/*
 * Checks loading rows in one call with appendRecords beside adding records through append and
 * post. A row is a list of values in field order and may stop short of the last field. Whichever
 * way records arrive, they must follow the active index, and loaded numbers must move the AutoInc
 * counter. Two tests deal with records whose last values are empty: they must behave like full
 * ones yet take up little memory.
 */
#include "memtable/MemTable.h"
#include "support/FieldDefs.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>

using namespace vx9;
using test::def;

TEST(MemTableBulk, AppendRecordsRunsNoEventsAndTheCounterFollows)
{
    MemTable t;
    int events = 0;
    // The three handlers are copies of one lambda that share the same counter by reference, so an
    // event from any of them shows in events.
    t.afterInsert = t.beforePost = t.afterPost = [&](MemTable &) { ++events; };
    t.setFields({def("Id", FieldType::AutoInc), def("Nome", FieldType::String, 10),
                 def("Calc", FieldType::String, 10, FieldKind::Calculated)});
    t.open();
    std::vector<QVector<QVariant>> rows;
    // The three rows differ on purpose in shape: a value for the calculated field, which must not
    // be stored; a row that ends before it; and a null Id, which must not disturb the counter's
    // highest value, 12.
    rows.push_back({qint64(5), QStringLiteral("b"), QStringLiteral("not stored")});
    rows.push_back({qint64(12), QVariant()});
    rows.push_back({QVariant(), QStringLiteral("a")});
    t.appendRecords(std::move(rows));

    // Checked before the append below, which is not a bulk load and may run afterInsert.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.autoIncCounter(), 12);
    t.first();
    EXPECT_EQ(t.field("Nome").asString(), QStringLiteral("b"));
    EXPECT_TRUE(t.field("Calc").isNull());
    t.next();
    EXPECT_TRUE(t.field("Nome").isNull());

    t.append();
    EXPECT_EQ(t.field("Id").asLargeInt(), 13) << "a new record numbers on from the loaded ones";
    t.cancel();
}

TEST(MemTableBulk, AppendingToAnIndexedTableKeepsTheOrderAndTheNewRecordCurrent)
{
    MemTable t;
    t.setFields({def("Codice", FieldType::String, 10)});
    IndexDef idx;
    idx.name = QStringLiteral("ByCodice");
    idx.fields = QStringLiteral("Codice");
    t.addIndex(idx);
    t.setActiveIndex(QStringLiteral("ByCodice"));
    t.open();
    for (const char *c : {"m", "c", "x", "a"}) {
        t.append();
        t.field("Codice").setString(QString::fromLatin1(c));
        t.post();
        // The new record stays current wherever the index places it: "a" is added last but sorts
        // first.
        EXPECT_EQ(t.field("Codice").asString(), QString::fromLatin1(c));
    }
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.field("Codice").asString();
    EXPECT_EQ(seen, QStringList({"a", "c", "m", "x"}));
}

TEST(MemTableBulk, IndexOrderHoldsForRecordsLoadedInOrderAndOutOfIt)
{
    MemTable t;
    t.setFields({def("Codice", FieldType::String, 10), def("N", FieldType::Integer)});
    IndexDef idx;
    idx.name = QStringLiteral("ByCodice");
    idx.fields = QStringLiteral("Codice;N");
    idx.caseInsensitive = true;
    t.addIndex(idx);
    t.setActiveIndex(QStringLiteral("ByCodice"));
    t.open();
    std::vector<QVector<QVariant>> rows;
    // N takes the size before the push, giving a/0, B/1, b/2 and c/3. B and b are equal without
    // case, so N decides that B comes first.
    for (const char *c : {"a", "B", "b", "c"})
        rows.push_back({QString::fromLatin1(c), qint64(rows.size())});
    t.appendRecords(std::move(rows)); // already in index order
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.field("Codice").asString();
    EXPECT_EQ(seen, QStringList({"a", "B", "b", "c"}));

    // A moved-from vector is valid but its contents are unspecified, so it is cleared before
    // reuse.
    rows.clear();
    rows.push_back({QStringLiteral("A"), qint64(9)});
    rows.push_back({QVariant(), qint64(0)});
    t.appendRecords(std::move(rows));
    seen.clear();
    for (t.first(); !t.eof(); t.next())
        seen << t.field("Codice").asString();
    EXPECT_EQ(seen, QStringList({"", "a", "A", "B", "b", "c"}))
        << "null first; equal texts without regard to case by the next field";
}

// A record keeps no empty values past its last one; whatever the slot, a
// value reads, edits, sorts and is found the same.
TEST(MemTableBulk, TrailingEmptyValuesReadEditSortAndLocateAsAnyOther)
{
    MemTable t(QStringLiteral("T"));
    t.setFields({def("A", FieldType::String, 10), def("B", FieldType::Integer),
                 def("C", FieldType::String, 10)});
    t.open();
    // The first record has an empty B between two values; the second ends at A, so B and C both
    // lie past its last stored value.
    t.append();
    t.field(QStringLiteral("A")).setString(QStringLiteral("uno"));
    t.field(QStringLiteral("C")).setString(QStringLiteral("zeta"));
    t.post();
    t.append();
    t.field(QStringLiteral("A")).setString(QStringLiteral("due"));
    t.post();

    t.edit();
    EXPECT_TRUE(t.field(QStringLiteral("C")).isNull());
    // C is written before B, so the short record must first grow past B and then accept a value in
    // the gap.
    t.field(QStringLiteral("C")).setString(QStringLiteral("alfa"));
    t.field(QStringLiteral("B")).setInteger(7);
    t.post();
    EXPECT_EQ(t.field(QStringLiteral("C")).asString(), QStringLiteral("alfa"));
    EXPECT_EQ(t.field(QStringLiteral("B")).asInteger(), 7);

    t.first();
    t.edit();
    t.field(QStringLiteral("C")).clear();
    t.post();
    EXPECT_TRUE(t.field(QStringLiteral("C")).isNull());
    EXPECT_EQ(t.field(QStringLiteral("A")).asString(), QStringLiteral("uno"));

    t.sortOn(QStringLiteral("C"));
    t.first();
    EXPECT_EQ(t.field(QStringLiteral("A")).asString(), QStringLiteral("uno")) << "null sorts first";
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("A")).asString(), QStringLiteral("due"));
    // A null QVariant looks for an empty value. The match is the record before the current one, so
    // the search cannot merely go forward from the cursor.
    EXPECT_TRUE(t.locate(QStringLiteral("C"), QVariant()));
    EXPECT_EQ(t.field(QStringLiteral("A")).asString(), QStringLiteral("uno"));
    EXPECT_TRUE(t.locate(QStringLiteral("C"), QStringLiteral("alfa")));
    EXPECT_EQ(t.field(QStringLiteral("A")).asString(), QStringLiteral("due"));
}

// A wide table of mostly empty records costs about what its values hold:
// 1,000 fields by 20,000 records with one value each, which held in full
// would take some 480 MB.
TEST(MemTableBulk, EmptyValuesCostNextToNothing)
{
    const std::optional<qint64> before = test::heapInUse();
    if (!before)
        GTEST_SKIP() << "the heap is not visible under the sanitizers";
    QVector<FieldDef> defs;
    for (int i = 0; i < 1000; ++i)
        defs << def(qPrintable(QStringLiteral("F%1").arg(i)), FieldType::String, 20);
    MemTable t(QStringLiteral("Larga"));
    t.setFields(defs);
    t.open();
    t.disableControls();
    for (int r = 0; r < 20000; ++r) {
        t.append();
        t.field(0).setString(QStringLiteral("v"));
        t.post();
    }
    // These rows arrive with all 1,000 slots present and one filled. Kept whole at the rate given
    // above, 2,000 of them would take about 48 MB, three times the limit below, so the load has to
    // drop the empty tail.
    std::vector<QVector<QVariant>> rows(2000, QVector<QVariant>(1000));
    for (auto &row : rows)
        row[1] = QStringLiteral("w");
    t.appendRecords(std::move(rows));
    EXPECT_EQ(t.recordCount(), 22000);
    EXPECT_LT(*test::heapInUse() - *before, 16 * 1024 * 1024);
}
