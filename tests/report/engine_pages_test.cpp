// Pages: bands across pages, groups, copies with their page counters,
// sections shown and hidden, and the PDF file.

#include "EngineFixture.h"
#include "util/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vx9;
using namespace vx9::report;
using namespace vx9::report::testing;

namespace {

using EnginePages = EngineFixture;

// Item positions are checked in millimetres from the top edge of the sheet: 297 less the 10 mm
// margin and the 10 mm footer gives 277. Where a template has no footer, the limit is 297 - 10 =
// 287.
constexpr double kFooterTop = 297 - 10 - 10; // footers of these tests are 10 mm high

// One field of 3000 words grows through a band designed 15 mm high. The header and footer leave
// 277 - 15 - 10 = 252 mm a page for it, and its lines are collected page by page so that their sum
// can be compared with the input.
TEST_F(EnginePages, ALongGrowingTextBreaksAcrossPagesBetweenWholeLines)
{
    // table() leaves the cursor on the single row, so edit() changes that row. The detail band has
    // no data= and prints once, from the current record.
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(3000));
    t.post();
    const LaidOutReport r =
        lay("section S\n"
            " header height=15\n  text x=0 y=0 w=100 h=5 value=\"TESTATA\"\n end\n"
            " detail height=15 grow\n"
            "  frame x=0 y=0 w=120 h=15 stretch\n"
            "  text x=0 y=0 w=100 h=10 value=@T.Testo wrap grow align=justify\n"
            "  text x=0 y=10 w=100 h=5 value=\"DOPO\"\n"
            " end\n"
            " footer height=10\n  text x=0 y=0 w=100 h=5 value=\"PIEDE\"\n end\n"
            "end\n");
    // With four pages or more, at least two are neither first nor last, so text both arrives from
    // the page before and runs on to the next.
    ASSERT_GT(r.pages.size(), 3);
    QStringList lines;
    for (int p = 0; p < r.pages.size(); ++p) {
        const LaidOutPage &page = r.pages[p];
        EXPECT_EQ(fromSource(page, QStringLiteral("TESTATA")).size(), 1) << p;
        EXPECT_EQ(fromSource(page, QStringLiteral("PIEDE")).size(), 1) << p;
        for (const DrawItem &d : fromSource(page, QStringLiteral("@T.Testo"))) {
            // 10 + 15 is the margin plus the header: continued lines must start below the repeated
            // header, not at the top of the body. The 1e-9 absorbs rounding in added-up heights.
            EXPECT_GE(d.rect.top(), 10 + 15 - 1e-9);
            EXPECT_LE(d.rect.bottom(), kFooterTop + 1e-9);
            lines.append(d.text);
        }
        // The frame around the text is drawn on each page, down to where the text stops.
        const QVector<DrawItem> frames = EngineFixture::itemsOf(page, DrawItem::Frame);
        ASSERT_EQ(frames.size(), 1) << p;
        EXPECT_LE(frames[0].rect.bottom(), kFooterTop + 1e-9);
    }
    // Each item holds one line without its trailing blank, so joining with single blanks restores
    // the input. A line lost, printed twice or cut at a page break would make the strings differ.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), words(3000));
    // "DOPO" is designed at y=10, right under the 10 mm text, and has to be pushed down by the
    // growth instead of being printed over it.
    const QVector<DrawItem> after = fromSource(r.pages.last(), QStringLiteral("DOPO"));
    ASSERT_EQ(after.size(), 1);
    EXPECT_GE(after[0].rect.top(),
              fromSource(r.pages.last(), QStringLiteral("@T.Testo")).last().rect.bottom() - 1e-9);
}

