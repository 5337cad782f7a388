#include "docfile/XML2DataSet.h"

#include "docfile/TypeWords.h"
#include "memtable/MemTable.h"
#include "util/BoundedFile.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QFile>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace vx9 {

namespace {

// Line ends and blanks inside attribute values are kept as written: a text
// value may hold a line break, and the Base64 reader skips them anyway.
constexpr unsigned kParseOptions =
    (pugi::parse_default) & ~(pugi::parse_eol | pugi::parse_wconv_attribute);

// Whether the bytes can start an XML text: after a byte-order mark and
// blanks, markup must begin. The parser itself passes over text outside the
// root element, so without this a picture that happens to hold "<a/>"
// somewhere would count as a document.
bool looksLikeXml(const char *data, size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = p + size;
    if (size >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return true; // UTF-16 or UTF-32 with a byte-order mark: the parser decides
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    return p < end && *p == '<';
}

bool parsed(const pugi::xml_parse_result &result, const pugi::xml_document &doc)
{
    return result && doc.document_element();
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool sameName(const char *a, const QByteArray &b)
{
    return qstricmp(a, b.constData()) == 0;
}

// First element named `name` (any letter case) below `root`, depth first.
// Iterative, so that deeply nested input cannot exhaust the stack.
pugi::xml_node findElement(pugi::xml_node root, const QByteArray &name)
{
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element && sameName(n.name(), name))
            return n;
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            break;
        n = n.next_sibling();
    }
    return {};
}

[[noreturn]] void fail(const QString &why)
{
    throw Error(why);
}

// A whole number as attributes hold it; an empty or missing value is 0 when
// `emptyIsZero`.
qint64 wholeNumber(const pugi::xml_attribute &attr, const char *what, bool emptyIsZero)
{
    const QString t = text(attr.value());
    if (t.isEmpty() && emptyIsZero)
        return 0;
    qint64 n = 0;
    if (!parseInteger(t, n))
        fail(QStringLiteral("'%1' non è un valido %2").arg(t, QLatin1String(what)));
    return n;
}

bool isNested(FieldType type)
{
    return type == FieldType::ADT || type == FieldType::Array || type == FieldType::Reference ||
           type == FieldType::DataSet;
}

// Starts a CDATA text that stands for decoded bytes set aside.
constexpr char kReferenceMark = '\x01';

// More rows than any declaration holds; a file that claims more is refused
// before it can take the machine's memory.
constexpr int kMaxSectionRows = 100000;

// The temporary table's fields, from the section's stored definitions. Only
// the fields the document's table has are kept in its rows: the others would
// be dropped anyway and cost a value in every row. They go to `passedOver`,
// a table of one row at a time, where their values are still checked.
void defineFields(pugi::xml_node fielddefs, MemTable &tmp, const MemTable &table,
                  MemTable &passedOver)
{
    QVector<FieldDef> others;
    QVector<FieldDef> defs;
    QSet<QString> seen;
    for (pugi::xml_node def = fielddefs.first_child(); def; def = def.next_sibling()) {
        if (def.type() != pugi::node_element)
            continue;
        FieldDef d;
        d.name = text(def.attribute("name").value());
        const QString word = text(def.attribute("datatype").value());
        const qint64 size = wholeNumber(def.attribute("fieldsize"), "fieldsize", true);
        d.required = qstrcmp(def.attribute("required").as_string("false"), "true") == 0;
        FieldType type;
        if (!datapacketTypeFromWord(word, type) || isNested(type))
            fail(QStringLiteral("Campo %1 di tipo %2 non gestito").arg(d.name, word));
        if (size < 0 || size > std::numeric_limits<int>::max())
            fail(QStringLiteral("Dimensione del campo %1 non valida").arg(d.name));
        d.size = int(size);
        d.type = type;
        d.displayLabel = text(def.attribute("displaylabel").value());
        d.editMask = text(def.attribute("editmask").value());
        const qint64 width = wholeNumber(def.attribute("displaywidth"), "displaywidth", true);
        d.displayWidth = int(std::clamp<qint64>(width, 0, std::numeric_limits<int>::max()));
        d.readOnly = qstrcmp(def.attribute("readonly").value(), "true") == 0;
        const QString key = d.name.toLower();
        if (seen.contains(key))
            fail(QStringLiteral("%1: il campo '%2' è definito due volte").arg(tmp.name(), d.name));
        seen.insert(key);
        const int inTable = table.fieldIndex(d.name);
        if (inTable >= 0 && table.fields()[inTable].isStored())
            defs << d;
        else
            others << d;
    }
    tmp.setFields(defs);
    passedOver.setFields(others);
}

bool fitsType(FieldType type, qint64 n)
{
    return integerRange(type).contains(n);
}

// Time in the pattern hh:nn:ss:zzz, seconds and milliseconds optional.
QTime parseTime(const QString &t)
{
    const QStringList parts = t.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 4)
        return {};
    int n[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        qint64 v;
        if (!parseInteger(parts[i], v) || v < 0 || v > 999)
            return {};
        n[i] = int(v);
    }
    return QTime(n[0], n[1], n[2], n[3]);
}

