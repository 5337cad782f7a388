#pragma once

// Reading one section of a parsed document file into a document table.

#include "docfile/ParsedDocument.h"

#include <QString>

namespace vx9 {

class MemTable;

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

} // namespace vx9
