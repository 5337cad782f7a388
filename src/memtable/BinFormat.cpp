/*
 * Turns a table into a compact byte layout and back: signature, version, field definitions, index
 * definitions, then the records, with a tag byte before each stored value. Writer and Reader are
 * the two ends of that layout, so a change to what TableBinBytes writes needs the same change in
 * parse, in the same order. Loading has two stages: parse checks the bytes and collects them in a
 * Contents, and apply rebuilds the table from it. Damage found by parse is thrown as an Error
 * before the table is touched.
 */
#include "memtable/BinFormat.h"

#include "memtable/MemTable.h"
#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>
#include <cstring>

namespace vx9 {

namespace {

constexpr char kMagic[8] = {'V', 'X', '9', 'T', 'A', 'B', 'L', 'E'};
// parse refuses any other number, so a change to the layout needs a new one here to keep older
// files from being misread.
constexpr quint32 kVersion = 1;
// Stands before each record. A reader that has lost its place most likely meets another byte here
// and stops.
constexpr quint8 kRecordMark = 0x1E;
// What stands before each stored value of a record. The library repeats its
// topics and types from row to row: a repeated value is read back as the
// same shared text, which saves both the bytes and the allocations.
constexpr quint8 kNull = 0, kValue = 1, kRepeated = 2;

// Smallest encodings, to refuse counts that the remaining bytes cannot hold
// before anything is allocated for them.
constexpr qsizetype kMinFieldDef = 4 + 1 + 4 + 1 + 4 + 4 + 4 + 1 + 4;
// A string takes at least the 4 bytes of its length. An index with three empty strings and its
// flags takes 13 bytes, a field definition 27.
constexpr qsizetype kMinIndexDef = 4 + 4 + 4 + 1;

// Appends to `out` in little-endian order whatever the processor, so that the bytes can be read on
// another machine.
class Writer
{
public:
    QByteArray out;

    void raw(const void *p, qsizetype n) { out.append(static_cast<const char *>(p), n); }
    void u8(quint8 v) { out.append(char(v)); }
    void u32(quint32 v)
    {
        v = qToLittleEndian(v);
        raw(&v, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v)
    {
        const quint64 le = qToLittleEndian(quint64(v));
        raw(&le, 8);
    }
    // The length counts UTF-8 bytes, not characters: "è" is stored with length 2. Null and empty
    // strings look the same here; in records the kNull tag tells them apart.
    void str(const QString &s) { bytes(s.toUtf8()); }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        out.append(b);
    }
};

// Reads the layout from bytes in memory or straight from a file, through a
// small buffer: a table's texts are decoded while they are still in the
// cache, and no copy of the whole file is made.
class Reader
{
public:
    // Points into `data` without copying it, so the bytes must outlive the reader. With no device,
    // deviceLeft_ stays 0 and refill is never reached.
    Reader(const QByteArray &data, const QString &source)
        : p_(data.constData()), end_(p_ + data.size()), source_(source)
    {}
    Reader(QIODevice &device, qint64 size, const QString &source)
        : device_(&device), deviceLeft_(size), source_(source)
    {}

    [[noreturn]] void damaged(const QString &why) const
    {
        throw Error(QStringLiteral("Il file \"%1\" è danneggiato o non è un file di dati del "
                                   "programma: %2.")
                        .arg(source_, why));
    }

    // Counts what is in the buffer and what the device still has to give; the checks on lengths
    // and counts rest on it.
    qint64 remaining() const { return (end_ - p_) + deviceLeft_; }
    bool atEnd() const { return remaining() == 0; }

