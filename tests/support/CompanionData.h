#pragma once

// Data of the companion price-list program for tests: the CSV exchange text
// of its replies and a small table of material kinds.

#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"

#include <QList>
#include <QStringList>

namespace vx9::test {

// The exchange text of a table of text columns; an empty cell is left null.
inline QByteArray companionCsv(const QStringList &columns, const QList<QStringList> &rows)
{
    MemTable t(QStringLiteral("Risposta"));
    QVector<FieldDef> defs;
    for (const QString &c : columns)
        defs << FieldDef(c, FieldType::String, 200);
    t.setFields(defs);
    t.open();
    for (const QStringList &row : rows) {
        t.append();
        for (int i = 0; i < row.size(); ++i)
            if (!row[i].isEmpty())
                t.field(i).setString(row[i]);
        t.post();
    }
    return WriteTableAsCsv(t);
}

// Replaces the material kinds with rows of the columns A to F.
inline void setGeneri(MemTable &generi, const QList<QStringList> &rows,
                      const QStringList &columns = {"A", "B", "C", "D", "E", "F"})
{
    generi.close();
    QVector<FieldDef> defs;
    for (const QString &c : columns)
        defs << FieldDef(c, FieldType::String, 255);
    generi.setFields(defs);
    generi.open();
    for (const QStringList &row : rows) {
        generi.append();
        for (int i = 0; i < row.size(); ++i)
            generi.field(i).setString(row[i]);
        generi.post();
    }
}

} // namespace vx9::test
