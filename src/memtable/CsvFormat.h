#pragma once

#include "memtable/FieldTypes.h"

#include <QByteArray>
#include <QString>

// The CSV exchange text of the companion program: a self-describing table
// (field and index definitions, a header line, one line per record) in
// UTF-8 with CR LF line ends. Both programs must agree on it byte for byte.
namespace vx9 {

class MemTable;

// Reads the text into `table` itself: the definition block replaces the
// table's fields and indexes, then each data line is appended and posted
// (the table's own post rules run). Afterwards the first record is current.
// Failures raise vx9::Error with the reader's message.
void ReadCsvIntoTable(const QByteArray &csv, MemTable &table);

// The text of the whole table: definitions, header and every stored record
// in the table's current order, whatever filter it has.
QByteArray WriteTableAsCsv(MemTable &table);

// Names of the field types in the exchange text, in FieldType order.
QString csvTypeName(FieldType type);
// The type of a name the reader accepts; false for unknown and refused names.
bool csvAcceptedType(const QString &name, FieldType &type);

// Bytes as six-bit text: n bytes give (4n + 2) / 3 characters from space to
// underscore, read as one little-endian bit string, and back (m characters
// give 3m / 4 bytes).
QString encodeSixBit(const QByteArray &bytes);
QByteArray decodeSixBit(const QString &text);

} // namespace vx9
