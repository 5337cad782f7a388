#pragma once

#include <QByteArray>
#include <QString>

namespace pugi {
class xml_document;
}

namespace vx9 {

class MemTable;

// Parses a whole document file. False when the file cannot be read, is not
// XML, or has no root element. Besides well-formed XML it takes a raw "&",
// "<" or ">" inside a quoted attribute value as an ordinary character, and
// leaves an "&" that starts no known entity as it is, as the files of earlier
// versions of the program need. The file is parsed in place: its text is
// held once, and attachments are decoded straight out of it.
bool parseDocumentFile(const QString &path, pugi::xml_document &doc);
bool parseDocumentBytes(const QByteArray &bytes, pugi::xml_document &doc);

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
void ConvertXMLToDataSet(const pugi::xml_document &doc, const QString &section, MemTable &table);

// Base64 text to bytes, skipping every character outside the standard
// alphabet (line breaks, padding, anything stray); bits left over at the end
// are dropped.
QByteArray decodeBase64Skipping(const char *text, qsizetype size);

} // namespace vx9
