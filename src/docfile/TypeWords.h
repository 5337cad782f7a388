#pragma once

#include "memtable/FieldTypes.h"

#include <QString>

namespace vx9 {

// The words that name field types and kinds in datapackets.

// Type word written for a field type ("unknown" for types without a word of
// their own; wide text is written as "string").
QString datapacketTypeWord(FieldType type);

// Field type of a type word as read back; false for "unknown" and any word
// that is not listed.
bool datapacketTypeFromWord(const QString &word, FieldType &type);

QString datapacketFieldKindWord(FieldKind kind);

} // namespace vx9
