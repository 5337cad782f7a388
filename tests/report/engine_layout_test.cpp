// Laying out bands: wrapping, cutting, justifying, growing and moving down.

#include "EngineFixture.h"
#include "report/Fonts.h"
#include "support/RichLines.h"

#include <QBuffer>

using namespace vx9;
using namespace vx9::report;
using namespace vx9::report::testing;
using namespace vx9::test;

namespace {

using EngineLayout = EngineFixture;

TEST_F(EngineLayout, WithoutWrapATextIsOneCutLineWithWrapItBreaksAtBlanks)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(30));
    t.post();
    // The same 30 words go in three boxes: one without wrap, one with wrap and ample height, and
    // one with wrap but only 8 mm high. The page margin adds 10 mm to each y, so the third box
    // starts at 62.
    const LaidOutReport r = lay("section S\n detail height=60\n"
                                "  text x=0 y=0 w=40 h=4 value=@T.Testo\n"
                                "  text x=0 y=10 w=40 h=40 value=@T.Testo wrap\n"
                                "  text x=0 y=52 w=40 h=8 value=@T.Testo wrap\n"
                                " end\nend\n");
    ASSERT_EQ(r.pages.size(), 1);
    const LaidOutPage &page = r.pages[0];
    // Items come in template order, so the first is the unwrapped line and those after it belong
    // to the two wrapped boxes.
    const QVector<DrawItem> items = EngineFixture::itemsOf(page, DrawItem::Text);
    ASSERT_GT(items.size(), 3);
    // At the smallest size it still does not fit: only what fits is printed.
    EXPECT_TRUE(items[0].cut);
    // The text is first reduced to the smallest allowed size and cut only when that is not enough.
    EXPECT_EQ(items[0].size, kMinPrintedPointSize);
    EXPECT_TRUE(words(30).startsWith(items[0].text));
    EXPECT_GT(items[0].text.size(), 10);
    EXPECT_LT(items[0].text.size(), words(30).size());
    // Told once, though two boxes shortened the same value.
    ASSERT_EQ(r.shortened.size(), 1);
    EXPECT_EQ(r.shortened[0].section, QStringLiteral("S"));
    EXPECT_EQ(r.shortened[0].sectionName, QStringLiteral("S"));
    EXPECT_EQ(r.shortened[0].caption, QStringLiteral("Testo"));
    EXPECT_EQ(r.shortened[0].value, words(30));

    QStringList wrapped;
    double lastTop = 0;
    int inShortBox = 0;
    for (int i = 1; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].cut) << items[i].text.toStdString();
        // From 62 mm down it is the third box; its lines may not pass 10 + 52 + 8 = 70.
        if (items[i].rect.top() >= 62) {
            ++inShortBox;
            EXPECT_LE(items[i].rect.bottom(), 10 + 52 + 8 + 1e-9);
            continue;
        }
        // Each line starts below the one before, so the joined text further down is in reading
        // order.
        EXPECT_GT(items[i].rect.top(), lastTop);
        lastTop = items[i].rect.top();
        wrapped.append(items[i].text);
    }
    EXPECT_GT(wrapped.size(), 3);
    // Joining the lines with one blank gives back the whole text: a break takes the place of a
    // blank and no word is split or lost.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), words(30));
    // Lines that do not fit a box that does not grow are dropped.
    EXPECT_GE(inShortBox, 1);
    EXPECT_LT(inShortBox, wrapped.size());
}