// A band a little taller than the room left, whose items all fit, prints
// there: its blank foot is no reason for a page of its own.
TEST_F(EnginePages, BlankRoomAtTheFootOfABandTakesNoPageOfItsOwn)
{
    // The 277 mm body less the footer leaves 267 mm, 3 less than the band. Items that end by 267
    // let a row stay on one page, so two rows take 2 pages. The item from 268 to 270 passes that
    // limit and costs each row a second page, hence 4.
    table(QStringLiteral("T"), {QStringLiteral("primo"), QStringLiteral("secondo")});
    const struct
    {
        const char *band;
        int pages;
    } cases[] = {
        {" detail height=270 data=T range=all\n  text x=0 y=0 w=100 h=5 value=@T.Nome\n end\n", 2},
        {" detail height=270 data=T range=all grow\n  text x=0 y=0 w=100 h=5 value=@T.Nome\n"
         "  line x=0 y=250 w=100 h=0\n end\n",
         2},
        // What does not fit still moves on.
        {" detail height=270 data=T range=all\n  text x=0 y=0 w=100 h=5 value=@T.Nome\n"
         "  text x=0 y=268 w=100 h=2 value=\"FONDO\"\n end\n",
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.band);
        const LaidOutReport r =
            lay(QByteArray("section S\n") + c.band +
                " footer height=10\n  text x=0 y=0 w=100 h=5 value=\"PIEDE\"\n end\nend\n");
        ASSERT_EQ(r.pages.size(), c.pages);
        EXPECT_EQ(fromSource(r.pages.first(), QStringLiteral("@T.Nome")).size(), 1);
        // The second row starts on the middle page: 2 / 2 = 1 when a row takes one page, 4 / 2 = 2
        // when it takes two.
        EXPECT_EQ(fromSource(r.pages[c.pages / 2], QStringLiteral("@T.Nome")).size(), 1);
    }
}

// Rich text gives one item a page, showing the stretch from docTop to docBottom of the whole text.
// The stretches must join without gap or overlap, so "reached" carries the bottom of one slice to
// the top of the next, starting from 0.
TEST_F(EnginePages, RichTextBreaksBetweenLinesAndEachPageDrawsItsSlice)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(4000));
    t.post();
    const LaidOutReport r = lay("section S\n detail height=10 grow\n"
                                "  rich x=0 y=0 w=150 h=10 value=@T.Testo grow size=12\n"
                                " end\nend\n");
    ASSERT_GT(r.pages.size(), 1);
    double reached = 0;
    QStringList text;
    for (const LaidOutPage &page : r.pages) {
        const QVector<DrawItem> slices = EngineFixture::itemsOf(page, DrawItem::Rich);
        ASSERT_EQ(slices.size(), 1);
        EXPECT_NEAR(slices[0].docTop, reached, 1e-6); // the next slice starts where this one ended
        EXPECT_LE(slices[0].rect.bottom(), 297 - 10 + 1e-9);
        // The slice is as high on the page as the stretch it shows; a difference would mean scaled
        // or clipped lines.
        EXPECT_NEAR(slices[0].rect.height(), slices[0].docBottom - slices[0].docTop, 1e-6);
        reached = slices[0].docBottom;
        text.append(slices[0].text);
    }
    // Blanks are dropped on both sides because a page may end at a blank or a line end. What must
    // agree is the words' characters and their order.
    EXPECT_EQ(text.join(QString()).simplified().remove(QLatin1Char(' ')),
              words(4000).remove(QLatin1Char(' ')));
}

