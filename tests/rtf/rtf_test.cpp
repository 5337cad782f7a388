/*
 * Checks ReadRtf by reading small RTF strings into a QTextDocument and looking at the result as
 * plain text, as block and character formats, or as laid-out lines. A table of cases covers the
 * text alone; the tests after it cover special characters, formats, lengths at two resolutions,
 * damaged input and what reading leaves of the target document. Paragraph lengths are mostly
 * compared with one another, so those checks don't depend on the resolution. formatOf() finds a
 * format by its text, which is why the samples use distinct words or letters.
 */
#include "rtf/RtfReader.h"
#include "support/RichLines.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

// QtGui exports this function but no public header declares it, so it is declared here; it must
// stay outside the namespaces to link.
Q_GUI_EXPORT int qt_defaultDpiX();

using namespace vx9::rtf;
using vx9::test::RichLine;
using vx9::test::richLines;

namespace {

// toPlainText() turns paragraph and line separators into "\n" and a no-break space into a plain
// one, so tests about such characters use toRawText() instead.
QString plainText(const QByteArray &rtf)
{
    QTextDocument doc;
    ReadRtf(rtf, doc);
    return doc.toPlainText();
}

// The character format of the fragment holding `text`, which must be unique.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // The first fragment in document order wins, and a text that runs over a change of format is
    // not found, since a fragment has a single format.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

struct TextCase
{
    const char *name;
    QByteArray rtf;
    QString text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in TextCase's namespace; otherwise a dump of the struct's bytes would be shown.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtfText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(RtfText, ReadsThePlainText)
{
    EXPECT_EQ(plainText(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TextCase{"hex_accents", R"({\rtf1\ansi\ansicpg1252 perch\'e8 citt\'e0})",
                 u"perchè città"_qs},
        TextCase{"unicode_with_fallback", R"({\rtf1\ansi perch\u232\'e8 citt\u224?})",
                 u"perchè città"_qs},
        TextCase{"uc2_fallbacks_skipped", R"({\rtf1\uc2 a\u8364\'80\'80b\u8364 xyc})", u"a€b€c"_qs},
        TextCase{"uc0_no_fallback", R"({\rtf1\uc0 a\u8364 b})", u"a€b"_qs},
        TextCase{"uc_restored_after_group", R"({\rtf1{\uc0\u233}\u233?})", u"éé"_qs},
        TextCase{"negative_unicode_pair", R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"_qs},
        TextCase{"escaped_symbols", R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"_qs},
        TextCase{"named_characters",
                 R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
                 u"—–‘’“”•"_qs},
        TextCase{"skipped_destinations",
                 R"({\rtf1{\fonttbl{\f0\fswiss\fcharset0 Arial;}}{\colortbl;\red255\green0\blue0;})"
                 R"({\stylesheet{\s0 Normal;}}{\info{\title Titolo}{\author Nome}})"
                 R"({\*\generator Writer;}{\pict\wmetafile8 0102ff}{\*\unknowndest zz})"
                 R"({\header intestazione}{\*\listtable{\list x}}Body})",
                 u"Body"_qs},
        TextCase{"breaks", R"({\rtf1 a\par b\line c\tab d\par})", u"a\nb\nc\td"_qs},
        TextCase{"empty_paragraph_kept", R"({\rtf1 a\par\par b\page c\sect})", u"a\n\nb\nc"_qs},
        TextCase{"destination_words_only_first",
                 R"({\rtf1\trowd\ts11\cellx1000 a\cell\row{\b\info b}})", u"a\nb"_qs},
        TextCase{"nested_font_table_groups",
                 R"({\rtf1{\fonttbl{\f3\froman\fcharset2{\*\panose 05050102}Symbol;}})"
                 R"({\f3\'b7\u-3913?})",
                 u"••"_qs},
        TextCase{"field_result_shown",
                 R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})", u"link"_qs},
        TextCase{"list_texts_kept",
                 R"({\rtf1{\fonttbl{\f1\fnil\fcharset2 Symbol;}}{\listtext\f1\'b7\tab}Uno\par)"
                 R"({\pntext 2.\tab}{\*\pn\pnlvlbody{\pntxta .}}Due\par})",
                 u"•\tUno\n2.\tDue"_qs},
        TextCase{"code_page_1250", R"({\rtf1\ansi\ansicpg1250 \'e8esk\'fd \'9ala\'9e})",
                 u"český šlaž"_qs},
        TextCase{"font_charset_238", R"({\rtf1{\fonttbl{\f0\fnil\fcharset238 Arial;}}\f0 \'e8})",
                 u"č"_qs},
        TextCase{"utf8_code_page", R"({\rtf1\ansi\ansicpg65001 \'c3\'a0 \'e2\'82\'ac})", u"à €"_qs},
        TextCase{
            "table_cells_and_rows",
            R"({\rtf1\trowd\cellx1000\cellx2000 a\cell b\cell\row\trowd c\cell\cell d\cell\row})",
            u"a\tb\nc\t\td"_qs},
        TextCase{"bin_data_skipped", "{\\rtf1 a{\\pict\\bin3 }{\\}b}", u"ab"_qs},
        TextCase{"hidden_text", R"({\rtf1 a{\v nascosto}b})", u"ab"_qs},
        TextCase{"unknown_words", R"({\rtf1 \foo\bar12 one \baz-3 two})", u"one two"_qs},
        TextCase{"overlong_word_and_number",
                 R"({\rtf1 a\abcdefghijklmnopqrstuvwxyzabcdefghijklmn b\fs99999999999999999 c})",
                 u"abc"_qs},
        TextCase{"unbalanced_open", R"({\rtf1 a{\b b)", u"ab"_qs},
        TextCase{"text_after_end", R"({\rtf1 a}}} tail)", u"a"_qs},
        TextCase{"raw_code_page_bytes", "{\\rtf1\\ansi perch\xe9}", u"perché"_qs},
        TextCase{"raw_utf8_bytes", "{\\rtf1\\ansi perch\xc3\xa9 \\'e8}", u"perché è"_qs},
        TextCase{"mac_code_page", R"({\rtf1\mac caf\'8e})", u"café"_qs},
        TextCase{"pc_code_page", R"({\rtf1\pc caf\'82})", u"café"_qs},
        TextCase{"pca_code_page", R"({\rtf1\pca caf\'82})", u"café"_qs},
        TextCase{"font_code_page",
                 R"({\rtf1{\fonttbl{\f0\fnil\cpg1250 Arial;}}\f0 \'e8\plain\'e8})", u"čè"_qs},
        TextCase{"nested_cells_and_rows", R"({\rtf1 a\nestcell b\nestcell\nestrow c})",
                 u"a\tb\nc"_qs},
        TextCase{"plain_text", "riga uno\r\nriga due\rtre\nquattro",
                 u"riga uno\nriga due\ntre\nquattro"_qs},
        TextCase{"plain_single_byte_text", "citt\xe0", u"città"_qs}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST(Rtf, SpecialSpacesAndHyphens)
{
    QTextDocument doc;
    ReadRtf(R"({\rtf1 a\~b\-c\_d})", doc);
    EXPECT_EQ(doc.toRawText(), u"a\u00A0b\u00ADc\u2011d"_qs);
}

TEST(Rtf, NamedSpacesAndJoiners)
{
    QTextDocument doc;
    ReadRtf(R"({\rtf1 a\emspace b\enspace c\qmspace d\zwj e\zwnj f})", doc);
    EXPECT_EQ(doc.toRawText(), u"a\u2003b\u2002c\u2005d\u200De\u200Cf"_qs);
}

// The words that share an action with another: each acts as its fellow.
TEST(Rtf, WordsOfOneActionActAlike)
{
    QTextDocument doc;
    // Each sample sits in its own group, so its format ends with the brace and can't leak into the
    // next letter.
    ReadRtf(R"({\rtf1{\colortbl;\red0\green0\blue255;})"
            R"({\uld a}{\uldash b}{\uldashd c}{\uldashdd d}{\uldb e}{\ulhwave f}{\ulth g})"
            R"({\ulw h}{\ulwave i}{\striked1 j}{\highlight1 k}{\cb1 l}{\chcbpat1 m})"
            R"({\super n}{\sub o}{\super\nosupersub p}{\uld\ul0 q}{\striked0 r}})",
            doc);
    for (const char *text : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        EXPECT_TRUE(formatOf(doc, text).fontUnderline()) << text;
    EXPECT_FALSE(formatOf(doc, "q").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "j").fontStrikeOut());
    EXPECT_FALSE(formatOf(doc, "r").fontStrikeOut());
    // The colour table starts with an empty entry, index 0, so index 1 is the blue one.
    for (const char *text : {"k", "l", "m"})
        EXPECT_EQ(formatOf(doc, text).background().color(), QColor(0, 0, 255)) << text;
    EXPECT_EQ(formatOf(doc, "n").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "o").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatOf(doc, "p").verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST(Rtf, TabKindsMarginsAndLineSpacing)
{
    QTextDocument doc;
    ReadRtf(R"({\rtf1\pard\lin720\rin360\tqr\tx1000\tqc\tx2000\tqdec\tx3000\tb4000 a\par)"
            R"(\pard\qr\sl480\slmult1 b\par\pard\qr\ql c\par})",
            doc);
    ASSERT_EQ(doc.blockCount(), 3);
    const QTextBlockFormat first = doc.begin().blockFormat();
    EXPECT_GT(first.leftMargin(), 0);
    // Margins are in dots of the layout, so only the ratio is checked: 720 twips are twice 360.
    EXPECT_DOUBLE_EQ(first.rightMargin() * 2, first.leftMargin());
    const QList<QTextOption::Tab> tabs = first.tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    // An alignment word holds for the \tx that follows it; \tb sets a stop by itself, read as a
    // left one.
    EXPECT_EQ(tabs[0].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[2].type, QTextOption::DelimiterTab);
    EXPECT_EQ(tabs[3].type, QTextOption::LeftTab);
    const QTextBlockFormat second = doc.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(second.alignment(), Qt::AlignRight);
    EXPECT_EQ(second.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // With \slmult1 the value counts 240ths of a line: 480 / 240 = 2 lines, or 200 percent.
    EXPECT_DOUBLE_EQ(second.lineHeight(), 200);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignLeft);
}

TEST(Rtf, RecognisesRtf)
{
    EXPECT_TRUE(looksLikeRtf("{\\rtf1 x}"));
    // A byte order mark, blanks and line breaks may come before the opening brace, but not a word
    // of text.
    EXPECT_TRUE(looksLikeRtf("\xEF\xBB\xBF \r\n{\\rtf1 x}"));
    EXPECT_FALSE(looksLikeRtf("testo {\\rtf1 x}"));
    EXPECT_FALSE(looksLikeRtf("{\\rt"));
    EXPECT_FALSE(looksLikeRtf(""));
}

TEST(Rtf, ParagraphFormats)
{
    QTextDocument doc;
    ReadRtf(R"({\rtf1\pard\qj\fi-720\li720\ri360\sb120\sa240 {\b (1)}\tab testo\par)"
            R"(\pard\qc centro\par\pard\qr destra\par\pard sinistra})",
            doc);
    ASSERT_EQ(doc.blockCount(), 4);
    const QTextBlockFormat legend = doc.begin().blockFormat();
    EXPECT_EQ(legend.alignment(), Qt::AlignJustify);
    EXPECT_GT(legend.leftMargin(), 0);
    // \fi is relative to \li, so -720 against 720 brings the first line back to the margin.
    EXPECT_DOUBLE_EQ(legend.textIndent(), -legend.leftMargin());
    EXPECT_DOUBLE_EQ(legend.rightMargin() * 2, legend.leftMargin());
    EXPECT_DOUBLE_EQ(legend.topMargin() * 2, legend.bottomMargin());
    EXPECT_DOUBLE_EQ(legend.leftMargin(), legend.bottomMargin() * 3);
    ASSERT_EQ(legend.tabPositions().size(), 1); // the hanging indent's own stop
    EXPECT_GT(legend.tabPositions().first().position, 0);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
    const QTextBlockFormat last = doc.findBlockByNumber(3).blockFormat();
    EXPECT_EQ(last.alignment(), Qt::AlignLeft);
    EXPECT_EQ(last.leftMargin(), 0);
    EXPECT_EQ(last.textIndent(), 0);
}

// 1440 twips are one inch, 25.4 mm. The first line starts at 1440 - 720 = 720 twips, 12.7 mm; the
// tab goes to the hanging indent's stop at 25.4 mm; the width left is 100 - 12.7 - 12.7 = 74.6 mm;
// and \sa1440 leaves 25.4 mm before the next paragraph. The same must come out at 600 dpi and at
// the default resolution.
TEST(Rtf, LengthsKeepTheirSizeOnTheLayoutsDeviceOrWithoutOne)
{
    // Never painted on: the image only lends its resolution. 600 / 0.0254 gives 23622 dots per
    // metre.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(600 / 0.0254));
    device.setDotsPerMeterY(qRound(600 / 0.0254));
    for (QPaintDevice *d :
         {static_cast<QPaintDevice *>(&device), static_cast<QPaintDevice *>(nullptr)}) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        // Set before reading, because the formats store lengths in dots and the reader needs the
        // resolution to work them out.
        doc.documentLayout()->setPaintDevice(d);
        ReadRtf(R"({\rtf1\pard\li1440\fi-720\ri720\sa1440 a\tab b\par\pard c})", doc);
        // Without a device the layout works at Qt's default resolution.
        const double dotsPerMm = (d ? d->logicalDpiX() : qt_defaultDpiX()) / 25.4;
        doc.setTextWidth(100 * dotsPerMm);
        const QVector<RichLine> lines = richLines(doc, dotsPerMm);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_NEAR(lines[0].x, 12.7, 0.3);
        EXPECT_NEAR(lines[0].afterTab, 25.4, 0.3);
        EXPECT_NEAR(lines[0].width, 100 - 12.7 - 12.7, 0.3);
        EXPECT_NEAR(lines[1].top - lines[0].bottom, 25.4, 0.3);
    }
}

TEST(Rtf, CharacterFormats)
{
    QTextDocument doc;
    ReadRtf(R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1\fcharset0 Arial;}})"
            R"({\colortbl;\red255\green0\blue0;}uno {\b due} {\i tre} {\ul quattro\ulnone cinque} )"
            R"({\fs36 sei} {\f1 sette} {\cf1 otto} {\strike nove} {\b\plain dieci}})",
            doc, RtfDefaults{"DejaVu Sans", 9});
    // Text outside any \f word takes the caller's RtfDefaults, not the font table's \f0.
    const QTextCharFormat plain = formatOf(doc, "uno");
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    EXPECT_EQ(plain.fontPointSize(), 9);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(doc, "due").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "tre").fontItalic());
    EXPECT_TRUE(formatOf(doc, "quattro").fontUnderline());
    EXPECT_FALSE(formatOf(doc, "cinque").fontUnderline());
    // \fs counts half points: 36 is 18 points.
    EXPECT_EQ(formatOf(doc, "sei").fontPointSize(), 18);
    EXPECT_EQ(formatOf(doc, "sette").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatOf(doc, "otto").foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatOf(doc, "nove").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "dieci").fontWeight(), QFont::Normal);
    EXPECT_EQ(doc.toPlainText(), "uno due tre quattrocinque sei sette otto nove dieci");
}