TEST_F(EngineLayout, AOneLineValueTooWideIsPrintedSmallerOnItsBaseline)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    // The three values get longer in a box of fixed width, so that one fits at 9 points and two
    // have to shrink, yet none is so long that it must be cut.
    const struct
    {
        const char *value;
        bool smaller;
    } cases[] = {
        {"n. 3567", false},                        // fits as it is
        {"Albo Ingegneri di Bergamo", true},       // fits a little smaller
        {"Albo degli Ingegneri di Bergamo", true}, // fits smaller still
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        t.edit();
        t.field(QStringLiteral("Testo")).setString(QString::fromUtf8(c.value));
        t.post();
        // The value and its label share y and nominal size but are separate boxes, so a shrunken
        // value could easily end up off the label's line.
        const LaidOutReport r = lay("section S\n detail height=20\n"
                                    "  text x=10 y=5 w=40 h=4 size=9 align=right value=@T.Testo\n"
                                    "  text x=0 y=5 w=10 h=4 size=9 value=\"n.\"\n"
                                    " end\nend\n");
        // An item remembers the template value it came from: the field reference for a field, the
        // plain text for a literal.
        const QVector<DrawItem> value = fromSource(r.pages[0], QStringLiteral("@T.Testo"));
        const QVector<DrawItem> label = fromSource(r.pages[0], QStringLiteral("n."));
        ASSERT_EQ(value.size(), 1);
        ASSERT_EQ(label.size(), 1);
        const DrawItem &d = value[0];
        EXPECT_EQ(d.text, QString::fromUtf8(c.value)) << "printed whole";
        EXPECT_FALSE(d.cut);
        EXPECT_TRUE(r.shortened.isEmpty());
        EXPECT_EQ(d.align, int(Qt::AlignRight));
        if (c.smaller) {
            // A reduced size must stay between the smallest printable one and the 9 points of the
            // template.
            EXPECT_LT(d.size, 9);
            EXPECT_GE(d.size, kMinPrintedPointSize);
        } else {
            EXPECT_EQ(d.size, 9);
        }
        const QFontMetricsF &fm = layoutMetrics(layoutFont(d.font, d.size, false, false, false));
        // The advance is in layout dots and the box in millimetres, hence the conversion. Half a
        // dot is allowed for rounding.
        EXPECT_LE(fm.horizontalAdvance(d.text), d.rect.width() * kLayoutDotsPerMm + 0.5);
        // The same baseline as the label beside it.
        const QFontMetricsF &lfm = layoutMetrics(layoutFont(label[0].font, 9, false, false, false));
        // A smaller font has a smaller ascent, so its box must start lower. If the ascents were 3
        // mm and 2.5 mm, the value's top would have to lie 0.5 mm below the label's for the two
        // baselines to meet.
        EXPECT_NEAR(d.rect.top() + fm.ascent() / kLayoutDotsPerMm,
                    label[0].rect.top() + lfm.ascent() / kLayoutDotsPerMm, 0.01);
    }
}

TEST_F(EngineLayout, JustifyLeavesTheLastLineOfAParagraphRaggedJustifyAllDoesNot)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    // Two paragraphs with the same words, parola0 to parola24, so the last line of each can be
    // recognised by how it ends.
    t.field(QStringLiteral("Testo")).setString(words(25) + QStringLiteral("\r\n") + words(25));
    t.post();
    for (const auto &[align, lastToo] :
         {std::pair{"justify", false}, std::pair{"justify-all", true}}) {
        const LaidOutReport r =
            lay(QByteArray("section S\n detail height=80\n"
                           "  text x=0 y=0 w=60 h=80 wrap value=@T.Testo align=") +
                align + "\n end\nend\n");
        const QVector<DrawItem> items = EngineFixture::itemsOf(r.pages[0], DrawItem::Text);
        ASSERT_GT(items.size(), 4);
        int ragged = 0;
        for (const DrawItem &d : items) {
            const bool lastOfParagraph = d.text.endsWith(QStringLiteral("parola24"));
            // Plain justify leaves out the last line of a paragraph, which would otherwise be
            // stretched however short it is; justify-all includes it.
            EXPECT_EQ(d.justify, !lastOfParagraph || lastToo)
                << align << ": " << d.text.toStdString();
            ragged += !d.justify;
        }
        // Two ragged lines, one for each paragraph, show that the line break in the value ends a
        // paragraph and not merely a line.
        EXPECT_EQ(ragged, lastToo ? 0 : 2) << align;
    }
}

TEST_F(EngineLayout, LinesLimitAndVerticalAlignment)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(30));
    t.post();
    struct Case
    {
        const char *args;
        int lines;                          // -1: more than 2
        enum { Top, Bottom, Middle } where; // of the lines in their 20 mm box
    };
    // Without a value of its own a case prints the long field text; with "uno" there is a single
    // line to place in the box.
    const Case cases[] = {{"wrap lines=2", 2, Case::Top},
                          {"wrap", -1, Case::Top},
                          {"value=\"uno\" valign=top", 1, Case::Top},
                          {"value=\"uno\" valign=bottom", 1, Case::Bottom},
                          {"value=\"uno\" valign=center", 1, Case::Middle}};
    for (const Case &c : cases) {
        const QByteArray args = c.args;
        const LaidOutReport r =
            lay("section S\n detail height=20\n  text x=0 y=0 w=40 h=20 " + args +
                (args.contains("value=") ? "" : " value=@T.Testo") + "\n end\nend\n");
        const QVector<DrawItem> items = EngineFixture::itemsOf(r.pages[0], DrawItem::Text);
        ASSERT_FALSE(items.isEmpty()) << c.args;
        if (c.lines > 0)
            EXPECT_EQ(items.size(), c.lines) << c.args;
        else
            EXPECT_GT(items.size(), 2) << c.args;
        const double lineH = items[0].rect.height();
        // The box starts at y=0, so taking off the 10 mm margin gives the distance from its top.
        const double offset = items[0].rect.top() - 10;
        const double expected = c.where == Case::Top      ? 0
                                : c.where == Case::Bottom ? 20 - lineH
                                                          : (20 - lineH) / 2;
        EXPECT_NEAR(offset, expected, 1e-9) << c.args;
    }
}

