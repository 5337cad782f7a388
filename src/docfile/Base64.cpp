/*
 * Decodes Base64 text that may arrive in pieces cut at any character. The stream keeps its output
 * buffer, the count of bytes written and the 0, 2, 4 or 6 bits not yet forming a byte, so the next
 * piece resumes where the last stopped. Feeding appends to the buffer; finishing cuts it to the
 * written length, hands it over and resets the stream for another text.
 */
#include "docfile/Base64.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vx9 {

namespace {

// Attachments run to hundreds of megabytes. A lookup table with a path for
// whole groups of four characters decodes them several times faster than a
// character-class test per character, whose branches random data keeps
// mispredicting.
const std::array<signed char, 256> kBase64Value = [] {
    std::array<signed char, 256> t;
    t.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return t;
}();

} // namespace

// The buffer's size is room, not content: used_ tells how much is decoded. A smaller request
// changes nothing.
void Base64Stream::reserve(qsizetype bytes)
{
    if (bytes > out_.size())
        out_.resize(bytes);
}

void Base64Stream::feed(const char *text, qsizetype size)
{
    // Upper bound for this piece: 6 carried bits plus 3 characters left after the groups of four
    // make 24 bits, hence the extra 3 bytes.
    const qsizetype need = used_ + size / 4 * 3 + 3;
    if (need > out_.size())
        out_.resize(std::max(need, out_.isEmpty() ? need : out_.size() * 2));
    auto *const begin = reinterpret_cast<unsigned char *>(out_.data());
    auto *o = begin + used_;
    // Unsigned, so bytes above 127 index the table's upper half instead of going negative.
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *const end = p + size;
    quint32 bits = bits_;
    int count = count_;
    while (p < end) {
        // Whole groups are taken only with no bits pending; otherwise the output would be
        // misaligned.
        if (count == 0 && end - p >= 4) {
            const int a = kBase64Value[p[0]], b = kBase64Value[p[1]], c = kBase64Value[p[2]],
                      d = kBase64Value[p[3]];
            // A single -1 makes the OR negative, so one test covers four characters.
            if ((a | b | c | d) >= 0) {
                const quint32 v =
                    quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o += 3;
                p += 4;
                continue;
            }
        }
        const int v = kBase64Value[*p++];
        if (v < 0)
            continue;
        bits = bits << 6 | quint32(v);
        count += 6;
        // "QUI=" gives 16, 20, 8: after two characters 1044 >> 4 = 65, keeping 4; then 264 >> 2 =
        // 66, and "=" is skipped.
        if (count >= 8) {
            count -= 8;
            *o++ = static_cast<unsigned char>(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    used_ = o - begin;
    bits_ = bits;
    count_ = count;
}

QByteArray Base64Stream::finish()
{
    out_.truncate(used_);
    // Room grown ahead of a long text is given back.
    if (out_.capacity() - used_ > (1 << 16))
        out_.squeeze();
    used_ = 0;
    bits_ = 0;
    count_ = 0;
    return std::exchange(out_, QByteArray());
}

QByteArray decodeBase64Skipping(const char *text, qsizetype size)
{
    Base64Stream stream;
    stream.feed(text, size);
    return stream.finish();
}

} // namespace vx9
