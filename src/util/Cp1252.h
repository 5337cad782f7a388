#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, the single-byte text of settings files and of
// the texts stored as single-byte in documents.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for U+0081, U+008D, U+008F, U+0090 and U+009D and back, as the
// Windows conversion functions do, so every byte sequence survives
// fromCp1252 followed by toCp1252 unchanged.
namespace vx9 {

// Characters the code page cannot hold become '?' (one '?' for a character
// outside the basic plane, not one per UTF-16 unit).
QByteArray toCp1252(const QString &text);

QString fromCp1252(const QByteArray &bytes);

// The text as a single-byte code page holds it: fromCp1252(toCp1252(text)).
QString cp1252Filter(const QString &text);

} // namespace vx9
