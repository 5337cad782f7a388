#pragma once

#include <QByteArray>
#include <QString>

// The byte encodings an RTF text can use for its 8-bit characters: the
// document's ANSI code page and the character set of each font.
namespace vx9::rtf {

// The Windows code page of the symbol fonts (Symbol, Wingdings): their bytes
// are glyph numbers, not letters.
constexpr int kSymbolCodePage = 42;
// Not a Windows number: Wingdings shares the symbol charset with Symbol but
// puts other pictures on the same bytes, so its fonts get a number of their own.
constexpr int kWingdingsCodePage = -42;

// The code page of a font's \fcharset; `ansiCodePage` for the charsets that
// mean "the document's own" (DEFAULT_CHARSET).
int codePageOfCharset(int charset, int ansiCodePage);

// The text of `bytes` in Windows code page `codePage`. Unknown code pages read
// as Windows-1252; bytes that do not decode become U+FFFD.
QString decodeCodePage(const QByteArray &bytes, int codePage);

} // namespace vx9::rtf
