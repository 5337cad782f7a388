/*
 * Translates field types and field kinds to the words datapackets use for them, and type words
 * back to types. Both type directions search one shared table, with wide text handled ahead of the
 * search. The trip is not symmetric: WideString goes out as "string" and comes back as String.
 */
#include "docfile/TypeWords.h"

namespace vx9 {

namespace {

// Both searches stop at the first match, so a type or word listed twice would have its later row
// ignored in that direction.
struct TypeWord
{
    FieldType type;
    const char *word;
};

// Words both written and read back. Wide text is read from "widestring" but
// written as "string", so it is listed apart.
constexpr TypeWord kWords[] = {
    {FieldType::String, "string"},
    {FieldType::FixedChar, "fixedchar"},
    {FieldType::SmallInt, "smallint"},
    {FieldType::Integer, "integer"},
    {FieldType::Word, "word"},
    {FieldType::LargeInt, "largeint"},
    {FieldType::AutoInc, "autoinc"},
    {FieldType::Boolean, "boolean"},
    {FieldType::Float, "float"},
    {FieldType::Currency, "currency"},
    {FieldType::BCD, "bcd"},
    {FieldType::Date, "date"},
    {FieldType::Time, "time"},
    {FieldType::DateTime, "datetime"},
    {FieldType::Bytes, "bytes"},
    {FieldType::VarBytes, "varbytes"},
    {FieldType::Blob, "blob"},
    {FieldType::Memo, "memo"},
    {FieldType::Graphic, "graphic"},
    {FieldType::FmtMemo, "fmtmemo"},
    {FieldType::ParadoxOle, "paradoxole"},
    {FieldType::DBaseOle, "dbaseole"},
    {FieldType::TypedBinary, "typedbinary"},
    {FieldType::Cursor, "cursor"},
    {FieldType::ADT, "adt"},
    {FieldType::Array, "array"},
    {FieldType::Reference, "reference"},
    {FieldType::DataSet, "dataset"},
};

} // namespace

QString datapacketTypeWord(FieldType type)
{
    // Without this test wide types would fall through to "unknown", which cannot be read back.
    if (type == FieldType::WideString || type == FieldType::FixedWideChar)
        return QStringLiteral("string");
    for (const TypeWord &w : kWords)
        if (w.type == type)
            return QString::fromLatin1(w.word);
    return QStringLiteral("unknown");
}

// The match is exact, letter case included: "Integer" is refused. On false `type` is left unset,
// so test the result before using it.
bool datapacketTypeFromWord(const QString &word, FieldType &type)
{
    if (word == QLatin1String("widestring")) {
        type = FieldType::WideString;
        return true;
    }
    for (const TypeWord &w : kWords)
        if (word == QLatin1String(w.word)) {
            type = w.type;
            return true;
        }
    // "unknown" ends here too, and defineFields then raises an error for that field.
    return false;
}

QString datapacketFieldKindWord(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Data:
        return QStringLiteral("data");
    case FieldKind::Calculated:
        return QStringLiteral("calculated");
    case FieldKind::Lookup:
        return QStringLiteral("lookup");
    case FieldKind::InternalCalc:
        return QStringLiteral("internalcalc");
    case FieldKind::Aggregate:
        return QStringLiteral("aggregate");
    }
    // Reached only by a value outside the kinds above.
    return QStringLiteral("unknown");
}

} // namespace vx9