const FormatSettings &fileDates()
{
    static const FormatSettings settings = FormatSettings::isoDates();
    return settings;
}

// Puts a text value into a temporary field, converted by the field's type.
void assignText(Field field, QString value)
{
    const FieldType type = field.type();
    switch (valueClass(type)) {
    case ValueClass::Float:
        field.setValue(double(StrToFloatLoose(value)));
        return;
    case ValueClass::Date:
    case ValueClass::DateTime: {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            field.clear();
            return;
        }
        const int space = t.indexOf(u' ');
        const QDate date = fileDates().parseDate(space < 0 ? t : t.left(space));
        const QTime time = space < 0 ? QTime(0, 0) : parseTime(t.mid(space + 1));
        if (!date.isValid() || !time.isValid())
            fail(QStringLiteral("'%1' non è una data valida").arg(value));
        if (valueClass(type) == ValueClass::Date)
            field.setValue(date);
        else
            field.setValue(QDateTime(date, time));
        return;
    }
    case ValueClass::Time: {
        if (value.trimmed().isEmpty()) {
            field.clear();
            return;
        }
        const QTime time = parseTime(value);
        if (!time.isValid())
            fail(QStringLiteral("'%1' non è un'ora valida").arg(value));
        field.setValue(time);
        return;
    }
    default:
        break;
    }

    // Earlier versions could escape a double quote twice; what is left of
    // that reads as the quote itself.
    if (value.contains(u'&'))
        value.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);

    switch (valueClass(type)) {
    case ValueClass::Bytes:
        field.setValue(toCp1252(value));
        return;
    case ValueClass::Integer: {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            field.clear();
            return;
        }
        qint64 n;
        if (!parseInteger(t, n) || !fitsType(type, n))
            fail(QStringLiteral("'%1' non è un numero intero valido").arg(value));
        field.setValue(n);
        return;
    }
    case ValueClass::Text:
    case ValueClass::Boolean:
        field.setAsText(value, fileDates());
        return;
    default:
        fail(QStringLiteral("Il campo %1 non può ricevere valori").arg(field.name()));
    }
}

// The payload of a field element: its first child in written form, without
// the CDATA markers, decoded as Base64. Characters outside the Base64
// alphabet (the line breaks among them) are skipped by the decoder.
QByteArray payload(pugi::xml_node element, const ParsedDocument &doc)
{
    const pugi::xml_node first = element.first_child();
    if (first.type() == pugi::node_cdata) {
        const char *v = first.value();
        if (doc.referencesPayloads && v[0] == kReferenceMark) {
            qint64 i = -1;
            if (!parseInteger(text(v + 1), i) || i < 0 || quint64(i) >= doc.payloads.size())
                fail(QStringLiteral("Contenuto del campo %1 non valido")
                         .arg(text(element.attribute("name").value())));
            return doc.payloads[size_t(i)];
        }
        return decodeBase64Skipping(v, qsizetype(std::strlen(v)));
    }
    if (first.type() == pugi::node_pcdata) {
        // Written form of plain text: its markup characters escaped again.
        QByteArray written;
        for (const char *c = first.value(); *c; ++c) {
            switch (*c) {
            case '&':
                written += "&amp;";
                break;
            case '<':
                written += "&lt;";
                break;
            case '>':
                written += "&gt;";
                break;
            default:
                written += *c;
            }
        }
        if (written.size() <= 12)
            return {};
        return decodeBase64Skipping(written.constData() + 9, written.size() - 12);
    }
    fail(QStringLiteral("Contenuto del campo %1 non valido")
             .arg(text(element.attribute("name").value())));
}