TEST_F(EnginePages, TableRowsContinueOnNewPagesBelowTheRepeatedHeader)
{
    // At 51 rows a page, 120 rows fill 51 + 51 + 18, that is three pages.
    QStringList names;
    for (int i = 0; i < 120; ++i)
        names.append(QStringLiteral("Riga %1").arg(i));
    table(QStringLiteral("T"), names);
    const LaidOutReport r =
        lay("section S\n"
            " header height=10\n  text x=0 y=0 w=100 h=5 value=\"Colonna\"\n end\n"
            " detail height=5 data=T range=all\n"
            "  frame x=0 y=0 w=100 h=5\n"
            "  text x=1 y=0.5 w=98 h=4 value=@T.Nome\n"
            " end\n"
            " footer height=10\n  text x=0 y=0 w=100 h=5 value=@page\n end\n"
            "end\n");
    // 257 mm of body hold 51 rows of 5 mm.
    ASSERT_EQ(r.pages.size(), 3);
    QStringList rows;
    for (const LaidOutPage &page : r.pages) {
        EXPECT_EQ(fromSource(page, QStringLiteral("Colonna")).size(), 1);
        const QVector<DrawItem> cells = fromSource(page, QStringLiteral("@T.Nome"));
        const QVector<DrawItem> frames = EngineFixture::itemsOf(page, DrawItem::Frame);
        // A row draws one frame and one name, so unequal counts would mean a row parted from its
        // frame by the page end.
        EXPECT_EQ(cells.size(), frames.size());
        for (const DrawItem &d : frames)
            EXPECT_LE(d.rect.bottom(), kFooterTop + 1e-9);
        for (const DrawItem &d : cells)
            rows.append(d.text);
    }
    EXPECT_EQ(rows, names);
    // The header ends at 20 mm and 51 rows take 255, down to 275. One more would end at 280, past
    // the footer's top at 277.
    EXPECT_EQ(fromSource(r.pages[0], QStringLiteral("@T.Nome")).size(), 51);
}

TEST_F(EnginePages, GrowingRowsSplitAtThePageEndUnlessKept)
{
    MemTable &t = table(QStringLiteral("T"));
    for (int i = 0; i < 20; ++i) {
        t.append();
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("R%1").arg(i));
        t.field(QStringLiteral("Testo")).setString(words(50));
        t.post();
    }
    // The run without "keep" proves that these rows do meet page ends in mid-row; without it, a
    // count of zero with "keep" would prove nothing.
    for (const bool keep : {false, true}) {
        const LaidOutReport r =
            lay(QByteArray("section S\n detail height=5 data=T range=all grow") +
                (keep ? " keep" : "") +
                "\n  text x=0 y=0 w=40 h=5 value=@T.Nome\n"
                "  text x=40 y=0 w=40 h=5 value=@T.Testo wrap grow\n end\nend\n");
        // On a single page the loop below would not run, and the "keep" case would pass untested.
        ASSERT_GT(r.pages.size(), 1);
        // A row is split when the page after its name starts with lines of its text.
        int split = 0;
        for (int p = 1; p < r.pages.size(); ++p) {
            const QVector<DrawItem> items = EngineFixture::itemsOf(r.pages[p], DrawItem::Text);
            ASSERT_FALSE(items.isEmpty());
            // The name comes first in the band, so a page that opens with a new row has the name
            // as its first text. One that opens with @T.Testo is continuing a row. The comparison
            // adds 0 or 1.
            split += items.first().source == QLatin1String("@T.Testo");
        }
        if (keep)
            EXPECT_EQ(split, 0);
        else
            EXPECT_GT(split, 0);
    }
}

TEST_F(EnginePages, AHeadingRowStaysWithTheFirstLineAfterIt)
{
    MemTable &t = table(QStringLiteral("T"));
    // Even rows fill just "Nome" and odd rows just "Testo": 30 headings, each followed by its
    // paragraph. The remainder varies the lengths between 20 and 109 words (row 1 has 57, row 3
    // has 41), so that page ends fall at different points of the sequence.
    for (int i = 0; i < 60; ++i) {
        t.append();
        if (i % 2 == 0)
            t.field(QStringLiteral("Nome")).setString(QStringLiteral("CAPITOLO %1").arg(i / 2));
        else
            t.field(QStringLiteral("Testo")).setString(words(20 + (i * 37) % 90));
        t.post();
    }
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "free");
        // keepnext names the field that is filled in heading rows and blank in paragraph rows,
        // which is what sets the rows to be tied apart from the others.
        const LaidOutReport r =
            lay(QByteArray("section S\n detail height=6 data=T range=all grow") +
                (kept ? " keepnext=T.Nome" : "") +
                "\n  text x=0 y=1 w=150 h=4 bold wrap grow value=@T.Nome\n"
                "  text x=10 y=0.5 w=140 h=3.5 wrap grow value=@T.Testo\n end\nend\n");
        ASSERT_GT(r.pages.size(), 2);
        int endsOnHeading = 0;
        QStringList order;
        for (const LaidOutPage &page : r.pages) {
            const QVector<DrawItem> items = EngineFixture::itemsOf(page, DrawItem::Text);
            ASSERT_FALSE(items.isEmpty());
            // A page whose last text is a heading has left the paragraph to the next page. This
            // relies on the blank "Testo" of a heading row producing no item, since that item
            // would come after the heading.
            endsOnHeading += items.last().source == QLatin1String("@T.Nome");
            for (const DrawItem &d : items)
                if (d.source == QLatin1String("@T.Nome"))
                    order << d.text;
        }
        // The count of 30 also needs a blank "Nome" to give no item and each heading to fit on one
        // line, since a wrapped one would count twice.
        EXPECT_EQ(order.size(), 30) << "every heading printed once";
        if (kept)
            EXPECT_EQ(endsOnHeading, 0);
        else
            EXPECT_GT(endsOnHeading, 0) << "the rows must make the case";
    }
}

