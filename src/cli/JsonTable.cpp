/*
 * Turns a table into JSON, first the field definitions and then the rows, by moving the table's
 * own cursor through the records. valueToJson picks the JSON form from the field type's value
 * class, so the same kind of field looks alike in each row.
 */
#include "cli/JsonTable.h"

#include "docfile/TypeWords.h"
#include "memtable/MemTable.h"

#include <QJsonArray>

namespace vx9 {

QJsonValue valueToJson(FieldType type, const QVariant &value)
{
    // Null is settled before the switch; otherwise a null number would come out as 0 and a null
    // text as "".
    if (!value.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (valueClass(type)) {
    case ValueClass::Text:
        return value.toString();
    case ValueClass::Bytes:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case ValueClass::Integer:
        return QJsonValue(value.toLongLong());
    case ValueClass::Float:
        return value.toDouble();
    case ValueClass::Boolean:
        return value.toBool();
    case ValueClass::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ValueClass::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case ValueClass::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

QJsonObject tableToJson(MemTable &table)
{
    QJsonArray fields;
    for (const FieldDef &d : table.fields())
        fields.append(QJsonObject{{QStringLiteral("name"), d.name},
                                  {QStringLiteral("type"), datapacketTypeWord(d.type)},
                                  {QStringLiteral("size"), d.size}});

    QJsonArray rows;
    // An inactive table still lists its fields, with an empty rows array.
    if (table.isActive()) {
        // The loop moves the current record, so its place is kept here and restored below; a
        // bookmark of 0 means there is none to return to.
        const quint64 remembered = table.bookmark();
        const ControlsDisabled quiet(table);
        for (table.first(); !table.eof(); table.next()) {
            QJsonObject row;
            for (int i = 0; i < table.fieldCount(); ++i) {
                const Field f = table.field(i);
                row.insert(f.name(), valueToJson(f.type(), f.value()));
            }
            rows.append(row);
        }
        if (remembered)
            table.gotoBookmark(remembered);
    }
    return QJsonObject{{QStringLiteral("fields"), fields}, {QStringLiteral("rows"), rows}};
}

} // namespace vx9
