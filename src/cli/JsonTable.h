#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include "memtable/FieldTypes.h"

namespace vx9 {

class MemTable;

// A table as JSON: {"fields": [{"name", "type", "size"}, ...], "rows": [{FIELD:
// VALUE, ...}, ...]}. Types are the words of the document file; rows follow
// the table's current order and calculated fields carry their values. The
// table's current record is the same afterwards.
QJsonObject tableToJson(MemTable &table);

// One value as JSON: null, text, true/false, numbers for integer and decimal
// kinds, dates as "yyyy-mm-dd", bytes as Base64 text.
QJsonValue valueToJson(FieldType type, const QVariant &value);

} // namespace vx9
