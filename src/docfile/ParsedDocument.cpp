#include "docfile/ParsedDocument.h"

#include "docfile/PayloadSplitter.h"
#include "util/BoundedFile.h"
#include "util/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <utility>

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

// A CDATA text of at least this many bytes is decoded as it is read.
constexpr qsizetype kSetAsideFrom = 1 << 16;
constexpr qint64 kPieceSize = 1 << 20;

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

} // namespace vx9
