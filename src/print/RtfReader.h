#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF, as word processors write it, into Qt rich text: the body of the
// switchboard certificates and the rich blocks of the report template.
//
// Units: paragraph indents and spacing (RTF twips, 1/1440 inch) become
// QTextBlockFormat margins in the pixels of the document's layout, that is at
// the logical resolution of the layout's paint device when one is set before
// reading, else at Qt's default resolution; tab stops become QTextOption tabs
// in Qt's default-resolution pixels, which the layout scales to its device
// itself. Font sizes are points.
//
// Unescaped 8-bit letters are read in the document's code page, or as UTF-8
// when the whole input is valid UTF-8 (an RTF block typed in a UTF-8 file).
// The document keeps its default font, margin and layout: only the text and
// its formats are replaced.
namespace vx9::print {

struct RtfDefaults
{
    QString family = "Verdana";
    double pointSize = 12;
};

// True when the bytes start (after optional whitespace/BOM) with "{\rtf".
bool looksLikeRtf(const QByteArray &data);

// Replaces the content of `doc` with the text of `rtf`. Never throws on bad input:
// what is not understood is skipped, never shown as code. Plain text (not RTF) is
// inserted as plain paragraphs (CR LF / LF / CR = paragraph breaks).
void ReadRtf(const QByteArray &rtf, QTextDocument &doc, const RtfDefaults &defaults = {});

} // namespace vx9::print