TEST_F(EngineLayout, AGrowingTextMovesTheItemsBelowItAndStretchesItsFrame)
{
    table(QStringLiteral("T"), {QStringLiteral("x")}).field(QStringLiteral("Testo"));
    MemTable &t = *tables[QStringLiteral("T")];
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(60));
    t.post();
    // The growing text starts 5 mm high. "accanto" begins at the same height beside it, "sotto"
    // and "ultimo" begin below it, and of two equal frames one has stretch.
    const LaidOutReport r = lay("section S\n detail height=20 grow\n"
                                "  frame x=0 y=0 w=100 h=20 stretch\n"
                                "  frame x=0 y=0 w=100 h=20\n"
                                "  text x=0 y=0 w=50 h=5 value=@T.Testo wrap grow\n"
                                "  text x=60 y=0 w=30 h=5 value=\"accanto\"\n"
                                "  text x=0 y=5 w=50 h=5 value=\"sotto\"\n"
                                "  text x=0 y=15 w=50 h=5 value=\"ultimo\" ruled\n"
                                " end\nend\n");
    ASSERT_EQ(r.pages.size(), 1);
    const LaidOutPage &page = r.pages[0];
    const QVector<DrawItem> lines = fromSource(page, QStringLiteral("@T.Testo"));
    ASSERT_GT(lines.size(), 3);
    // How far the text exceeds its 5 mm box. If the lines took 30 mm, the growth would be 25 and
    // "sotto" would move from 15 to 40.
    const double growth = lines.last().rect.bottom() - lines.first().rect.top() - 5;
    ASSERT_GT(growth, 0);
    // It does not lie below the growing text, so it keeps its place at the 10 mm margin.
    EXPECT_DOUBLE_EQ(fromSource(page, QStringLiteral("accanto"))[0].rect.top(), 10);
    EXPECT_NEAR(fromSource(page, QStringLiteral("sotto"))[0].rect.top(), 15 + growth, 1e-9);
    EXPECT_NEAR(fromSource(page, QStringLiteral("ultimo"))[0].rect.top(), 25 + growth, 1e-9);
    const QVector<DrawItem> frames = EngineFixture::itemsOf(page, DrawItem::Frame);
    ASSERT_EQ(frames.size(), 2);
    // Frames come in template order: the first one has stretch and takes the whole growth, the
    // second keeps the height of the template.
    EXPECT_NEAR(frames[0].rect.height(), 20 + growth, 1e-9);
    EXPECT_DOUBLE_EQ(frames[1].rect.height(), 20);
    const QVector<DrawItem> rules = EngineFixture::itemsOf(page, DrawItem::Line);
    ASSERT_EQ(rules.size(), 1);
    // The rule runs along the bottom of "ultimo": 10 of margin + 15 + 5 = 30, moved down with its
    // text.
    EXPECT_NEAR(rules[0].rect.top(), 30 + growth, 1e-9);
    EXPECT_DOUBLE_EQ(rules[0].lineWidth, 0.1);
}