    // The pointer is good until the next call, because refill may move or replace the buffer.
    // Callers therefore decode or copy the bytes at once.
    const char *take(qsizetype n)
    {
        // A 32-bit length can turn negative where qsizetype has 32 bits, hence the first test.
        if (n < 0 || n > remaining())
            damaged(QStringLiteral("il file è troncato"));
        if (end_ - p_ < n)
            refill(n);
        const char *at = p_;
        p_ += n;
        return at;
    }
    quint8 u8() { return quint8(*take(1)); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4)); }
    qint32 i32() { return qint32(u32()); }
    qint64 i64() { return qint64(qFromLittleEndian<quint64>(take(8))); }
    QString str()
    {
        const quint32 n = u32();
        return QString::fromUtf8(take(qsizetype(n)), qsizetype(n));
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        return QByteArray(take(qsizetype(n)), qsizetype(n));
    }
    // A count of items of at least `minSize` bytes each.
    quint32 count(qsizetype minSize, const char *what)
    {
        const quint32 n = u32();
        // The product is taken in 64 bits so that it cannot overflow. A count of 1000 fields at 27
        // bytes each needs 27000 bytes still to come, or the file is refused.
        if (qint64(n) * minSize > remaining())
            damaged(QStringLiteral("il numero di %1 (%2) non è plausibile")
                        .arg(QLatin1String(what))
                        .arg(n));
        return n;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;

    // Makes at least n bytes available from p_ (n is within remaining()).
    void refill(qsizetype n)
    {
        // The unread bytes move to the front and the rest of the buffer is filled behind them:
        // with 10 left and 100 wanted, the buffer has 65536 bytes and up to 65526 are read. A
        // longer value makes the buffer grow to its size.
        const qsizetype kept = end_ - p_;
        const qsizetype capacity = std::max(n, kChunk);
        // Nothing is kept before the first read, when p_ is still null.
        if (buffer_.size() < capacity) {
            QByteArray bigger(capacity, Qt::Uninitialized);
            if (kept > 0)
                std::memcpy(bigger.data(), p_, size_t(kept));
            buffer_.swap(bigger);
        } else if (kept > 0) {
            // Old and new place may overlap in the same buffer, which memcpy does not allow.
            std::memmove(buffer_.data(), p_, size_t(kept));
        }
        const qint64 wanted = std::min<qint64>(buffer_.size() - kept, deviceLeft_);
        // `wanted` never exceeds what the device was said to hold, so a short read means a failure
        // and not the end of the data.
        const qint64 got = device_->read(buffer_.data() + kept, wanted);
        if (got != wanted)
            throw Error(QStringLiteral("Impossibile leggere il file \"%1\": %2")
                            .arg(source_, DeviceErrorText(*device_, FileAccess::Read)));
        deviceLeft_ -= got;
        // Set anew each time, since the old pointers may refer to the buffer just replaced.
        p_ = buffer_.constData();
        end_ = p_ + kept + got;
    }

    const char *p_ = nullptr;
    const char *end_ = nullptr;
    QIODevice *device_ = nullptr;
    qint64 deviceLeft_ = 0;
    QByteArray buffer_;
    QString source_;
};

// Writes no sign of the type: readValue learns it from the field's definition. The two switches
// must agree on the bytes of each class, or what follows is read out of step.
void writeValue(Writer &w, ValueClass vc, const QVariant &v)
{
    switch (vc) {
    case ValueClass::Text:
        w.str(v.toString());
        break;
    case ValueClass::Bytes:
        w.bytes(v.toByteArray());
        break;
    case ValueClass::Integer:
        w.i64(v.toLongLong());
        break;
    case ValueClass::Float: {
        const double d = v.toDouble();
        quint64 bits;
        // The bits are copied as they are, so the number comes back exactly, without a detour
        // through text.
        std::memcpy(&bits, &d, 8);
        w.i64(qint64(bits));
        break;
    }
    case ValueClass::Boolean:
        w.u8(v.toBool() ? 1 : 0);
        break;
    case ValueClass::Date:
        w.i64(v.toDate().toJulianDay());
        break;
    case ValueClass::Time: {
        const QTime t = v.toTime();
        // Milliseconds from midnight, so 01:00 is 3600000; -1 stands for an invalid time, which no
        // real one can give.
        w.i32(t.isValid() ? t.msecsSinceStartOfDay() : -1);
        break;
    }
    case ValueClass::DateTime: {
        // Date and time of day are kept, a time zone is not: readValue builds the value as local
        // time.
        const QDateTime dt = v.toDateTime();
        w.i64(dt.date().toJulianDay());
        w.i32(dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : -1);
        break;
    }
    case ValueClass::None:
        break;
    }
}

// The valid range ends at 86399999, which is 23:59:59.999; -1 gives back the invalid time that
// writeValue stored.
QTime timeFromMs(Reader &r, qint32 ms)
{
    if (ms == -1)
        return {};
    if (ms < 0 || ms >= 86400000)
        r.damaged(QStringLiteral("un orario non è valido"));
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QVariant readValue(Reader &r, ValueClass vc)
{
    switch (vc) {
    case ValueClass::Text:
        return r.str();
    case ValueClass::Bytes:
        return r.bytes();
    case ValueClass::Integer:
        return r.i64();
    case ValueClass::Float: {
        const quint64 bits = quint64(r.i64());
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    case ValueClass::Boolean: {
        const quint8 b = r.u8();
        if (b > 1)
            r.damaged(QStringLiteral("un valore logico non è valido"));
        return bool(b);
    }
    case ValueClass::Date:
        // A day number outside the range of QDate gives an invalid date rather than an error.
        return QDate::fromJulianDay(r.i64());
    case ValueClass::Time:
        return timeFromMs(r, r.i32());
    case ValueClass::DateTime: {
        const QDate d = QDate::fromJulianDay(r.i64());
        return QDateTime(d, timeFromMs(r, r.i32()));
    }
    case ValueClass::None:
        break;
    }
    return {};
}

// Holds a whole parsed table, so that nothing is applied until the last byte has been checked.
struct Contents
{
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    std::vector<QVector<QVariant>> rows;
};

Contents parse(Reader &r)
{
    // The length is tested first, so a file shorter than the signature is reported as having a bad
    // header and not as truncated.
    if (r.remaining() < qsizetype(sizeof kMagic) ||
        std::memcmp(r.take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        r.damaged(QStringLiteral("l'intestazione non è valida"));
    const quint32 version = r.u32();
    if (version != kVersion)
        r.damaged(QStringLiteral("la versione %1 non è supportata").arg(version));

    Contents c;
    const quint32 fieldCount = r.count(kMinFieldDef, "campi");
    c.fields.reserve(fieldCount);
    QSet<QString> names;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef d;
        d.name = r.str();
        const quint8 type = r.u8();
        // Checked before the cast, so that no value outside the enum gets into the definition.
        if (type >= fieldTypeCount)
            r.damaged(QStringLiteral("il tipo del campo \"%1\" non è valido").arg(d.name));
        d.type = FieldType(type);
        d.size = r.i32();
        const quint8 kind = r.u8();
        if (kind > quint8(FieldKind::Aggregate))
            r.damaged(QStringLiteral("il genere del campo \"%1\" non è valido").arg(d.name));
        d.kind = FieldKind(kind);
        d.displayLabel = r.str();
        d.editMask = r.str();
        d.displayWidth = r.i32();
        // The third bit means hidden, the reverse of `visible`, so flags of 0 describe a visible
        // field. A value of 5 is a required field that is hidden.
        const quint8 flags = r.u8();
        d.required = flags & 1;
        d.readOnly = flags & 2;
        d.visible = !(flags & 4);
        d.defaultExpression = r.str();
        // Names are compared without regard to case: "Tipo" and "TIPO" count as the same field.
        if (names.contains(d.name.toLower()))
            r.damaged(QStringLiteral("il campo \"%1\" è ripetuto").arg(d.name));
        names.insert(d.name.toLower());
        c.fields << d;
    }

    const quint32 indexCount = r.count(kMinIndexDef, "indici");
    c.indexes.reserve(indexCount);
    for (quint32 i = 0; i < indexCount; ++i) {
        IndexDef d;
        d.name = r.str();
        d.fields = r.str();
        d.displayName = r.str();
        const quint8 flags = r.u8();
        d.descending = flags & 1;
        d.caseInsensitive = flags & 2;
        d.nonMaintained = flags & 4;
        d.unique = flags & 8;
        c.indexes << d;
    }

    // The positions whose values are in the file. TableBinBytes builds the same list from the same
    // definitions, which is why records need no field numbers.
    QVector<int> stored;
    for (int i = 0; i < c.fields.size(); ++i)
        if (c.fields[i].isStored())
            stored << i;
    // A record takes its mark and at least one tag for each stored field. With 3 stored fields
    // that is 4 bytes, so 100 remaining bytes allow 25 records at most.
    const quint32 recordCount = r.count(1 + stored.size(), "record");
    // Fields that are not stored take no bytes in a record but a slot in
    // memory: a handful of them is normal, enough to multiply the file's
    // size many times over is not.
    if (qint64(recordCount) * c.fields.size() > 64 * (r.remaining() + 1024))
        r.damaged(QStringLiteral("il numero di record (%1) non è plausibile").arg(recordCount));
    // Comes after both limits, so a false count cannot reserve memory out of proportion to the
    // file.
    c.rows.reserve(recordCount);
    for (quint32 n = 0; n < recordCount; ++n) {
        if (r.u8() != kRecordMark)
            r.damaged(QStringLiteral("il record %1 non è valido").arg(n + 1));
        // The slots start as invalid values, so nulls and fields that are not stored need nothing
        // more.
        QVector<QVariant> values(c.fields.size());
        for (int i : stored) {
            switch (r.u8()) {
            case kNull:
                break;
            case kValue:
                values[i] = readValue(r, valueClass(c.fields[i].type));
                break;
            case kRepeated:
                // The previous record keeps no trailing nulls.
                if (n == 0 || i >= c.rows.back().size() || !c.rows.back()[i].isValid())
                    r.damaged(QStringLiteral("il record %1 non è valido").arg(n + 1));
                values[i] = c.rows.back()[i]; // shares the text, no copy
                break;
            default:
                r.damaged(QStringLiteral("il record %1 non è valido").arg(n + 1));
            }
        }
        dropTrailingNulls(values);
        c.rows.push_back(std::move(values));
    }
    // Bytes left over mean that the counts and the content disagree, so the file is refused even
    // though the records were readable.
    if (!r.atEnd())
        r.damaged(QStringLiteral("ci sono dati oltre la fine della tabella"));
    return c;
}

void apply(MemTable &table, Contents c)
{
    // Read before the table is closed and its indexes are cleared. It is made active again only if
    // the file defines an index of that name, case aside.
    const QString active = table.activeIndex();
    table.close();
    table.setFields(c.fields);
    table.clearIndexes();
    bool keepActive = false;
    for (const IndexDef &d : c.indexes) {
        table.addIndex(d);
        keepActive = keepActive || d.name.compare(active, Qt::CaseInsensitive) == 0;
    }
    table.open();
    // The rows are moved, not copied, and are added once fields and indexes are in place and the
    // table is open.
    table.appendRecords(std::move(c.rows));
    if (keepActive)
        table.setActiveIndex(active);
    table.first();
}

} // namespace

QByteArray TableBinBytes(MemTable &table)
{
    Writer w;
    w.raw(kMagic, sizeof kMagic);
    w.u32(kVersion);

    const QVector<FieldDef> &fields = table.fields();
    w.u32(quint32(fields.size()));
    for (const FieldDef &d : fields) {
        w.str(d.name);
        w.u8(quint8(d.type));
        w.i32(d.size);
        w.u8(quint8(d.kind));
        w.str(d.displayLabel);
        w.str(d.editMask);
        w.i32(d.displayWidth);
        // The bits must match those parse takes apart; the same holds for the index flags below.
        w.u8(quint8((d.required ? 1 : 0) | (d.readOnly ? 2 : 0) | (d.visible ? 0 : 4)));
        w.str(d.defaultExpression);
    }

    w.u32(quint32(table.indexDefs().size()));
    for (const IndexDef &d : table.indexDefs()) {
        w.str(d.name);
        w.str(d.fields);
        w.str(d.displayName);
        w.u8(quint8((d.descending ? 1 : 0) | (d.caseInsensitive ? 2 : 0) |
                    (d.nonMaintained ? 4 : 0) | (d.unique ? 8 : 0)));
    }

    QVector<int> stored;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isStored())
            stored << i;
    // A closed table is saved with its definitions and a record count of 0, so loading gives back
    // its structure.
    if (!table.isActive()) {
        w.u32(0);
        return w.out;
    }
    // Every record, in the table's order, whatever filter it has; a view of
    // our own leaves the table's cursor and events alone.
    MemTable view(table.name());
    view.attachTo(table);
    if (!table.activeIndex().isEmpty())
        view.setActiveIndex(table.activeIndex());
    w.u32(quint32(view.recordCount()));
    // Starts with invalid values, so the first record never contains a repeat, which parse would
    // refuse.
    QVector<QVariant> previous(fields.size());
    for (view.first(); !view.eof(); view.next()) {
        w.u8(kRecordMark);
        for (int i : stored) {
            const QVariant v = view.field(i).value();
            if (!v.isValid()) {
                w.u8(kNull);
            } else if (previous[i].isValid() && v == previous[i]) {
                w.u8(kRepeated);
            } else {
                w.u8(kValue);
                writeValue(w, valueClass(fields[i].type), v);
            }
            // Nulls are remembered too, because parse looks back one record and no further.
            // "Muri", "Muri", null, "Muri" is written as value, repeated, null, value.
            previous[i] = v;
        }
    }
    return w.out;
}

void SaveTableBin(MemTable &table, const QString &path)
{
    // The bytes are complete before the file is opened. QSaveFile writes beside the target and
    // replaces it on commit, so a failed save leaves the old file as it was.
    const QByteArray bytes = TableBinBytes(table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                        .arg(path, FileErrorText(file, FileAccess::Write)));
}

void LoadTableBinFromBytes(MemTable &table, const QByteArray &bytes, const QString &sourceName)
{
    Reader r(bytes, sourceName);
    // parse finishes before apply is entered, so an error thrown for damaged bytes leaves the
    // table with its former content.
    apply(table, parse(r));
}

void LoadTableBin(MemTable &table, const QString &path)
{
    // A cache the program wrote: a regular file of a few megabytes. Anything
    // else standing in its place is refused before it is read.
    QString reason;
    // `bytes` has to live until the load is done, since the reader points into it. On failure
    // `reason` goes into the message.
    const std::optional<QByteArray> bytes = ReadBoundedFile(path, bound::kCache, &reason);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(path, reason));
    LoadTableBinFromBytes(table, *bytes, path);
}

} // namespace vx9
