#pragma once

#include "memtable/MemTable.h"

#include <vector>

namespace vx9 {

// The rows that a grid or card view shows for a table: its records in the
// table's order and, while a record is being inserted, that new record at the
// place it takes until it is posted. Row numbers of the views are these; the
// functions read rows without moving the table's cursor.
namespace TableRows {

int count(const MemTable &table);
// The row of the cursor's record (the one being inserted, if any); -1 when
// there is none.
int currentRow(const MemTable &table);
// The row of the record being inserted; -1 when not inserting.
int insertRow(const MemTable &table);
// A row's record identity (its bookmark); 0 for the record being inserted.
quint64 key(const MemTable &table, int row);
std::vector<quint64> keys(const MemTable &table);
// The value a row holds; the current row reads through the cursor, so an
// edit in progress and calculated fields show.
QVariant value(MemTable &table, int row, int field);
// Makes a row current, leaving an edit of another record as navigation does
// (it may raise vx9::Error from record rules). False when the row is gone.
bool moveTo(MemTable &table, int row);
// Moves to the record with that key (0: the record being inserted).
bool moveToKey(MemTable &table, quint64 key);

} // namespace TableRows

} // namespace vx9