TEST_F(EnginePages, ARichHeadingMarkedKeepnStaysWithTheParagraphAfterIt)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "free");
        // The field holds RTF source here, rebuilt for each run in the same row. \keepn marks the
        // title's paragraph, and the \pard after it resets the paragraph settings, so the mark
        // does not pass on to the body text. Lengths vary from 25 to 94 words to move the page
        // ends about.
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 40; ++i)
            rtf += QByteArray("\\pard") + (kept ? "\\keepn" : "") + "\\b TITOLO" +
                   QByteArray::number(i) + "\\b0\\par\n\\pard " +
                   words(25 + (i * 29) % 70).toLatin1() + "\\par\n";
        rtf += "}";
        t.edit();
        t.field(QStringLiteral("Testo")).setString(QString::fromLatin1(rtf));
        t.post();
        const LaidOutReport r = lay("section S\n detail height=10 grow\n"
                                    "  rich x=0 y=0 w=150 h=10 value=@T.Testo grow size=10\n"
                                    " end\nend\n");
        ASSERT_GT(r.pages.size(), 2);
        // The pattern matches a title at the very end of a slice; \s* lets a closing paragraph
        // break follow it. A title with body text after it does not match.
        static const QRegularExpression heading(QStringLiteral("TITOLO\\d+\\s*$"));
        int endsOnHeading = 0;
        for (const LaidOutPage &page : r.pages) {
            const QVector<DrawItem> slices = EngineFixture::itemsOf(page, DrawItem::Rich);
            ASSERT_EQ(slices.size(), 1);
            endsOnHeading += heading.match(slices[0].text).hasMatch();
        }
        if (kept)
            EXPECT_EQ(endsOnHeading, 0);
        else
            EXPECT_GT(endsOnHeading, 0) << "the text must make the case";
    }
}