TEST_F(EngineLayout, ValuesPrintAsTheDocumentShowsThem)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Data")).setDate(QDate(2025, 6, 9));
    t.field(QStringLiteral("Si")).setBoolean(true);
    // Both kinds of line break are used, and each must start a new line even in a box without
    // wrap.
    t.field(QStringLiteral("Testo")).setString(QStringLiteral("uno\r\ndue\ntre"));
    t.post();
    const LaidOutReport r = lay("section S\n detail height=40\n"
                                "  text x=0 y=0 w=50 h=5 value=@T.Data\n"
                                "  text x=0 y=5 w=50 h=20 value=@T.Testo\n"
                                "  check x=0 y=30 value=@T.Si\n"
                                "  check x=10 y=30 value=@T.Nome\n"
                                " end\nend\n");
    EXPECT_EQ(EngineFixture::texts(r.pages[0]), (QStringList{"09/06/2025", "uno", "due", "tre"}));
    const QVector<DrawItem> checks = EngineFixture::itemsOf(r.pages[0], DrawItem::Check);
    ASSERT_EQ(checks.size(), 2);
    EXPECT_TRUE(checks[0].checked);
    // This check is bound to Nome, a text field holding "x": a filled text does not count as
    // ticked.
    EXPECT_FALSE(checks[1].checked);
    // The template gives no width or height for a check, so this is the size it gets by default.
    EXPECT_DOUBLE_EQ(checks[0].rect.width(), 6.3);
    EXPECT_DOUBLE_EQ(checks[0].rect.height(), 6.3);
}

