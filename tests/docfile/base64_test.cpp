#include "docfile/Base64.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace vx9;

TEST(Base64, DecodesAsTheLenientStandardDecoderDoes)
{
    // Qt's decoder without options skips the same characters: it is the
    // reference on text with line breaks, padding and stray characters.
    const char junk[] = "\r\n =*-_\0\xff\x80!";
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QByteArray bytes(int(seed * 37 % 300), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + seed * 7) ^ (i >> 3));
        const QByteArray clean = bytes.toBase64();
        QByteArray text;
        for (qsizetype i = 0; i < clean.size(); ++i) {
            if ((i + seed) % (seed % 11 + 1) == 0)
                text += junk[(i + seed) % (sizeof junk - 1)];
            text += clean[i];
        }
        if (seed % 3 == 0)
            text.chop(qsizetype(seed % 4)); // ends inside a group
        EXPECT_EQ(decodeBase64Skipping(text.constData(), text.size()), QByteArray::fromBase64(text))
            << seed;
        // Fed in pieces cut anywhere, the bytes are the same.
        Base64Stream stream;
        for (qsizetype at = 0, piece = seed % 5; at < text.size();
             at += piece, piece = piece % 7 + 1)
            stream.feed(text.constData() + at, std::min(piece, text.size() - at));
        EXPECT_EQ(stream.finish(), QByteArray::fromBase64(text)) << seed;
    }
}
