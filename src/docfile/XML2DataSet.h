#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

namespace vx9 {

class MemTable;

// A parsed document file. Long CDATA payloads (the attachments) are decoded
// from Base64 while the file is read in pieces; the parsed text keeps only a
// reference to them, so the file's text is never held whole beside the
// bytes it encodes.
struct ParsedDocument
{
    ParsedDocument();
    ~ParsedDocument();
    ParsedDocument(const ParsedDocument &) = delete;
    ParsedDocument &operator=(const ParsedDocument &) = delete;

    std::unique_ptr<pugi::xml_document> xml;
    std::vector<QByteArray> payloads; // decoded, by reference number
    bool referencesPayloads = false;  // CDATA texts that start with 0x01 are references
};

// Parses a whole document file. False when the file cannot be read, is not
// XML, or has no root element. Besides well-formed XML it takes a raw "&",
// "<" or ">" inside a quoted attribute value as an ordinary character, and
// leaves an "&" that starts no known entity as it is, as the files of earlier
// versions of the program need. The file is read a piece at a time; text in
// an encoding other than UTF-8 or Latin-1, or with a document type
// declaration, is read whole and parsed as it stands.
//
// The file is outside input: it is opened without blocking and refused when
// it is not a regular file or is beyond bound::kDocument. `reason` says why a
// file was not parsed, worded to follow a colon: "non esiste", "è una
// cartella", the system's reason, or notADocumentReason().
bool parseDocumentFile(const QString &path, ParsedDocument &doc, QString *reason = nullptr);
// "non è un documento VX9 Dico": read, but no document of ours.
QString notADocumentReason();
bool parseDocumentBytes(const QByteArray &bytes, ParsedDocument &doc);

// As parseDocumentBytes, with every CDATA text of `setAsideFrom` bytes or
// more set aside; 0 sets nothing aside and parses the text as it stands.
// The sections read the same whatever the choice: the fuzzer checks it.
bool parseDocumentBytes(const QByteArray &bytes, ParsedDocument &doc, qsizetype setAsideFrom);

// Reads one section of a parsed document file into `table`.
//
// The section is the first element named `section` (any letter case) below
// the root. Its rows are first read into a temporary table built from the
// field definitions stored in the file, so files with fewer or more fields
// than this version still read; then the table is emptied and every row is
// added and posted, through the table's events, copying the fields of the
// same name. A missing section leaves the table as it was. Raises vx9::Error
// (or any error of the table's events) when the section cannot be read; the
// table is then left for the caller to empty.
void ConvertXMLToDataSet(const ParsedDocument &doc, const QString &section, MemTable &table);

// Base64 text to bytes, skipping every character outside the standard
// alphabet (line breaks, padding, anything stray); bits left over at the end
// are dropped.
QByteArray decodeBase64Skipping(const char *text, qsizetype size);

// The same decoding fed a piece at a time: the bytes are those of the
// pieces decoded as one text.
class Base64Stream
{
public:
    // Room for that many bytes, taken up front: room never written costs
    // no memory, and growing later would copy what is decoded.
    void reserve(qsizetype bytes);
    void feed(const char *text, qsizetype size);
    QByteArray finish();

private:
    QByteArray out_;
    qsizetype used_ = 0;
    quint32 bits_ = 0;
    int count_ = 0;
};

} // namespace vx9