TEST_F(EnginePages, GroupsStartOnNewPagesWithTheirBandAndOutlineNodes)
{
    // Four rows with three different names: the first two share one, so they must stay under a
    // single band and on a single page.
    MemTable &g = table(QStringLiteral("G"));
    for (const auto &[group, text] : {std::pair{"A - Uno", "1"}, std::pair{"A - Uno", "2"},
                                      std::pair{"B - Due", "3"}, std::pair{"C", "4"}}) {
        g.append();
        g.field(QStringLiteral("Nome")).setString(QString::fromUtf8(group));
        g.field(QStringLiteral("Testo")).setString(QString::fromUtf8(text));
        g.post();
    }
    // Layout calls the hook while it builds the outline, so it is set before lay(). Upper case in
    // the results shows that the captions are the hook's return values.
    report.OnOutlineNodeCreate = [](const QString &c) { return c.toUpper(); };
    const LaidOutReport r = lay("section Relazioni outline=\"Le relazioni\"\n"
                                " group field=G.Nome height=8 outline\n"
                                "  text x=0 y=0 w=100 h=5 value=@G.Nome\n"
                                " end\n"
                                " detail height=5 data=G range=all\n"
                                "  text x=0 y=0 w=100 h=5 value=@G.Testo\n"
                                " end\n"
                                "end\n");
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(EngineFixture::texts(r.pages[0]), (QStringList{"A - Uno", "1", "2"}));
    EXPECT_EQ(EngineFixture::texts(r.pages[1]), (QStringList{"B - Due", "3"}));
    EXPECT_EQ(EngineFixture::texts(r.pages[2]), (QStringList{"C", "4"}));
    // One node for the copy, one for the section and three for the groups. The template has no
    // copy line, so the first caption comes from the engine's default name.
    ASSERT_EQ(r.outline.size(), 5);
    EXPECT_EQ(r.outline[0].caption, QStringLiteral("COPIA"));
    EXPECT_EQ(r.outline[1].caption, QStringLiteral("LE RELAZIONI"));
    EXPECT_EQ(r.outline[1].level, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.outline[2 + i].level, 2);
        EXPECT_EQ(r.outline[2 + i].page, i);
    }
    EXPECT_EQ(r.outline[3].caption, QStringLiteral("B - DUE"));
}

TEST_F(EnginePages, EveryCopyCountsItsOwnPages)
{
    QStringList rows;
    for (int i = 0; i < 7; ++i)
        rows.append(QString::number(i));
    table(QStringLiteral("T"), rows);
    // The fixture holds its tables through unique_ptr, so this reference stays good for the hook,
    // which runs later, inside Layout.
    MemTable &copies =
        table(QStringLiteral("C"), {QStringLiteral("Comune"), QStringLiteral("INAIL")});
    // The hook is given just a caption and reads the rest from the table. That works because the
    // cursor of "C" stands on the row of the copy being laid out when its node is made.
    report.OnOutlineNodeCreate = [&copies](const QString &c) {
        return c == QLatin1String("Copia_dichiarazione")
                   ? c + QStringLiteral(" per ") + copies.field(QStringLiteral("Nome")).asString()
                   : c;
    };
    const LaidOutReport r = lay("copy name=Copia_dichiarazione data=C\n"
                                "section S\n"
                                " detail height=5 data=T range=all newpage\n"
                                "  text x=0 y=0 w=100 h=5 value=@C.Nome\n"
                                " end\n"
                                " footer height=10\n"
                                "  text x=0 y=0 w=15 h=5 value=\"Pagina\"\n"
                                "  text x=15 y=0 w=10 h=5 value=@page align=right\n"
                                "  text x=25 y=0 w=5 h=5 value=\"di\"\n"
                                "  text x=30 y=0 w=10 h=5 value=@pages\n"
                                " end\n"
                                "end\n");
    // Seven rows with newpage give seven pages, and the two rows of "C" give two copies: 14.
    ASSERT_EQ(r.pages.size(), 14);
    for (int p = 0; p < 14; ++p) {
        // For p = 9 the copy is 9 / 7 = 1 and the page number 9 % 7 + 1 = 3, so the footer reads
        // "Pagina 3 di 7": both counters restart with the copy. Footer texts come before the
        // detail's in the page's items.
        const int copy = p / 7;
        EXPECT_EQ(r.pages[p].copy, copy);
        EXPECT_EQ(EngineFixture::texts(r.pages[p]),
                  (QStringList{"Pagina", QString::number(p % 7 + 1), "di", "7",
                               copy ? "INAIL" : "Comune"}))
            << p;
    }
    // Each copy brings two nodes, so the second copy's own node is at index 2. Its page, 7, counts
    // from zero through the whole report, unlike the printed numbers.
    ASSERT_EQ(r.outline.size(), 4);
    EXPECT_EQ(r.outline[0].caption, QStringLiteral("Copia_dichiarazione per Comune"));
    EXPECT_EQ(r.outline[2].caption, QStringLiteral("Copia_dichiarazione per INAIL"));
    EXPECT_EQ(r.outline[2].page, 7);
}

