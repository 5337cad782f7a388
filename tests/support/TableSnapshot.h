#pragma once

#include "memtable/MemTable.h"

#include <QList>
#include <QVariantList>

namespace vx9::test {

// Stored values of every record, in the table's order; the cursor stays.
inline QList<QVariantList> snapshot(MemTable &table)
{
    QList<QVariantList> rows;
    const quint64 at = table.bookmark();
    for (table.first(); !table.eof(); table.next()) {
        QVariantList row;
        for (int i = 0; i < table.fieldCount(); ++i)
            if (table.fields()[i].isStored())
                row << table.field(i).value();
        rows << row;
    }
    table.gotoBookmark(at);
    return rows;
}

} // namespace vx9::test
