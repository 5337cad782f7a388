// Field values: what a field of a given type holds for a value given to it,
// its text form and its reverse, the Field handle's readings, and reading and
// writing a field of the current record (calculated fields included). Kept in
// one file: putting a value goes through all of them for every cell a reader
// loads.
#include "memtable/MemTable.h"

#include "memtable/MemTableStore.h"
#include "util/Error.h"

#include <QDateTime>
#include <limits>

namespace vx9 {

namespace {

const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

// A number outside what the field holds is refused where it enters: document
// files keep only that range, so it would make the saved document unreadable.
Error outOfRange(const FieldDef &def, const QString &shown)
{
    const IntegerRange r = integerRange(def.type);
    return Error(QStringLiteral("Il valore %1 non è ammesso nel campo %2: sono ammessi i numeri "
                                "interi da %3 a %4.")
                     .arg(shown, def.name)
                     .arg(r.min)
                     .arg(r.max));
}

// Both ways in, parsed text and typed numbers, end in this check, so a field refuses the same
// numbers however they arrive. It raises and does not clamp.
qint64 checkedInteger(const FieldDef &def, qint64 n)
{
    if (!integerRange(def.type).contains(n))
        throw outOfRange(def, QString::number(n));
    return n;
}

// Doubles and unsigned 64-bit values are tested before toLongLong, because a number outside the
// signed range would already be changed by that conversion and checkedInteger would then judge the
// wrong one.
qint64 integerFromVariant(const FieldDef &def, const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // 2^63 is the first double past the 64-bit range.
        const double d = value.toDouble();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused together with the infinities.
        if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
            throw outOfRange(def, QString::number(d, 'g', 17));
    } else if (value.typeId() == QMetaType::ULongLong &&
               value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
        // Without this branch 2^63 would turn negative in toLongLong and could pass as a valid
        // 64-bit number.
        throw outOfRange(def, QString::number(value.toULongLong()));
    }
    return checkedInteger(def, value.toLongLong());
}

// A QByteArray does not count as text here, so convertFieldValue hands it to the conversion of the
// field's own class.
bool isTextVariant(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

// A framework's Boolean text rule: empty clears, any beginning of "True" or
// "False" in any case is accepted.
QVariant booleanFromText(const QString &text)
{
    const QString t = text.trimmed();
    // Must come before the prefix tests: every string starts with the empty one, so blank text
    // would otherwise read as False.
    if (t.isEmpty())
        return {};
    // The typed text must be a beginning of the word, not the reverse: "f" and "FAL" give false,
    // while "falsely", "1" and "yes" reach the error below.
    if (QStringLiteral("False").startsWith(t, Qt::CaseInsensitive))
        return false;
    if (QStringLiteral("True").startsWith(t, Qt::CaseInsensitive))
        return true;
    throw Error(QStringLiteral("\"%1\" non è un valore Sì/No valido.").arg(text));
}

// Text and byte fields are handled first because blanks are content for them: empty text stays an
// empty value there, which is not null. For the remaining types blank text means null, and
// anything unreadable raises.
QVariant convertText(const FieldDef &def, const QString &text, const FormatSettings &fmt)
{
    const ValueClass vc = valueClass(def.type);
    if (vc == ValueClass::Text) {
        // A size of 0 means no limit. With size 4, "abcdef" is stored as "abcd", without an error.
        if (hasSizeLimit(def.type) && def.size > 0 && text.size() > def.size)
            return text.left(def.size);
        return text;
    }
    if (vc == ValueClass::Bytes)
        return text.toUtf8();
    if (text.trimmed().isEmpty())
        return {};
    switch (vc) {
    case ValueClass::Integer: {
        qint64 n;
        if (!parseInteger(text, n))
            throw Error(QStringLiteral("\"%1\" non è un numero intero valido.").arg(text));
        return checkedInteger(def, n);
    }
    case ValueClass::Float: {
        QString t = text.trimmed();
        if (fmt.decimalSeparator != u'.')
            t.replace(fmt.decimalSeparator, u'.');
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("\"%1\" non è un numero valido.").arg(text));
        return d;
    }
    case ValueClass::Boolean:
        return booleanFromText(text);
    case ValueClass::Date: {
        const QDate d = fmt.parseDate(text);
        if (!d.isValid())
            throw Error(QStringLiteral("\"%1\" non è una data valida.").arg(text));
        return d;
    }
    case ValueClass::Time: {
        const QString t = text.trimmed();
        // Seconds may be left out: "9:05" fails this pattern, matches the next one and gives
        // 09:05:00.
        QTime tm = QTime::fromString(t, QStringLiteral("H:m:s"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("H:m"));
        if (!tm.isValid())
            throw Error(QStringLiteral("\"%1\" non è un'ora valida.").arg(text));
        return tm;
    }
    case ValueClass::DateTime: {
        const QString t = text.trimmed();
        // The first blank parts date from time, so the date itself cannot contain one. Text
        // without a blank is a date at midnight; a blank followed by an unreadable time is an
        // error, not midnight.
        const int space = t.indexOf(u' ');
        const QDate d = fmt.parseDate(space < 0 ? t : t.left(space));
        QTime tm(0, 0);
        if (space >= 0) {
            tm = QTime::fromString(t.mid(space + 1).trimmed(), QStringLiteral("H:m:s"));
            if (!tm.isValid())
                tm = QTime::fromString(t.mid(space + 1).trimmed(), QStringLiteral("H:m"));
        }
        if (!d.isValid() || !tm.isValid())
            throw Error(QStringLiteral("\"%1\" non è una data e ora valida.").arg(text));
        return QDateTime(d, tm);
    }
    default:
        throw Error(QStringLiteral("Il campo '%1' è di un tipo non gestito").arg(def.name));
    }
}

} // namespace

// ------------------------------------------------------------------- Field

const FieldDef &Field::def() const
{
    // Unlike value() and setValue(), which check the position in the table, this one needs a
    // handle whose index is a real field.
    return table_->fields()[index_];
}

QVariant Field::value() const
{
    return table_->valueAt(index_);
}

void Field::setValue(const QVariant &value)
{
    table_->setValueAt(index_, value);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (valueClass(type()) == ValueClass::Text)
        return v.toString();
    return asText();
}

// Text counts by its first character alone, without trimming: "Yes", "true" and "1" are true,
// while "No" and " True" are false. This is looser than the rule for assigning text to a Boolean
// field, and it never raises on text.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (isTextVariant(v)) {
        const QString s = v.toString();
        return !s.isEmpty() && QStringLiteral("YyTt1").contains(s[0]);
    }
    return v.toBool();
}