void readField(pugi::xml_node element, MemTable &tmp, const ParsedDocument &doc)
{
    const pugi::xml_attribute name = element.attribute("name");
    const pugi::xml_attribute value = element.attribute("value");
    if (name && value) {
        assignText(tmp.field(text(name.value())), text(value.value()));
        return;
    }
    const pugi::xml_attribute size = element.attribute("size");
    if (!name || !size)
        fail(QStringLiteral("Elemento %1 senza nome o dimensione").arg(text(element.name())));
    Field field = tmp.field(text(name.value()));
    const qint64 n = wholeNumber(size, "size", false);
    if (n < 0) {
        field.clear();
        return;
    }
    if (n == 0) {
        assignText(field, QString());
        return;
    }
    const QByteArray bytes = payload(element, doc);
    // One Windows-1252 character per byte: the size counts either.
    if (bytes.size() != n)
        fail(QStringLiteral("Dimensione del campo %1 errata").arg(field.name()));
    switch (valueClass(field.type())) {
    case ValueClass::Bytes:
        field.setValue(bytes);
        return;
    case ValueClass::Text:
        if (isBlobType(field.type())) {
            field.setValue(fromCp1252(bytes));
            return;
        }
        break;
    default:
        break;
    }
    assignText(field, fromCp1252(bytes));
}

void readRows(pugi::xml_node recorddata, MemTable &tmp, MemTable &passedOver,
              const QString &section, const ParsedDocument &doc)
{
    if (!recorddata)
        return;
    qint64 count = 0;
    if (!parseInteger(text(recorddata.attribute("count").value()), count) || count <= 0)
        return;
    int rows = 0;
    for (pugi::xml_node row = recorddata.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element)
            continue;
        if (++rows > kMaxSectionRows)
            fail(
                QStringLiteral("Sezione %1 con più di %2 righe").arg(section).arg(kMaxSectionRows));
        tmp.append();
        passedOver.append();
        for (pugi::xml_node f = row.first_child(); f; f = f.next_sibling()) {
            if (f.type() != pugi::node_element)
                continue;
            const bool kept = passedOver.fieldIndex(text(f.attribute("name").value())) < 0;
            readField(f, kept ? tmp : passedOver, doc);
        }
        passedOver.cancel();
        tmp.post();
    }
}

// A value of one field type put into a field of another (a file whose field
// changed type): text and bytes meet through Windows-1252, text reaches other
// types through their text form as files write it.
void copyValue(const QVariant &v, ValueClass from, Field to)
{
    if (!v.isValid()) {
        to.clear();
        return;
    }
    const ValueClass target = valueClass(to.type());
    if (from == target) {
        to.setValue(v);
    } else if (from == ValueClass::Bytes && target == ValueClass::Text) {
        to.setValue(fromCp1252(v.toByteArray()));
    } else if (from == ValueClass::Text && target == ValueClass::Bytes) {
        to.setValue(toCp1252(v.toString()));
    } else if (from == ValueClass::Text) {
        to.setAsText(v.toString(), fileDates());
    } else {
        to.setValue(v);
    }
}