// Broken or hostile input ends quietly and never shows RTF code as text.
TEST(Rtf, BadInputShowsNoCode)
{
    // 100000 nested groups would exhaust the stack of a reader that called itself for each group.
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(100000, '{') + "\\b x" + QByteArray(100000, '}') + "}";
    // The row with zero bytes gives its length, 15, since a QByteArray made from a plain C string
    // would stop at the first one.
    const QByteArray inputs[] = {
        "{\\rtf",
        "{\\rtf1\\'",
        "{\\rtf1\\'4",
        "{\\rtf1 \\u",
        "{\\rtf1\\u99999999999 a\\u-99999 b",
        "{\\rtf1\\bin999999999 x}",
        "{\\rtf1\\bin-5 x}",
        "{\\rtf1\\uc99999\\u65 abcdefghijklmnopqrstuvwxyz}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset999999 A",
        "{\\rtf1\\ansicpg-3 \\'e0\\ansicpg99999 \\'e0\\ansicpg932 \\'82}",
        QByteArray("{\\rtf1 a\0b\x01\xff\\\0}", 15),
        "{\\rtf1\\li-99999999\\fi-99999999\\fs-4\\tx-1 a\\par}",
        deep,
    };
    // No exact text is asked for, only that each call returns and that no backslash or "rtf"
    // shows.
    for (const QByteArray &input : inputs) {
        const QString text = plainText(input);
        // Cut to 60 bytes, or a failure on the deep input would print all of its 200000 braces.
        EXPECT_FALSE(text.contains(u'\\')) << input.left(60).toStdString();
        EXPECT_FALSE(text.contains(u"rtf"_qs)) << input.left(60).toStdString();
    }
}

TEST(Rtf, ReplacesTheDocument)
{
    QTextDocument doc;
    // Settings unlike Qt's defaults, so a reader that reset them would be noticed.
    QFont font("DejaVu Sans");
    font.setPointSizeF(20);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setPlainText("vecchio");
    ReadRtf(R"({\rtf1 nuovo})", doc);
    EXPECT_EQ(doc.toPlainText(), "nuovo");
    // The caller's settings of the document stay.
    EXPECT_EQ(doc.defaultFont(), font);
    EXPECT_EQ(doc.documentMargin(), 0);
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

} // namespace
