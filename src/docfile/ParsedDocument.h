#pragma once

// A document file parsed into its XML tree, with its long Base64 texts
// decoded beside it as the file is read.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

namespace vx9 {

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

} // namespace vx9