// Null gives 0, as in asFloat, so isNull is needed to tell a missing number from a zero. Text that
// is no whole number raises.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (isTextVariant(v)) {
        qint64 n;
        if (!parseInteger(v.toString(), n))
            throw Error(QStringLiteral("\"%1\" non è un numero intero valido.").arg(v.toString()));
        return n;
    }
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isValid() ? v.toDouble() : 0.0;
}

// Text that is no date gives an invalid QDate, the same answer as null, and raises nothing. A date
// and time loses its time part.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (isTextVariant(v))
        return FormatSettings::regional().parseDate(v.toString());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (isTextVariant(v))
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::asText(const FormatSettings &fmt) const
{
    return fieldValueText(def(), value(), fmt);
}

// Works from a definition and a value instead of the cursor, so it also serves values that are not
// in the current record.
QString fieldValueText(const FieldDef &def, const QVariant &v, const FormatSettings &fmt)
{
    if (!v.isValid())
        return {};
    switch (valueClass(def.type)) {
    case ValueClass::Text:
        return v.toString();
    case ValueClass::Bytes:
        return QString::fromLatin1(v.toByteArray());
    case ValueClass::Integer:
        return QString::number(v.toLongLong());
    case ValueClass::Float: {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004. Very large or small numbers come out with an exponent.
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (fmt.decimalSeparator != u'.')
            s.replace(u'.', fmt.decimalSeparator);
        return s;
    }
    case ValueClass::Boolean:
        // These words are ones that booleanFromText reads back.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueClass::Date:
        return fmt.formatDate(v.toDate());
    case ValueClass::Time:
        return v.toTime().toString(fmt.timeFormat);
    case ValueClass::DateTime: {
        const QDateTime dt = v.toDateTime();
        // convertText splits on this blank when it reads the text back.
        return fmt.formatDate(dt.date()) + u' ' + dt.time().toString(fmt.timeFormat);
    }
    default:
        return {};
    }
}

// The text is converted here because setValueAt reads text by the regional settings and would
// ignore `fmt`. It then receives a value already of the field's class.
void Field::setAsText(const QString &text, const FormatSettings &fmt)
{
    table_->setValueAt(index_, convertText(def(), text, fmt));
}

