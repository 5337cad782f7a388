/*
 * Checks the conversion between code page 1252 bytes and Unicode text in both directions, and the
 * filter that swaps unsupported characters for question marks. One pass over all 256 byte values
 * shows that nothing is lost; two tables then fix single mappings and replacements. The filter
 * must give the same text as encoding and decoding again, so the three functions have to change
 * together.
 */
#include "util/Cp1252.h"

#include <gtest/gtest.h>

namespace vx9 {
namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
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
    const char *name;
    unsigned char byte;
    char16_t unicode;
};

class Cp1252Byte : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(Cp1252Byte, DecodesAndEncodes)
{
    const ByteCase c = GetParam();
    // Built from a count and a character, so 0x00 is one byte of data and not the end of a string.
    const QByteArray byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(fromCp1252(byte), QString(QChar(c.unicode)));
    EXPECT_EQ(toCp1252(QString(QChar(c.unicode))), byte);
}

// Unassigned bytes map to the control character of the same number, as 0x81 to U+0081; without
// that the round trip would lose them.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Byte,
    ::testing::Values(
        ByteCase{"Nul_0x00", 0x00, 0x0000}, ByteCase{"LetterA_0x41", 0x41, u'A'},
        ByteCase{"Delete_0x7F", 0x7F, 0x007F}, ByteCase{"Euro_0x80", 0x80, u'€'},
        ByteCase{"Unassigned_0x81", 0x81, 0x0081}, ByteCase{"Ellipsis_0x85", 0x85, u'…'},
        ByteCase{"Unassigned_0x8D", 0x8D, 0x008D}, ByteCase{"Unassigned_0x8F", 0x8F, 0x008F},
        ByteCase{"Unassigned_0x90", 0x90, 0x0090}, ByteCase{"RightQuote_0x92", 0x92, u'’'},
        ByteCase{"EnDash_0x96", 0x96, u'–'}, ByteCase{"Unassigned_0x9D", 0x9D, 0x009D},
        ByteCase{"CapitalYDiaeresis_0x9F", 0x9F, u'Ÿ'}, ByteCase{"NoBreakSpace_0xA0", 0xA0, 0x00A0},
        ByteCase{"AGrave_0xE0", 0xE0, u'à'}, ByteCase{"EGrave_0xE8", 0xE8, u'è'},
        ByteCase{"YDiaeresis_0xFF", 0xFF, u'ÿ'}),
    [](const auto &info) { return std::string(info.param.name); });

struct FilterCase
{
    const char *name;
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
    // One byte per filtered character: the emoji case has four UTF-16 units but gives three bytes.
    EXPECT_EQ(toCp1252(text).size(), filtered.size());
    EXPECT_EQ(fromCp1252(toCp1252(text)), filtered);
}

// U+0080 is refused because byte 0x80 already means the euro sign, so letting it through would
// change the text.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Outside,
    ::testing::Values(FilterCase{"AllHeld", u"Perché", u"Perché"},
                      FilterCase{"LatinExtendedA", u"Ā", u"?"},
                      FilterCase{"ControlWhoseByteIsEuro", u"a\u0080b", u"a?b"},
                      FilterCase{"ControlWhoseByteIsTradeMark", u"a\u0099b", u"a?b"},
                      FilterCase{"Greek", u"Ωmega", u"?mega"},
                      FilterCase{"SurrogatePairIsOneMark", u"x\U0001F600y", u"x?y"},
                      FilterCase{"LoneSurrogate", u"\xD800z", u"?z"}, FilterCase{"Empty", u"", u""},
                      // past the first blocks of sixteen
                      FilterCase{"LongTextMixed",
                                 u"Dichiarazione di conformità \U0001F600 dell'impianto Ω e Œ",
                                 u"Dichiarazione di conformità ? dell'impianto ? e Œ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cp1252, FilterSharesUnchangedText)
{
    // Built at run time: literals have no shared data to compare.
    const QString text = QString::fromUtf8("Quadro elettrico è conforme");
    const QString filtered = cp1252Filter(text);
    EXPECT_EQ(filtered, text);
    // A detached copy would also compare equal, so only this check notices a needless copy.
    EXPECT_TRUE(filtered.isSharedWith(text));
}

} // namespace
} // namespace vx9
