/*
 * Writes tables as datapacket XML to a QIODevice through one buffer. Both write overloads refuse
 * unwritable field types first, then produce header, rows and closing tags; one walks a live
 * MemTable with its cursor, the other reads a detached snapshot. formOf decides whether a value
 * becomes an attribute or a Base64 payload. The buffer goes to the device when it reaches a
 * threshold, so a caller must finish with flush() to send the rest.
 */
#include "docfile/DatapacketWriter.h"

#include "docfile/TypeWords.h"
#include "memtable/MemTable.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QIODevice>

namespace vx9 {

namespace {

// 65536 bytes. The size is tested only at certain points, so the buffer can grow beyond this by
// whatever is appended between two tests.
constexpr qsizetype kFlushSize = 1 << 16;
// Payload bytes per Base64 line; a chunk of whole lines is encoded at a time
// so that only one chunk's text is in memory.
constexpr qsizetype kLineBytes = 57;
// A full chunk is 57 * 1024 = 58368 payload bytes, which become 78 * 1024 = 79872 characters with
// the line ends. That is above kFlushSize, so writePayload sends each full chunk out at once.
constexpr qsizetype kChunkLines = 1024;

// How a field leaves the table: in a value attribute, as Base64 content of the element, or not at
// all.
enum class Form { Value, Payload, Unwritable };

// The structured and raw byte types are refused before valueClass is asked. Text is split, with
// blob text going out as payload and other text as attribute. Dates and times fall to the last
// default and are payloads too, short as they are.
Form formOf(FieldType type)
{
    switch (type) {
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::ADT:
    case FieldType::Array:
    case FieldType::Reference:
    case FieldType::DataSet:
        return Form::Unwritable;
    default:
        break;
    }
    switch (valueClass(type)) {
    case ValueClass::Text:
        return isBlobType(type) ? Form::Payload : Form::Value;
    case ValueClass::Integer:
    case ValueClass::Float:
    case ValueClass::Boolean:
        return Form::Value;
    default:
        return Form::Payload;
    }
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// Called only for valid values whose form is Value, since writeRow has dealt with nulls before.
// Fifteen significant digits keep 0.1 as "0.1"; very large numbers take an exponent, so 1e20
// becomes "1e+20".
QString valueText(FieldType type, const QVariant &v)
{
    switch (valueClass(type)) {
    case ValueClass::Integer:
        return QString::number(v.toLongLong());
    case ValueClass::Float:
        // QString::number never uses the regional decimal separator.
        return QString::number(v.toDouble(), 'g', 15);
    case ValueClass::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Gives the bytes to be encoded. Text is Windows-1252 here, one byte per character, although
// attribute text in the same file is UTF-8. Times are cut to whole seconds: 08:05:00 with any
// milliseconds gives the same 8 bytes.
QByteArray payloadOf(FieldType type, const QVariant &v)
{
    switch (valueClass(type)) {
    case ValueClass::Text:
        return toCp1252(v.toString());
    case ValueClass::Bytes:
        return v.toByteArray();
    case ValueClass::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case ValueClass::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss")).toLatin1();
    case ValueClass::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
    default:
        return {};
    }
}

// Appends the Base64 text of the bytes as lines of 76 characters, each ended
// by CR LF; `n` is a whole number of lines' bytes except at the very end.
// Written straight into the output buffer: a 200 MB attachment must not cost
// an allocation and a copy per chunk.
void appendBase64Lines(QByteArray &out, const unsigned char *p, qsizetype n)
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Rounded up, so 58 bytes need 2 lines.
    const qsizetype lines = (n + kLineBytes - 1) / kLineBytes;
    const qsizetype at = out.size();
    // The exact final size, since the loop below writes through a raw pointer without checks. For
    // 58 bytes it adds 60 / 3 * 4 = 80 characters and 2 * 2 line end bytes, 84 in all. This holds
    // because 57 is a multiple of 3, so only the last group of the call can need padding.
    out.resize(at + (n + 2) / 3 * 4 + lines * 2);
    char *o = out.data() + at;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lineEnd = std::min(n, i + kLineBytes);
        for (; i + 3 <= lineEnd; i += 3) {
            // Three bytes form 24 bits, read back as four indexes of 6 bits. The bytes 4D 61 6E
            // give 19, 22, 5 and 46, hence "TWFu".
            const quint32 v = quint32(p[i]) << 16 | quint32(p[i + 1]) << 8 | p[i + 2];
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            o[2] = kAlphabet[(v >> 6) & 63];
            o[3] = kAlphabet[v & 63];
            o += 4;
        }
        if (i < lineEnd) { // one or two bytes left, padded
            const bool two = i + 1 < lineEnd;
            // Missing bytes count as zero bits. A single byte 4D gives the indexes 19 and 16 and
            // two padding signs: "TQ==".
            const quint32 v = quint32(p[i]) << 16 | (two ? quint32(p[i + 1]) << 8 : 0);
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            o[2] = two ? kAlphabet[(v >> 6) & 63] : '=';
            o[3] = '=';
            o += 4;
            i = lineEnd;
        }
        *o++ = '\r';
        *o++ = '\n';
    }
}

// Inserts the value as it is. Free text must have passed through datapacketAttributeText before;
// numbers and fixed words need no escaping.
void appendAttribute(QByteArray &out, const char *name, const QByteArray &value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

} // namespace

// Filtering comes before the conversion to UTF-8. Escaping byte by byte cannot split a character,
// because the bytes of a multi-byte UTF-8 sequence are all 0x80 or above and never equal one of
// the four marks.
QByteArray datapacketAttributeText(const QString &text)
{
    const QByteArray utf8 = cp1252Filter(text).toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only a reference to the device is kept, so it must outlive the writer. The clock reads the local
// system time until setClock replaces it.
DatapacketWriter::DatapacketWriter(QIODevice &out)
    : out_(out), clock_([] { return QDateTime::currentDateTime(); })
{}

// Does not flush: text still in the buffer is dropped unless flush() was called before.
DatapacketWriter::~DatapacketWriter() = default;

void DatapacketWriter::writeRaw(const QByteArray &bytes)
{
    buffer_ += bytes;
    maybeFlush();
}

void DatapacketWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    // A short write is followed by another, which then reports the reason
    // (a full disk, a file-size limit).
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const qint64 n = out_.write(buffer_.constData() + done, buffer_.size() - done);
        // Zero counts as a failure too, otherwise a device that takes nothing would keep the loop
        // running forever.
        if (n <= 0)
            throw WriteError(DeviceErrorText(out_, FileAccess::Write));
        done += qsizetype(n);
    }
    buffer_.resize(0); // keeps the allocation for the next text
}

void DatapacketWriter::maybeFlush()
{
    if (buffer_.size() >= kFlushSize)
        flush();
}

TableSnapshot snapshotOf(const MemTable &table)
{
    return {table.fields(), table.pendingRows()};
}

// Both write overloads call this before they buffer any text, so a refused table leaves no
// half-written datapacket behind.
void DatapacketWriter::checkWritable(const QVector<FieldDef> &fields) const
{
    for (const FieldDef &d : fields)
        if (formOf(d.type) == Form::Unwritable)
            throw Error(QStringLiteral("Il campo %1 (%2) non può essere salvato")
                            .arg(d.name, datapacketTypeWord(d.type)));
}

void DatapacketWriter::write(const TableSnapshot &snapshot)
{
    checkWritable(snapshot.fields);
    writeHeader(snapshot.fields);
    buffer_ += "<recorddata count=\"" + number(qsizetype(snapshot.rows.size())) + "\">\r\n";
    for (const QVector<QVariant> &row : snapshot.rows) {
        // QVector::value returns an invalid QVariant for an index out of range, so a row shorter
        // than the field list is completed with nulls.
        writeRow(snapshot.fields, [&row](int i) { return row.value(i); });
        maybeFlush();
    }
    buffer_ += "</recorddata>\r\n</datapacket>\r\n";
    maybeFlush();
}

// A closed table is opened and stays open. The loop moves the table's own cursor, hence the
// bookmark and the disabled controls.
void DatapacketWriter::write(MemTable &table)
{
    if (!table.isActive())
        table.open();
    checkWritable(table.fields());

    // Bound controls must not follow the cursor through every record.
    const ControlsDisabled quiet(table);
    const quint64 remembered = table.bookmark();
    // Declared after quiet, so it is destroyed first and the cursor goes back while the controls
    // are still disabled. It also runs when a write throws; an exception leaving the destructor at
    // that moment would end the program, so none may escape. A zero bookmark means there is no
    // record to return to.
    struct Restore
    {
        MemTable &table;
        quint64 bookmark;
        ~Restore()
        {
            try {
                if (bookmark)
                    table.gotoBookmark(bookmark);
            } catch (...) {
                // Going back is a courtesy to the user; the text is written.
            }
        }
    } restore{table, remembered};

    table.first();
    writeHeader(table.fields());
    // The count stands before the rows in the text, so it is asked of the table instead of being
    // tallied in the loop.
    buffer_ += "<recorddata count=\"" + number(table.recordCount()) + "\">\r\n";
    for (; !table.eof(); table.next()) {
        writeRow(table.fields(), [&table](int i) { return table.field(i).value(); });
        maybeFlush();
    }
    buffer_ += "</recorddata>\r\n</datapacket>\r\n";
    maybeFlush();
}

void DatapacketWriter::writeHeader(const QVector<FieldDef> &fields)
{
    if (declaration_)
        buffer_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

    // Read once, so that the seven date and time attributes belong to the same instant even around
    // midnight.
    const QDateTime now = clock_();
    const QDate date = now.date();
    const QTime time = now.time();
    buffer_ += "<datapacket";
    appendAttribute(buffer_, "version", "2.000");
    appendAttribute(buffer_, "destination", datapacketAttributeText(destination_));
    appendAttribute(buffer_, "day", number(date.day()));
    appendAttribute(buffer_, "month", number(date.month()));
    appendAttribute(buffer_, "year", number(date.year()));
    appendAttribute(buffer_, "hour", number(time.hour()));
    appendAttribute(buffer_, "min", number(time.minute()));
    appendAttribute(buffer_, "sec", number(time.second()));
    appendAttribute(buffer_, "msec", number(time.msec()));
    buffer_ += ">\r\n<metadata fielddefs=\"yes\" indexdefs=\"no\" recorddata=\"yes\" "
               "changes=\"yes\">\r\n";

    buffer_ += "<fielddefs count=\"" + number(fields.size()) + "\">\r\n";
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &d = fields[i];
        buffer_ += "<fielddef";
        appendAttribute(buffer_, "name", datapacketAttributeText(d.name));
        appendAttribute(buffer_, "fieldkind", datapacketFieldKindWord(d.kind).toLatin1());
        appendAttribute(buffer_, "datatype", datapacketTypeWord(d.type).toLatin1());
        appendAttribute(buffer_, "fieldsize", number(d.size));
        appendAttribute(buffer_, "displaylabel", datapacketAttributeText(d.displayName()));
        appendAttribute(buffer_, "editmask", datapacketAttributeText(d.editMask));
        appendAttribute(buffer_, "displaywidth", number(d.effectiveDisplayWidth()));
        appendAttribute(buffer_, "fieldindex", number(i));
        appendAttribute(buffer_, "required", d.required ? "true" : "false");
        appendAttribute(buffer_, "readonly", d.readOnly ? "true" : "false");
        buffer_ += "/>\r\n";
    }
    buffer_ += "</fielddefs>\r\n<indexdefs count=\"0\">\r\n</indexdefs>\r\n</metadata>\r\n";
}

// Value is a callable that gives the QVariant for a field index, which lets the live table and the
// snapshot share this code.
template <typename Value>
void DatapacketWriter::writeRow(const QVector<FieldDef> &fields, Value value)
{
    buffer_ += "<row>\r\n";
    const int n = int(fields.size());
    for (int i = 0; i < n; ++i) {
        const FieldType type = fields[i].type;
        const QVariant v = value(i);
        const QByteArray name = datapacketAttributeText(fields[i].name);
        // Null is marked by size -1. It stays distinct from an empty payload, which has size 0,
        // and from an empty text, which has an empty value attribute.
        if (!v.isValid()) {
            buffer_ += "<field name=\"" + name + "\" size=\"-1\"/>\r\n";
        } else if (formOf(type) == Form::Value) {
            buffer_ += "<field name=\"" + name + "\" value=\"" +
                       datapacketAttributeText(valueText(type, v)) + "\"/>\r\n";
        } else {
            writePayload(name, payloadOf(type, v));
        }
    }
    buffer_ += "</row>\r\n";
}

// The size attribute counts the raw bytes, not the encoded text: 58 bytes are announced as 58
// although 84 characters follow.
void DatapacketWriter::writePayload(const QByteArray &name, const QByteArray &payload)
{
    buffer_ += "<field name=\"" + name + "\" size=\"" + number(payload.size()) + "\">\r\n";
    if (!payload.isEmpty()) {
        // The Base64 alphabet has no square bracket, so the content can never close the CDATA
        // section early.
        buffer_ += "<![CDATA[\r\n";
        const auto *bytes = reinterpret_cast<const unsigned char *>(payload.constData());
        const qsizetype chunkBytes = kLineBytes * kChunkLines;
        // Every chunk but the last is a whole number of lines, so the encoded pieces join without
        // padding in the middle.
        for (qsizetype offset = 0; offset < payload.size(); offset += chunkBytes) {
            appendBase64Lines(buffer_, bytes + offset,
                              std::min(chunkBytes, payload.size() - offset));
            maybeFlush();
        }
        buffer_ += "]]>\r\n";
    }
    buffer_ += "</field>\r\n";
}

} // namespace vx9