void replaceRows(MemTable &tmp, MemTable &table)
{
    struct Pair
    {
        int to, from;
        ValueClass fromClass;
    };
    std::vector<Pair> pairs;
    const auto &fields = table.fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (!fields[i].isStored())
            continue;
        const int j = tmp.fieldIndex(fields[i].name);
        if (j >= 0)
            pairs.push_back({i, j, valueClass(tmp.fields()[j].type)});
    }

    const ControlsDisabled quiet(table);

    table.emptyTable();
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        table.append();
        for (const Pair &p : pairs)
            copyValue(tmp.field(p.from).value(), p.fromClass, table.field(p.to));
        table.post();
    }
    table.first();
}

} // namespace

namespace {

// Attachments run to hundreds of megabytes. A lookup table with a path for
// whole groups of four characters decodes them several times faster than a
// character-class test per character, whose branches random data keeps
// mispredicting.
const std::array<signed char, 256> kBase64Value = [] {
    std::array<signed char, 256> t;
    t.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return t;
}();

} // namespace

void Base64Stream::reserve(qsizetype bytes)
{
    if (bytes > out_.size())
        out_.resize(bytes);
}

void Base64Stream::feed(const char *text, qsizetype size)
{
    const qsizetype need = used_ + size / 4 * 3 + 3;
    if (need > out_.size())
        out_.resize(std::max(need, out_.isEmpty() ? need : out_.size() * 2));
    auto *const begin = reinterpret_cast<unsigned char *>(out_.data());
    auto *o = begin + used_;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *const end = p + size;
    quint32 bits = bits_;
    int count = count_;
    while (p < end) {
        if (count == 0 && end - p >= 4) {
            const int a = kBase64Value[p[0]], b = kBase64Value[p[1]], c = kBase64Value[p[2]],
                      d = kBase64Value[p[3]];
            if ((a | b | c | d) >= 0) {
                const quint32 v =
                    quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o += 3;
                p += 4;
                continue;
            }
        }
        const int v = kBase64Value[*p++];
        if (v < 0)
            continue;
        bits = bits << 6 | quint32(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            *o++ = static_cast<unsigned char>(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    used_ = o - begin;
    bits_ = bits;
    count_ = count;
}

QByteArray Base64Stream::finish()
{
    out_.truncate(used_);
    // Room grown ahead of a long text is given back.
    if (out_.capacity() - used_ > (1 << 16))
        out_.squeeze();
    used_ = 0;
    bits_ = 0;
    count_ = 0;
    return std::exchange(out_, QByteArray());
}

QByteArray decodeBase64Skipping(const char *text, qsizetype size)
{
    Base64Stream stream;
    stream.feed(text, size);
    return stream.finish();
}

namespace {

// A CDATA text of at least this many bytes is decoded as it is read.
constexpr qsizetype kSetAsideFrom = 1 << 16;
constexpr qint64 kPieceSize = 1 << 20;

// The text of a document, read a piece at a time, copied into the parser's
// buffer with every long CDATA text (and every one that starts with the
// reference mark) replaced by the mark and the number of its decoded bytes.
// The lexical states are XML's: character data, tags with their quoted
// attribute values, comments, processing instructions and CDATA sections.
// A document type declaration, "<!" starting anything else or a zero byte
// stops the copy: such text is parsed as it stands.
class PayloadSplitter
{
public:
    PayloadSplitter(char *out, qsizetype room, std::vector<QByteArray> &payloads,
                    qsizetype setAsideFrom)
        : out_(out), room_(room), payloads_(payloads), setAsideFrom_(setAsideFrom)
    {}

    // False when the text is one this copy does not handle. A zero byte
    // ends the text for the parser, wherever it stands: such text is
    // parsed as it stands.
    bool feed(const char *p, qsizetype n)
    {
        if (std::memchr(p, 0, size_t(n)))
            return stop();
        const char *const end = p + n;
        pieceStart_ = p;
        struct Advance
        {
            qsizetype &at;
            qsizetype n;
            ~Advance() { at += n; }
        } advance{pieceAt_, n};
        while (p < end && !stopped_) {
            at_ = p;
            switch (state_) {
            case State::Content: {
                const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
                const char *stop = lt ? lt + 1 : end;
                put(p, stop - p);
                p = stop;
                if (lt)
                    state_ = State::Open;
                break;
            }
            case State::Open:
                if (*p == '!') {
                    state_ = State::Bang;
                    matched_ = 0;
                } else if (*p == '?') {
                    state_ = State::Instruction;
                    matched_ = 0;
                } else {
                    state_ = State::Tag;
                    break; // the byte belongs to the tag
                }
                put(p++, 1);
                break;
            case State::Bang: {
                // "<!--" or "<![CDATA[", matched a byte at a time.
                static const char cdata[] = "[CDATA[";
                if (matched_ == 0 && *p == '-') {
                    matched_ = -1;
                } else if (matched_ == -1) {
                    if (*p != '-')
                        return stop();
                    state_ = State::Comment;
                    matched_ = 0;
                } else if (matched_ >= 0 && *p == cdata[matched_]) {
                    if (++matched_ == 7) {
                        put(p++, 1);
                        beginCdata();
                        break;
                    }
                } else {
                    return stop();
                }
                put(p++, 1);
                break;
            }
            case State::Comment:
                // Ends at "-->"; `matched_` counts the dashes just seen.
                if (*p == '>' && matched_ >= 2) {
                    state_ = State::Content;
                } else if (*p == '-') {
                    ++matched_;
                } else {
                    const char *dash =
                        static_cast<const char *>(std::memchr(p, '-', size_t(end - p)));
                    const char *stop = dash ? dash : end;
                    put(p, stop - p);
                    p = stop;
                    matched_ = 0;
                    break;
                }
                put(p++, 1);
                break;
            case State::Instruction:
                if (*p == '>' && matched_ == 1)
                    state_ = State::Content;
                matched_ = *p == '?' ? 1 : 0;
                put(p++, 1);
                break;
            case State::Tag:
                if (*p == '"' || *p == '\'')
                    state_ = *p == '"' ? State::DoubleQuoted : State::SingleQuoted;
                else if (*p == '>')
                    state_ = State::Content;
                put(p++, 1);
                break;
            case State::DoubleQuoted:
            case State::SingleQuoted: {
                const char q = state_ == State::DoubleQuoted ? '"' : '\'';
                const char *close = static_cast<const char *>(std::memchr(p, q, size_t(end - p)));
                const char *stop = close ? close + 1 : end;
                put(p, stop - p);
                p = stop;
                if (close)
                    state_ = State::Tag;
                break;
            }
            case State::Cdata:
                if (*p == '>' && matched_ >= 2) {
                    endCdata();
                    ++p;
                } else if (*p == ']') {
                    ++matched_;
                    content(p++, 1);
                } else {
                    const char *bracket =
                        static_cast<const char *>(std::memchr(p, ']', size_t(end - p)));
                    const char *stop = bracket ? bracket : end;
                    content(p, stop - p);
                    p = stop;
                    matched_ = 0;
                }
                break;
            }
        }
        return !stopped_;
    }

    // The length of the text copied; false when it did not end where the
    // copy could follow it (inside a CDATA text the copy set aside).
    bool finish(qsizetype &length)
    {
        if (stopped_ || (state_ == State::Cdata && decoding_))
            return false;
        length = used_;
        return true;
    }

private:
    enum class State {
        Content,
        Open,
        Bang,
        Comment,
        Instruction,
        Tag,
        DoubleQuoted,
        SingleQuoted,
        Cdata
    };

    bool stop()
    {
        stopped_ = true;
        return false;
    }

    void put(const char *p, qsizetype n)
    {
        // Only short texts that start with the reference mark can make the
        // copy longer than the text; such a text is parsed as it stands.
        if (n > room_ - used_) {
            stopped_ = true;
            return;
        }
        std::memcpy(out_ + used_, p, size_t(n));
        used_ += n;
    }

    void beginCdata()
    {
        state_ = State::Cdata;
        matched_ = 0;
        contentStart_ = used_;
        decoding_ = false;
    }

    // The CDATA text is copied until it proves long; from then on it goes
    // to the decoder, the part copied first taken back.
    void content(const char *p, qsizetype n)
    {
        if (decoding_) {
            stream_.feed(p, n);
            return;
        }
        put(p, n);
        if (used_ - contentStart_ >= setAsideFrom_)
            divert();
    }

    void divert()
    {
        // The payload is at most what the text still holds.
        const qsizetype left = room_ - (pieceAt_ + (at_ - pieceStart_));
        stream_.reserve((left + used_ - contentStart_) / 4 * 3 + 3);
        stream_.feed(out_ + contentStart_, used_ - contentStart_);
        used_ = contentStart_;
        decoding_ = true;
    }

    void endCdata()
    {
        // The "]]" before the closing ">" went in as text: the decoder skips
        // them, the copy drops them.
        if (!decoding_) {
            used_ -= 2;
            if (used_ > contentStart_ && out_[contentStart_] == kReferenceMark)
                divert();
        }
        if (decoding_) {
            payloads_.push_back(stream_.finish());
            const QByteArray mark = kReferenceMark + QByteArray::number(payloads_.size() - 1);
            put(mark.constData(), mark.size());
            decoding_ = false;
        }
        put("]]>", 3);
        state_ = State::Content;
        matched_ = 0;
    }

    char *const out_;
    const qsizetype room_;
    std::vector<QByteArray> &payloads_;
    const qsizetype setAsideFrom_;
    qsizetype used_ = 0;
    State state_ = State::Content;
    int matched_ = 0;
    bool stopped_ = false;
    qsizetype contentStart_ = 0;
    bool decoding_ = false;
    qsizetype pieceAt_ = 0; // offset in the text of the current piece
    const char *pieceStart_ = nullptr;
    const char *at_ = nullptr; // the byte being looked at
    Base64Stream stream_;
};

// Text in UTF-16 or UTF-32 (a byte-order mark, or a zero byte among the
// first four) is parsed as it stands; everything else is UTF-8 or Latin-1,
// where markup is ASCII.
bool asciiMarkup(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    if (size >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return false;
    for (qsizetype i = 0; i < std::min<qsizetype>(size, 4); ++i)
        if (p[i] == 0)
            return false;
    return true;
}

char *parserBuffer(qint64 size)
{
    if (size <= 0 || quint64(size) > std::numeric_limits<size_t>::max())
        return nullptr;
    return static_cast<char *>(pugi::get_memory_allocation_function()(size_t(size)));
}

struct BufferOwner
{
    char *buffer;
    ~BufferOwner()
    {
        if (buffer)
            pugi::get_memory_deallocation_function()(buffer);
    }
};

// Parses `length` bytes of `buffer`, which the parser then owns.
bool parseOwned(BufferOwner &owner, qsizetype length, ParsedDocument &doc)
{
    if (!looksLikeXml(owner.buffer, size_t(length)))
        return false;
    char *buffer = std::exchange(owner.buffer, nullptr);
    return parsed(doc.xml->load_buffer_inplace_own(buffer, size_t(length), kParseOptions,
                                                   pugi::encoding_auto),
                  *doc.xml);
}

// The text split from a reader of pieces: `read(dst, max)` gives the next
// bytes (0 at the end, -1 on an error). Nothing is parsed when the text
// cannot be split; `split` then stays false.
template <typename Read>
bool parseSplit(qint64 size, Read read, ParsedDocument &doc, bool &split,
                qsizetype setAsideFrom = kSetAsideFrom)
{
    split = false;
    BufferOwner owner{parserBuffer(size)};
    if (!owner.buffer)
        return false;
    // The copy is written into a buffer as large as the whole text, of
    // which only the part written is ever touched.
    PayloadSplitter splitter(owner.buffer, size, doc.payloads, setAsideFrom);
    QByteArray piece(qsizetype(std::min(size, kPieceSize)), Qt::Uninitialized);
    qint64 total = 0;
    bool first = true;
    while (true) {
        const qint64 n = read(piece.data(), piece.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (first && !asciiMarkup(piece.constData(), qsizetype(n)))
            return true; // not split
        first = false;
        total += n;
        if (total > size || !splitter.feed(piece.constData(), qsizetype(n)))
            return true;
    }
    qsizetype length = 0;
    if (total != size || !splitter.finish(length))
        return true;
    split = true;
    doc.referencesPayloads = true;
    return parseOwned(owner, length, doc);
}

bool parseWhole(const char *data, qsizetype size, ParsedDocument &doc)
{
    doc.payloads.clear();
    doc.referencesPayloads = false;
    if (!looksLikeXml(data, size_t(size)))
        return false;
    return parsed(doc.xml->load_buffer(data, size_t(size), kParseOptions, pugi::encoding_auto),
                  *doc.xml);
}

} // namespace

ParsedDocument::ParsedDocument() : xml(std::make_unique<pugi::xml_document>()) {}
ParsedDocument::~ParsedDocument() = default;

QString notADocumentReason()
{
    return QStringLiteral("non è un documento VX9 Dico");
}

bool parseDocumentFile(const QString &path, ParsedDocument &doc, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (reason)
        reason->clear();
    // A document is outside input: only a regular file, opened without
    // blocking, within a bound that still takes large attachments.
    BoundedFile file;
    if (!file.open(path, bound::kDocument))
        return refuse(file.reason());
    const qint64 size = file.size();
    bool split = false;
    const bool ok = parseSplit(
        size, [&](char *dst, qint64 max) { return file.read(dst, max); }, doc, split);
    if (!ok && !file.reason().isEmpty())
        return refuse(file.reason());
    if (split || !ok)
        return ok && split ? true : refuse(notADocumentReason());
    // Read whole, the parser's own buffer parsed in place.
    doc.payloads.clear();
    doc.referencesPayloads = false;
    BufferOwner owner{parserBuffer(size)};
    if (!owner.buffer)
        return refuse(SystemErrorText(ENOMEM));
    if (!file.rewind())
        return refuse(file.reason());
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(owner.buffer + done, size - done);
        if (n < 0)
            return refuse(file.reason());
        if (n == 0)
            break;
        done += n;
    }
    if (done != size || !parseOwned(owner, qsizetype(size), doc))
        return refuse(notADocumentReason());
    return true;
}

bool parseDocumentBytes(const QByteArray &bytes, ParsedDocument &doc)
{
    return parseDocumentBytes(bytes, doc, kSetAsideFrom);
}

bool parseDocumentBytes(const QByteArray &bytes, ParsedDocument &doc, qsizetype setAsideFrom)
{
    if (setAsideFrom <= 0)
        return parseWhole(bytes.constData(), bytes.size(), doc);
    qint64 at = 0;
    bool split = false;
    const bool ok = parseSplit(
        bytes.size(),
        [&](char *dst, qint64 max) {
            const qint64 n = std::min<qint64>(max, bytes.size() - at);
            std::memcpy(dst, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        },
        doc, split, setAsideFrom);
    if (split || !ok)
        return ok && split;
    return parseWhole(bytes.constData(), bytes.size(), doc);
}

void ConvertXMLToDataSet(const ParsedDocument &doc, const QString &section, MemTable &table)
{
    const pugi::xml_node node = findElement(doc.xml->document_element(), section.toUtf8());
    if (!node)
        return;

    MemTable tmp(QStringLiteral("XML2DataSet"));
    tmp.disableControls();
    const pugi::xml_node fielddefs = findElement(node, QByteArrayLiteral("fielddefs"));
    if (!fielddefs)
        fail(QStringLiteral("Sezione %1 senza definizione dei campi").arg(section));
    MemTable passedOver(QStringLiteral("XML2DataSet"));
    passedOver.disableControls();
    defineFields(fielddefs, tmp, table, passedOver);
    tmp.open();
    passedOver.open();
    readRows(findElement(node, QByteArrayLiteral("recorddata")), tmp, passedOver, section, doc);
    replaceRows(tmp, table);
}

} // namespace vx9
