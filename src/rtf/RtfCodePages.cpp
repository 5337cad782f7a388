/*
 * Turns the 8-bit bytes of an RTF text into Unicode. A font's charset is first mapped to a code
 * page number, and that number then decides how bytes are read: the two symbol code pages go
 * through small picture tables, the others through a converter that Qt finds by name. Whatever has
 * no usable converter ends in the Windows-1252 reader, so decoding gives a text for every code
 * page number. The functions share only constant tables and can be called in any order.
 */
#include "rtf/RtfCodePages.h"

#include "util/Cp1252.h"

#include <QStringDecoder>

#include <array>
#include <utility>

namespace vx9::rtf {

namespace {

// The pictures of the symbol fonts that writers use as list bullets and in
// technical text; the others of Symbol read as their Latin-1 letter.
constexpr std::array<std::pair<unsigned char, char16_t>, 14> kSymbol = {{{0xA3, 0x2264},
                                                                         {0xA7, 0x2663},
                                                                         {0xA8, 0x2666},
                                                                         {0xA9, 0x2665},
                                                                         {0xAA, 0x2660},
                                                                         {0xAE, 0x2192},
                                                                         {0xB0, 0x00B0},
                                                                         {0xB1, 0x00B1},
                                                                         {0xB3, 0x2265},
                                                                         {0xB4, 0x00D7},
                                                                         {0xB7, 0x2022},
                                                                         {0xB8, 0x00F7},
                                                                         {0xB9, 0x2260},
                                                                         {0xD6, 0x221A}}};

// Wingdings letters are all pictures: the unknown ones show as a plain bullet
// rather than as a letter that was never meant.
constexpr std::array<std::pair<unsigned char, char16_t>, 12> kWingdings = {{{0x6C, 0x25CF},
                                                                            {0x6E, 0x25A0},
                                                                            {0x71, 0x2751},
                                                                            {0x75, 0x25C6},
                                                                            {0x76, 0x2756},
                                                                            {0xA7, 0x25AA},
                                                                            {0xA8, 0x25FB},
                                                                            {0xD8, 0x27A2},
                                                                            {0xE8, 0x2794},
                                                                            {0xFB, 0x2718},
                                                                            {0xFC, 0x2714},
                                                                            {0x9F, 0x2022}}};

// Gives exactly one character for each byte, so lengths match. A byte missing from the table keeps
// its own value, or becomes a bullet when unknownIsBullet is set: 0x41 reads as "A" with kSymbol
// but as U+2022 with kWingdings.
template <std::size_t N>
QString decodeSymbols(const QByteArray &bytes,
                      const std::array<std::pair<unsigned char, char16_t>, N> &table,
                      bool unknownIsBullet)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes up to 0x20 keep their value even when unknown ones become bullets, so a blank
        // between pictures stays a blank.
        char16_t u = unknownIsBullet && b > 0x20 ? char16_t(0x2022) : char16_t(b);
        for (const auto &[from, to] : table)
            if (from == b)
                u = to;
        text.append(QChar(u));
    }
    return text;
}

// The names the ICU converters know for the Windows code pages that have no
// "windows-N" name of their own.
const char *codecName(int codePage, QByteArray &buffer)
{
    // The result points either to a literal or into buffer, so the caller must keep buffer alive
    // and unchanged while it uses the name. The numbers below 1000 listed here must be caught
    // before the general IBM rule further down, which would give 932 the name "IBM932".
    switch (codePage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1361:
        return "johab";
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    // The part number is the distance from 28590: 28592 gives "ISO-8859-2" and 28605 gives
    // "ISO-8859-15".
    if (codePage >= 28591 && codePage <= 28605) {
        buffer = "ISO-8859-" + QByteArray::number(codePage - 28590);
        return buffer.constData();
    }
    // 874 is tested here because it also lies in the IBM range below. 437 becomes "IBM437"; zero,
    // negative numbers and the remaining large ones have no name and give null.
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874)
        buffer = "windows-" + QByteArray::number(codePage);
    else if (codePage > 0 && codePage < 1000)
        buffer = "IBM" + QByteArray::number(codePage);
    else
        return nullptr;
    return buffer.constData();
}

} // namespace

// Charset 0 is 1252 whatever the document's code page is. Charset 2 gives kSymbolCodePage for
// Wingdings too; Reader::commitFont tells the two apart by the font's name. The -1 that commitFont
// leaves for a font without a charset takes the default branch.
int codePageOfCharset(int charset, int ansiCodePage)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return kSymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return ansiCodePage;
    }
}

QString decodeCodePage(const QByteArray &bytes, int codePage)
{
    // The symbol pages come first because their numbers are private to this reader's tables: 42
    // would otherwise be looked up as "IBM42".
    if (codePage == kSymbolCodePage)
        return decodeSymbols(bytes, kSymbol, false);
    if (codePage == kWingdingsCodePage)
        return decodeSymbols(bytes, kWingdings, true);
    // Declared outside the lookup because name may point into it until the decoder is built.
    QByteArray buffer;
    const char *name = codePage == 1252 ? nullptr : codecName(codePage, buffer);
    if (name) {
        // Stateless means that no half character is carried over to the next call, so the bytes of
        // a multi-byte character must arrive together. Reader collects bytes before decoding for
        // this reason.
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        // A name that the installed Qt has no converter for leaves the decoder invalid, and the
        // bytes are then read as Windows-1252.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return fromCp1252(bytes);
}

} // namespace vx9::rtf
