/*
 * Sorts the field types into value classes and holds the rules that depend on a type: size limit,
 * integer range and blob nature. It also gives the default text forms of dates and whole numbers,
 * which the tables and the CSV text use for conversion. Parsing reports failure through the
 * result, an invalid date or false, and leaves it to the caller to raise an error.
 */
#include "memtable/FieldTypes.h"

#include <limits>

namespace vx9 {

ValueClass valueClass(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::HugeClob:
    case FieldType::Guid:
    case FieldType::FixedWideChar:
    case FieldType::WideMemo:
        return ValueClass::Text;
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
    case FieldType::HugeBlob:
        return ValueClass::Bytes;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
    case FieldType::LongWord:
    case FieldType::ShortInt:
    case FieldType::Byte:
        return ValueClass::Integer;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
    case FieldType::Extended:
    case FieldType::Single:
        return ValueClass::Float;
    case FieldType::Boolean:
        return ValueClass::Boolean;
    case FieldType::Date:
        return ValueClass::Date;
    case FieldType::Time:
        return ValueClass::Time;
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
    case FieldType::SQLTimeStampOffset:
        return ValueClass::DateTime;
    // Cursor, ADT, Array and the like: converting a value for such a field raises an error in
    // MemTable.cpp.
    default:
        return ValueClass::None;
    }
}

bool hasSizeLimit(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString || type == FieldType::FixedWideChar;
}

IntegerRange integerRange(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case FieldType::Word:
        return {0, std::numeric_limits<quint16>::max()};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

bool isBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::FmtMemo:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
    case FieldType::HugeBlob:
    case FieldType::HugeClob:
    case FieldType::WideMemo:
        return true;
    default:
        return false;
    }
}

int FieldDef::effectiveDisplayWidth() const
{
    // A String(30) without its own width shows 30 wide, an Integer 10; a width set by hand wins
    // over both.
    if (displayWidth > 0)
        return displayWidth;
    return hasSizeLimit(type) ? size : 10;
}

const FormatSettings &FormatSettings::regional()
{
    // Built on first use and shared for the rest of the run, so the returned reference stays
    // valid.
    static const FormatSettings settings;
    return settings;
}

FormatSettings FormatSettings::isoDates()
{
    FormatSettings s;
    s.dateSeparator = u'-';
    s.dateOrder = DateOrder::YMD;
    s.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    return s;
}

QString FormatSettings::formatDate(const QDate &date) const
{
    return date.toString(shortDateFormat);
}

QDate FormatSettings::parseDate(const QString &text) const
{
    const QStringList parts = text.trimmed().split(dateSeparator);
    if (parts.size() != 3)
        return {};
    qint64 n[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = parts[i].trimmed();
        // Signs such as "-5" and parts longer than four characters are refused, so the later casts
        // to int cannot overflow.
        if (p.isEmpty() || p.size() > 4 || !parseInteger(p, n[i]) || n[i] < 0)
            return {};
    }
    qint64 y, m, d;
    int yearPos;
    switch (dateOrder) {
    case DateOrder::YMD:
        y = n[0], m = n[1], d = n[2], yearPos = 0;
        break;
    case DateOrder::MDY:
        m = n[0], d = n[1], y = n[2], yearPos = 2;
        break;
    default:
        d = n[0], m = n[1], y = n[2], yearPos = 2;
        break;
    }
    // Two-digit years fall in the century window around today, as people type them.
    if (parts[yearPos].trimmed().size() <= 2) {
        const int thisYear = QDate::currentDate().year();
        y += thisYear / 100 * 100;
        if (y > thisYear + 50)
            y -= 100;
    }
    // A day that does not exist, such as 31/02, gives an invalid QDate here, which callers test
    // for.
    return QDate(int(y), int(m), int(d));
}

bool parseInteger(const QString &text, qint64 &out)
{
    bool ok = false;
    // On failure, including empty text and numbers past 64 bits, `out` is 0.
    out = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

} // namespace vx9
