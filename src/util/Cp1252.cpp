#include "util/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx9 {

namespace {

// Unicode of the bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kUnmappable = '?';

constexpr std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<char16_t>(b);
    for (int b = 0x80; b < 0xA0; ++b)
        table[b] = kHighControls[b - 0x80];
    return table;
}

constexpr std::array<char16_t, 256> kDecode = makeDecodeTable();

// One byte per UTF-16 unit: a table lookup is the whole conversion, and plain
// text touches only the table's first line of cache.
const std::array<unsigned char, 65536> &encodeTable()
{
    static const auto table = [] {
        std::array<unsigned char, 65536> t;
        t.fill(kUnmappable);
        for (int b = 0; b < 256; ++b)
            t[kDecode[b]] = static_cast<unsigned char>(b);
        return t;
    }();
    return table;
}

bool isHighSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xD800;
}
bool isLowSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xDC00;
}

} // namespace

QByteArray toCp1252(const QString &text)
{
    const auto &encode = encodeTable();
    const auto *src = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char *dst = out.data();
    // Blocks of plain ASCII (most of any memo) are narrowed directly, without
    // the table; other blocks go through it. Surrogates are
    // rare, so they are only noted here and handled by the loop below.
    constexpr qsizetype block = 16;
    char16_t surrogates = 0;
    qsizetype i = 0;
    for (; i + block <= n; i += block) {
        char16_t any = 0;
        for (qsizetype k = 0; k < block; ++k)
            any |= src[i + k];
        if (any < 0x80) {
            for (qsizetype k = 0; k < block; ++k)
                dst[i + k] = static_cast<char>(src[i + k]);
            continue;
        }
        for (qsizetype k = i; k < i + block; ++k) {
            dst[k] = static_cast<char>(encode[src[k]]);
            surrogates |= static_cast<char16_t>((src[k] & 0xF800) == 0xD800);
        }
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<char>(encode[src[i]]);
        surrogates |= static_cast<char16_t>((src[i] & 0xF800) == 0xD800);
    }
    if (!surrogates)
        return out;

    // A pair of surrogates is one character: one '?', not two.
    qsizetype j = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = src[k];
        dst[j++] = static_cast<char>(encode[c]);
        if (isHighSurrogate(c) && k + 1 < n && isLowSurrogate(src[k + 1]))
            ++k;
    }
    out.truncate(j);
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    // Latin-1 is right for every byte but 0x80-0x9F, and Qt widens it with
    // vector instructions; only words holding a byte >= 0x80 are looked at
    // again to put in the code page's characters of that range.
    QString out = QString::fromLatin1(bytes);
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, src + i, sizeof word);
        if ((word & 0x8080808080808080ULL) == 0)
            continue;
        for (qsizetype k = i; k < i + 8; ++k)
            dst[k] = kDecode[src[k]];
    }
    for (; i < n; ++i)
        dst[i] = kDecode[src[i]];
    return out;
}

QString cp1252Filter(const QString &text)
{
    const auto &encode = encodeTable();
    const auto *src = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && kDecode[encode[src[i]]] == src[i])
        ++i;
    if (i == n)
        return text; // nothing to change: share the text, copy nothing

    QString out(n, Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    std::copy(src, src + i, dst);
    qsizetype j = i;
    for (; i < n; ++i) {
        const char16_t c = src[i];
        dst[j++] = kDecode[encode[c]];
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(src[i + 1]))
            ++i;
    }
    out.truncate(j);
    return out;
}

} // namespace vx9
