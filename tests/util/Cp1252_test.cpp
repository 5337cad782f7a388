#include "util/Cp1252.h"

#include <gtest/gtest.h>

namespace vx9 {
namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    const QByteArray bytes = allBytes();
    const QString text = fromCp1252(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), bytes);
    // Each byte stands for its own character: no two bytes decode alike.
    EXPECT_EQ(cp1252Filter(text), text);
}

struct ByteCase
{
    unsigned char byte;
    char16_t unicode;
};

class Cp1252Byte : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(Cp1252Byte, DecodesAndEncodes)
{
    const ByteCase c = GetParam();
    const QByteArray byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(fromCp1252(byte), QString(QChar(c.unicode)));
    EXPECT_EQ(toCp1252(QString(QChar(c.unicode))), byte);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Byte,
    ::testing::Values(ByteCase{0x00, 0x0000}, ByteCase{0x41, u'A'}, ByteCase{0x7F, 0x007F},
                      ByteCase{0x80, u'€'}, ByteCase{0x81, 0x0081}, ByteCase{0x85, u'…'},
                      ByteCase{0x8D, 0x008D}, ByteCase{0x8F, 0x008F}, ByteCase{0x90, 0x0090},
                      ByteCase{0x92, u'’'}, ByteCase{0x96, u'–'}, ByteCase{0x9D, 0x009D},
                      ByteCase{0x9F, u'Ÿ'}, ByteCase{0xA0, 0x00A0}, ByteCase{0xE0, u'à'},
                      ByteCase{0xE8, u'è'}, ByteCase{0xFF, u'ÿ'}));

struct FilterCase
{
    const char16_t *text;
    const char16_t *filtered;
};

class Cp1252Outside : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(Cp1252Outside, BecomesQuestionMark)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const QString filtered = QString::fromUtf16(GetParam().filtered);
    EXPECT_EQ(cp1252Filter(text), filtered);
    EXPECT_EQ(toCp1252(text).size(), filtered.size());
    EXPECT_EQ(fromCp1252(toCp1252(text)), filtered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Outside,
    ::testing::Values(FilterCase{u"Perché", u"Perché"},    // all held
                      FilterCase{u"Ā", u"?"},              // Latin Extended-A
                      FilterCase{u"a\u0080b", u"a?b"},     // C1 control whose byte is €
                      FilterCase{u"a\u0099b", u"a?b"},     // C1 control whose byte is ™
                      FilterCase{u"Ωmega", u"?mega"},      // Greek
                      FilterCase{u"x\U0001F600y", u"x?y"}, // one '?' for a surrogate pair
                      FilterCase{u"\xD800z", u"?z"},       // lone surrogate
                      FilterCase{u"", u""},
                      // past the first blocks of sixteen
                      FilterCase{u"Dichiarazione di conformità \U0001F600 dell'impianto Ω e Œ",
                                 u"Dichiarazione di conformità ? dell'impianto ? e Œ"}));

TEST(Cp1252, FilterSharesUnchangedText)
{
    // Built at run time: literals have no shared data to compare.
    const QString text = QString::fromUtf8("Quadro elettrico è conforme");
    const QString filtered = cp1252Filter(text);
    EXPECT_EQ(filtered, text);
    EXPECT_TRUE(filtered.isSharedWith(text));
}

} // namespace
} // namespace vx9
