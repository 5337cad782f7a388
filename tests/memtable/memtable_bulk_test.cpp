#include "memtable/MemTable.h"

#include <gtest/gtest.h>

using namespace vx9;

namespace {

FieldDef def(const char *name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.size = size;
    d.kind = kind;
    return d;
}

} // namespace

TEST(MemTableBulk, AppendRecordsRunsNoEventsAndTheCounterFollows)
{
    MemTable t;
    int events = 0;
    t.afterInsert = t.beforePost = t.afterPost = [&](MemTable &) { ++events; };
    t.setFields({def("Id", FieldType::AutoInc), def("Nome", FieldType::String, 10),
                 def("Calc", FieldType::String, 10, FieldKind::Calculated)});
    t.open();
    std::vector<QVector<QVariant>> rows;
    rows.push_back({qint64(5), QStringLiteral("b"), QStringLiteral("not stored")});
    rows.push_back({qint64(12), QVariant()});
    rows.push_back({QVariant(), QStringLiteral("a")});
    t.appendRecords(std::move(rows));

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
    for (const char *c : {"a", "B", "b", "c"})
        rows.push_back({QString::fromLatin1(c), qint64(rows.size())});
    t.appendRecords(std::move(rows)); // already in index order
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.field("Codice").asString();
    EXPECT_EQ(seen, QStringList({"a", "B", "b", "c"}));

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