TEST_F(EngineLayout, PicturesFromFieldsOptionsAndNames)
{
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Foto")).setBytes(png);
    t.post();
    // Three ways to a picture: a blob field whose stretch depends on an option, a name the report
    // looks up, and a memo field that is empty.
    const QByteArray body = "section S\n detail height=60\n"
                            "  picture x=0 y=0 w=50 h=20 value=@T.Foto stretch=option:Adatta\n"
                            "  picture x=0 y=30 w=50 h=20 name=ppFirma1 stretch center\n"
                            "  picture x=60 y=30 w=50 h=20 value=@T.Testo\n"
                            " end\nend\n";

    LaidOutReport r = lay(body);
    QVector<DrawItem> pictures = EngineFixture::itemsOf(r.pages[0], DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 1); // no ppFirma1, no picture in an empty field
    EXPECT_EQ(pictures[0].image.size(), QSize(20, 10));
    // The option has not been set yet, and an unset option counts as off.
    EXPECT_FALSE(pictures[0].stretch);

    report.setOption(QStringLiteral("Adatta"), true);
    report.setPicture(QStringLiteral("ppFirma1"), red);
    // The template is still loaded, so laying out again is enough for the new option and picture
    // to take effect.
    r = report.Layout(lookup());
    pictures = EngineFixture::itemsOf(r.pages[0], DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_TRUE(pictures[0].stretch);
    EXPECT_TRUE(pictures[1].stretch);
    // The box of the template moved by the 10 mm margin, not the size of the image.
    EXPECT_EQ(pictures[1].rect, QRectF(10, 40, 50, 20));

    // Stretched, the picture covers its box; at its own size only its corner.
    const QImage page = RenderPage(r.pages[0], 100);
    // Pixels per millimetre at 100 dots per inch, about 3.94, so the point at 55 mm falls on pixel
    // 216.
    const double dpm = 100 / 25.4;
    // The box covers 10 to 60 mm across and 10 to 30 mm down. The point (55, 25) lies near its far
    // corner, which the small image reaches only when stretched.
    EXPECT_EQ(page.pixelColor(int(55 * dpm), int(25 * dpm)), QColor(Qt::red));
    // The named picture stays set, but its box starts 40 mm down and cannot colour either of the
    // points examined.
    report.setOption(QStringLiteral("Adatta"), false);
    const QImage own = RenderPage(report.Layout(lookup()).pages[0], 100);
    EXPECT_EQ(own.pixelColor(int(55 * dpm), int(25 * dpm)), QColor(Qt::white));
    EXPECT_EQ(own.pixelColor(int(11 * dpm), int(11 * dpm)), QColor(Qt::red));
}

TEST_F(EngineLayout, RichTextSpacingIsMeasuredInMillimetresAtEveryResolution)
{
#if __has_include("rtf/RtfReader.h")
    // One inch (1440 twips) after the first paragraph.
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo"))
        .setString(QStringLiteral("{\\rtf1\\ansi\\pard\\sa1440 uno\\par\\pard due\\par}"));
    t.post();
    const LaidOutReport r = lay("section S\n detail height=5 grow\n"
                                "  rich x=0 y=0 w=100 h=5 value=@T.Testo grow size=10\n"
                                " end\nend\n");
    const QVector<DrawItem> rich = EngineFixture::itemsOf(r.pages[0], DrawItem::Rich);
    ASSERT_EQ(rich.size(), 1);
    EXPECT_EQ(rich[0].text, QStringLiteral("uno\ndue"));
    // The paragraph gap alone is 25.4 mm, and the upper limit leaves 12 mm for two lines at 10
    // points. A gap scaled with the resolution instead of kept in millimetres would fall outside
    // this range.
    EXPECT_GT(rich[0].docBottom - rich[0].docTop, 25.4);
    EXPECT_LT(rich[0].docBottom - rich[0].docTop, 25.4 + 12);
#else
    // Without the reader there is nothing to measure, so the test is reported as skipped and not
    // as passed.
    GTEST_SKIP() << "no RTF reader yet";
#endif
}

TEST_F(EngineLayout, RichTextIndentsMarginsAndSpacingKeepTheirSizeInMillimetres)
{
#if __has_include("rtf/RtfReader.h")
    // Left indent and first-line indent in twips; each paragraph wraps.
    struct Case
    {
        int left, first;
    };
    // Hanging indents with three different depths, a plain left indent, and a first-line indent on
    // its own. The first-line value is added to the left one, so 720 and −720 start the first line
    // at the margin.
    const Case cases[] = {{720, -360}, {360, -240}, {720, -720}, {720, 0}, {0, 360}};
    QString rtf = QStringLiteral("{\\rtf1\\ansi");
    for (const Case &c : cases)
        rtf += QStringLiteral("\\pard\\li%1\\fi%2 -\\tab %3\\par")
                   .arg(c.left)
                   .arg(c.first)
                   .arg(words(30));
    rtf += QStringLiteral("\\pard\\ri720 %1\\par").arg(words(30));
    // The space is given once after "uno" and once before "tre". The \pard in between resets it,
    // so each gap comes from one setting only.
    rtf += QStringLiteral("\\pard\\sa240 uno\\par\\pard due\\par\\pard\\sb240 tre\\par}");
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(rtf);
    t.post();
    const LaidOutReport r = lay("section S\n detail height=5 grow\n"
                                "  rich x=0 y=0 w=100 h=5 value=@T.Testo grow size=10\n"
                                " end\nend\n");
    const QVector<DrawItem> rich = EngineFixture::itemsOf(r.pages[0], DrawItem::Rich);
    ASSERT_FALSE(rich.isEmpty());
    const QVector<RichLine> lines = richLines(*rich[0].document, kLayoutDotsPerMm);
    // Blocks are numbered in the order of the RTF: 0 to 4 are the cases, 5 the paragraph with a
    // right indent, 6 to 8 the three single words.
    auto linesOf = [&](int block) {
        QVector<RichLine> out;
        for (const RichLine &l : lines)
            if (l.block == block)
                out.append(l);
        return out;
    };
    // There are 1440 twips to the inch, so 720 twips are 12.7 mm.
    const double mm = 25.4 / 1440; // one twip
    const int n = int(std::size(cases));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(::testing::Message() << "li" << cases[i].left << " fi" << cases[i].first);
        const QVector<RichLine> p = linesOf(i);
        // A second line is needed because only there the left indent shows without the first-line
        // indent.
        ASSERT_GE(p.size(), 2);
        // For the first case (720 − 360) twips put the first line at 6.35 mm, and the lines below
        // it start at 12.7 mm. The tolerance allows for rounding to layout dots.
        EXPECT_NEAR(p[0].x, (cases[i].left + cases[i].first) * mm, 0.3);
        EXPECT_NEAR(p[1].x, cases[i].left * mm, 0.3);
        // A hanging indent's tab reaches the indent, where the lines below start.
        if (cases[i].first < 0) {
            EXPECT_NEAR(p[0].afterTab, cases[i].left * mm, 0.3);
        }
    }
    const QVector<RichLine> narrowed = linesOf(n);
    ASSERT_GE(narrowed.size(), 2);
    for (const RichLine &l : narrowed) {
        EXPECT_NEAR(l.x, 0, 0.3);
        // The right indent takes 12.7 mm from the 100 mm box, which leaves 87.3 mm for each line.
        EXPECT_NEAR(l.width, 100 - 720 * mm, 0.3);
    }
    // value(0) gives a default line when a block has none, so a missing paragraph does not lead to
    // an access outside the list.
    const RichLine uno = linesOf(n + 1).value(0), due = linesOf(n + 2).value(0),
                   tre = linesOf(n + 3).value(0);
    // 240 twips are about 4.23 mm, measured from the bottom of one line to the top of the next, so
    // the height of the lines does not enter into it.
    EXPECT_NEAR(due.top - uno.bottom, 240 * mm, 0.3);
    EXPECT_NEAR(tre.top - due.bottom, 240 * mm, 0.3);
#else
    GTEST_SKIP() << "no RTF reader yet";
#endif
}

} // namespace
