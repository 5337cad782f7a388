#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace vx9 {

// Field types of the memory tables. The order is the order of the type names
// of the CSV exchange text, so a type's number is its position in that list.
enum class FieldType {
    Unknown,
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Bytes,
    VarBytes,
    AutoInc,
    Blob,
    Memo,
    Graphic,
    FmtMemo,
    ParadoxOle,
    DBaseOle,
    TypedBinary,
    Cursor,
    FixedChar,
    WideString,
    LargeInt,
    ADT,
    Array,
    Reference,
    DataSet,
    HugeBlob,
    HugeClob,
    Variant,
    Interface,
    Dispatch,
    Guid,
    SQLTimeStamp,
    FMTBcd,
    FixedWideChar,
    WideMemo,
    LongWord,
    ShortInt,
    Byte,
    Extended,
    Connection,
    Params,
    Stream,
    SQLTimeStampOffset,
    Object,
    Single
};
constexpr int fieldTypeCount = int(FieldType::Single) + 1;

enum class FieldKind { Data, Calculated, Lookup, InternalCalc, Aggregate };

// How a field's value is held in memory: every value of a field is null (an
// invalid QVariant) or a QVariant of the class's C++ type.
enum class ValueClass {
    Text,     // QString
    Bytes,    // QByteArray
    Integer,  // qint64
    Float,    // double
    Boolean,  // bool
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime
    None      // types that hold no value here (cursor, nested structures, ...)
};

ValueClass valueClass(FieldType type);
// Text types whose size limits the text (String(n) and its kin).
bool hasSizeLimit(FieldType type);
bool isBlobType(FieldType type);

// The whole numbers a field of an integer type can hold, as document files
// store them: 16 and 32 bits for the small kinds, any 64-bit value otherwise.
struct IntegerRange
{
    qint64 min;
    qint64 max;
    bool contains(qint64 n) const { return n >= min && n <= max; }
};
IntegerRange integerRange(FieldType type);

struct FieldDef
{
    FieldDef() = default;
    FieldDef(const QString &name, FieldType type, int size = 0) : name(name), type(type), size(size)
    {}

    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    FieldKind kind = FieldKind::Data;
    QString displayLabel;
    QString editMask;
    int displayWidth = 0; // 0: derived (the size for text fields, 10 otherwise)
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString defaultExpression;

    QString displayName() const { return displayLabel.isEmpty() ? name : displayLabel; }
    int effectiveDisplayWidth() const;
    bool isStored() const { return kind == FieldKind::Data || kind == FieldKind::InternalCalc; }

    bool operator==(const FieldDef &) const = default;
};

struct IndexDef
{
    QString name;
    QString fields; // field names separated by ";", compared without regard to case
    QString displayName;
    bool descending = false;
    bool caseInsensitive = false;
    bool nonMaintained = false;
    bool unique = false;

    bool operator==(const IndexDef &) const = default;
};

// The text forms of numbers and dates: the machine's regional settings, which
// for this program are the Italian ones unless a reader asks for others.
struct FormatSettings
{
    enum class DateOrder { DMY, MDY, YMD };

    QChar decimalSeparator = u',';
    QChar dateSeparator = u'/';
    DateOrder dateOrder = DateOrder::DMY;
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar timeSeparator = u':';
    QString timeFormat = QStringLiteral("HH:mm:ss");

    static const FormatSettings &regional();
    // Year-month-day with "-": the form dates take inside document files.
    static FormatSettings isoDates();

    QString formatDate(const QDate &date) const;
    QDate parseDate(const QString &text) const; // invalid QDate when the text is no date
};

// Parses a whole decimal integer with optional sign and blanks around it.
bool parseInteger(const QString &text, qint64 &out);

} // namespace vx9
