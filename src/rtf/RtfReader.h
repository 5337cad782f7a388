#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF, as word processors write it, into Qt rich text: the body of the
// switchboard certificates and the rich blocks of the report template.
//
// Units: every RTF length (twips, 1/1440 inch) comes out at its true size
// once laid out, provided the layout's paint device is set before reading
// (else the layout is taken to be at Qt's default resolution). Qt's text
// layout takes left and right margins and the first-line indent in its
// device's pixels, so these are converted at the device's resolution; it
// scales paragraph spacing, line heights and tab stops from Qt's default
// resolution itself, so these are converted at that one. Tab stops count
// from where the paragraph's first line starts (Qt's origin for tabs), not
// from the page's margin. Font sizes are points.
//
// Unescaped 8-bit letters are read in the document's code page, or as UTF-8
// when the whole input is valid UTF-8 (an RTF block typed in a UTF-8 file).
// The document keeps its default font, margin and layout: only the text and
// its formats are replaced.
#include <QTextFormat>

namespace vx9::rtf {

struct RtfDefaults
{
    QString family = "Verdana";
    double pointSize = 12;
};

// The block property a paragraph marked \keepn carries: it stays on the
// page of the paragraph after it.
constexpr int kRtfKeepWithNext = QTextFormat::UserProperty + 1;

// True when the bytes start (after optional whitespace/BOM) with "{\rtf".
bool looksLikeRtf(const QByteArray &data);

// Replaces the content of `doc` with the text of `rtf`. Never throws on bad input:
// what is not understood is skipped, never shown as code. Plain text (not RTF) is
// inserted as plain paragraphs (CR LF / LF / CR = paragraph breaks).
void ReadRtf(const QByteArray &rtf, QTextDocument &doc, const RtfDefaults &defaults = {});

} // namespace vx9::rtf