// Null stays null for any field type, even those that hold no value here. Text meant for another
// class goes through the text parser, the rest through QVariant's own conversions.
QVariant convertFieldValue(const FieldDef &def, const QVariant &value)
{
    if (!value.isValid())
        return {};
    const ValueClass vc = valueClass(def.type);
    if (isTextVariant(value) && vc != ValueClass::Text)
        return convertText(def, value.toString(), FormatSettings::regional());
    switch (vc) {
    // Non-text values take QVariant's text form, so 1.5 is stored as "1.5" whatever the regional
    // separator, and is then cut to the field's size like typed text.
    case ValueClass::Text:
        return convertText(def, value.toString(), FormatSettings::regional());
    case ValueClass::Bytes:
        return value.toByteArray();
    case ValueClass::Integer:
        return integerFromVariant(def, value);
    case ValueClass::Float:
        return value.toDouble();
    case ValueClass::Boolean:
        return value.toBool();
    case ValueClass::Date:
        return value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().date())
                                                      : QVariant(value.toDate());
    case ValueClass::Time:
        return value.toTime();
    case ValueClass::DateTime:
        return value.toDateTime();
    default:
        throw Error(QStringLiteral("Il campo '%1' è di un tipo non gestito").arg(def.name));
    }
}

// ----------------------------------------------------------------- values

void MemTable::computeCalcFields() const
{
    // inCalc_ stops the recursion when the handler itself reads a calculated field: it then gets
    // what has been computed so far.
    if (calcValid_ || inCalc_)
        return;
    auto *self = const_cast<MemTable *>(this);
    // One slot per field, addressed by field position, all null at first; a calculated field the
    // handler does not set stays null.
    self->calcValues_ = QVector<QVariant>(fieldCount());
    self->calcValid_ = true;
    if (onCalcFields && (isEditing() || current_)) {
        self->inCalc_ = true;
        try {
            self->onCalcFields(*self);
        } catch (...) {
            // Reset on both ways out: left set, it would block later calculations and let
            // setValueAt accept calculated fields outside the handler.
            self->inCalc_ = false;
            throw;
        }
        self->inCalc_ = false;
    }
}

// Calculated fields come from the cache, stored ones from the edit buffer while editing and
// otherwise from the current record. A position out of range, such as the -1 of an unknown name,
// reads as null.
QVariant MemTable::valueAt(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    if (!store_->fields[field].isStored()) {
        computeCalcFields();
        // addField does not reset the cache, so it can be shorter than the field list.
        return field < calcValues_.size() ? calcValues_[field] : QVariant();
    }
    if (isEditing())
        return buffer_.values.value(field);
    // Called for its effect on the cursor: a rebuild may move current_ when its record was removed
    // or filtered out, so it has to run before current_ is read.
    order();
    return current_ ? current_->values.value(field) : QVariant();
}

void MemTable::setValueAt(int field, const QVariant &value)
{
    if (field < 0 || field >= fieldCount())
        return;
    const FieldDef &def = store_->fields[field];
    if (!def.isStored()) {
        // Calculated fields are writable only while onCalcFields runs; computeCalcFields has sized
        // calcValues_ just before.
        if (!inCalc_)
            throw Error(QStringLiteral("Il campo '%1' non può essere modificato").arg(def.name));
        calcValues_[field] = convertFieldValue(def, value);
        return;
    }
    if (!isEditing())
        throw Error(QStringLiteral("%1: %2").arg(name_, kNotEditing));
    // The conversion may raise, and then buffer, modified_ and events stay as they were. The
    // buffer needs a slot for every field, unlike stored records, whose trailing nulls are cut.
    buffer_.values[field] = convertFieldValue(def, value);
    modified_ = true;
    // Calculated values may depend on the field just changed, so the next read computes them
    // again.
    calcValid_ = false;
    emitIfEnabled(&MemTable::recordChanged);
    // Runs after the value is in the buffer, so the handler sees the new one, and also when the
    // value did not differ. It is called directly, without emitIfEnabled. A handler that sets its
    // own field comes back here and must stop by itself.
    const auto handler = fieldChange_.constFind(field);
    if (handler != fieldChange_.constEnd() && *handler)
        (*handler)(Field(this, field));
}

} // namespace vx9
