/*
 * Translates between the rows a view shows and the table's record positions, which differ by one
 * below a record being inserted. That record has no position or bookmark of its own yet, so it is
 * given key 0. The functions keep no state and work out the insert row anew on each call.
 */
#include "widgets/TableRows.h"

namespace vx9 {

namespace TableRows {

int count(const MemTable &table)
{
    if (!table.isActive())
        return 0;
    return table.recordCount() + (table.state() == MemTable::State::Insert ? 1 : 0);
}

int insertRow(const MemTable &table)
{
    return table.state() == MemTable::State::Insert ? table.insertPosition() : -1;
}

int currentRow(const MemTable &table)
{
    if (!table.isActive())
        return -1;
    const int ins = insertRow(table);
    return ins >= 0 ? ins : table.recNo();
}

// The table position of a row that is not the record being inserted.
static int position(const MemTable &table, int row)
{
    const int ins = insertRow(table);
    // Rows below the insert row stand one lower than their record: inserting at row 1, row 2 is
    // position 1 and row 0 stays 0.
    return ins >= 0 && row > ins ? row - 1 : row;
}

quint64 key(const MemTable &table, int row)
{
    const int ins = insertRow(table);
    // The row must already be checked against count(), as moveTo() does.
    if (row == ins)
        return 0;
    return table.bookmarkAt(position(table, row));
}

std::vector<quint64> keys(const MemTable &table)
{
    std::vector<quint64> out;
    if (!table.isActive())
        return out;
    const int n = table.recordCount();
    const int ins = insertRow(table);
    out.reserve(size_t(n) + 1);
    for (int pos = 0; pos < n; ++pos) {
        // Bookmarks 10, 20, 30 with an insert at 1 give 10, 0, 20, 30.
        if (pos == ins)
            out.push_back(0);
        out.push_back(table.bookmarkAt(pos));
    }
    // The loop never reaches an insert position past the last record, such as in an empty table,
    // so its key is added here.
    if (ins >= n)
        out.push_back(0);
    return out;
}

QVariant value(MemTable &table, int row, int field)
{
    if (row < 0 || row >= count(table) || field < 0 || field >= table.fieldCount())
        return {};
    if (row == currentRow(table))
        return table.field(field).value();
    return table.recordAt(position(table, row)).value(field);
}

bool moveTo(MemTable &table, int row)
{
    if (row < 0 || row >= count(table))
        return false;
    return moveToKey(table, key(table, row));
}

bool moveToKey(MemTable &table, quint64 key)
{
    // Key 0 cannot be looked up; it is reached only while the insert is still open.
    if (key == 0)
        return table.state() == MemTable::State::Insert;
    if (!table.isEditing() && table.bookmark() == key)
        return true;
    return table.gotoBookmark(key);
}

} // namespace TableRows

} // namespace vx9
