#pragma once

#include <QByteArray>
#include <QString>

// The binary form of one memory table, in which the reference data is kept
// between sessions: field definitions, index definitions and every stored
// record, loaded back unchanged and much faster than the workbooks they come
// from.
//
// Layout (numbers little-endian):
//   "VX9TABLE", u32 version (1)
//   u32 field count, then per field: str name, u8 type, i32 size, u8 kind,
//       str display label, str edit mask, i32 display width,
//       u8 flags (1 required, 2 read-only, 4 invisible), str default
//   u32 index count, then per index: str name, str fields, str display name,
//       u8 flags (1 descending, 2 case-insensitive, 4 not maintained, 8 unique)
//   u32 record count, then per record: u8 0x1E, and per stored field u8 0
//       (null), u8 2 (the same value as the previous record's) or u8 1 and
//       the value by the field's value class: text str,
//       bytes u32 length + bytes, integer i64, float f64, Boolean u8,
//       date i64 Julian day, time i32 ms of the day (-1 invalid),
//       date-time i64 Julian day + i32 ms
//   nothing after the last record
// where str is u32 count of bytes followed by the text in UTF-8 (half the
// bytes of UTF-16 for the library's texts, and faster to load).
namespace vx9 {

class MemTable;

QByteArray TableBinBytes(MemTable &table);
// Writes the table to `path` through a temporary file renamed over it, so a
// failed save leaves the previous file as it was. Raises vx9::Error.
void SaveTableBin(MemTable &table, const QString &path);

// Replaces the table's fields, indexes and records with those of the file.
// The table is changed only when the whole file has been read: a damaged or
// truncated file raises vx9::Error naming it and leaves the table as it was.
// The active index stays active when the file defines an index of that name.
void LoadTableBin(MemTable &table, const QString &path);
// The same from bytes already read; `sourceName` names them in messages.
void LoadTableBinFromBytes(MemTable &table, const QByteArray &bytes, const QString &sourceName);

} // namespace vx9