TEST_F(EnginePages, SectionsShowHideFollowOthersAndSkipEmptyTables)
{
    table(QStringLiteral("E"));
    const QByteArray body = "section A\nend\n"
                            "section B visible-with=A\nend\n"
                            "section C hide-empty=E\nend\n"
                            "section D\n detail height=5\n  text w=10 h=5 value=\"d\"\n end\nend\n";
    // Lays out again without reloading the template, so visibility set between calls stays in
    // force. A section without bands still yields a page, which is how A, B and C show up here.
    auto printed = [&] {
        QStringList out;
        for (const LaidOutPage &p : report.Layout(lookup()).pages)
            out.append(p.section);
        return out;
    };
    lay(body);
    EXPECT_EQ(report.sectionNames(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(printed(), (QStringList{"A", "B", "D"}));
    report.setSectionVisible(QStringLiteral("A"), false);
    // A name that no section has is accepted and changes nothing: the next layout still prints D.
    report.setSectionVisible(QStringLiteral("Nessuna"), false);
    EXPECT_FALSE(report.sectionVisible(QStringLiteral("A")));
    // B goes as well, though just A was hidden, because it follows A through visible-with; C is
    // still missing because "E" has no rows.
    EXPECT_EQ(printed(), (QStringList{"D"}));
    MemTable &e = *tables[QStringLiteral("E")];
    // A row with no values set is enough for "E" to count as filled. The table is looked at anew
    // in each layout, so C appears without a reload.
    e.append();
    e.post();
    report.setSectionVisible(QStringLiteral("A"), true);
    EXPECT_EQ(printed(), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(EnginePages, BeforePrintRunsOnceAtEachLayout)
{
    int runs = 0;
    report.BeforePrint = [&runs](ReportDocumento &r) {
        ++runs;
        r.setPicture(QStringLiteral("p"), QImage());
    };
    // lay() runs the first layout and the direct call the second. Loading the template adds no
    // run, or the count would be 3.
    lay("section S\nend\n");
    report.Layout(lookup());
    EXPECT_EQ(runs, 2);
}

TEST_F(EnginePages, ThePdfHasItsPagesAndEmbeddedFontSubsetsWithExtractableText)
{
    table(QStringLiteral("T"), {QStringLiteral("Dichiarazione di conformità")});
    // Loaded directly and not with lay(), because PrintToPdf does the layout itself and returns
    // it. The one row gives a page for S, and the empty section Z adds the second.
    report.LoadFromText(kHead + "section S\n detail height=5 data=T range=all newpage\n"
                                "  text x=0 y=0 w=100 h=5 value=@T.Nome\n"
                                "  frame x=0 y=10 w=50 h=10 fill=238\n"
                                " end\nend\nsection Z\nend\n",
                        QStringLiteral("prova.rtm"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prova.pdf"));
    const LaidOutReport r = report.PrintToPdf(lookup(), path, QStringLiteral("Prova"));
    EXPECT_EQ(r.pages.size(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Count 2"));
    EXPECT_TRUE(pdf.contains("/FontFile2")); // embedded TrueType, the glyphs used only
    EXPECT_TRUE(pdf.contains("/ToUnicode")); // text can be extracted
    // The text is stored as two-byte characters with a zero high byte: 7 characters, 14 bytes. The
    // length must be passed, since QByteArray would otherwise stop at the first zero byte and
    // match anything.
    EXPECT_TRUE(pdf.contains(QByteArray("\0V\0X\0"
                                        "9\0D\0i\0c\0o",
                                        14))); // creator

    // The folders in this path do not exist in the fresh temporary directory, so the file cannot
    // be created. The failure has to reach the caller as an Error, not as a normal return without
    // a file.
    EXPECT_THROW(report.PrintToPdf(lookup(), dir.filePath(QStringLiteral("no/such/dir/x.pdf")),
                                   QStringLiteral("Prova")),
                 Error);
}

} // namespace
