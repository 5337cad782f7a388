// Painting laid-out pages: the same drawing at every resolution, texts cut
// at their box, justified lines reaching the right edge, and the fonts.

#include "EngineFixture.h"
#include "report/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

using namespace vx9;
using namespace vx9::report;
using namespace vx9::report::testing;

namespace {

using EnginePaint = EngineFixture;

// The dark pixels' horizontal extent inside a band of the page, in millimetres.
struct Ink
{
    double left = 1e9, right = -1;
    int count = 0;
};

Ink inkIn(const QImage &image, double dpi, const QRectF &mm)
{
    const double dpm = dpi / 25.4;
    Ink ink;
    for (int y = int(mm.top() * dpm); y < int(mm.bottom() * dpm); ++y)
        for (int x = int(mm.left() * dpm); x < int(mm.right() * dpm); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.count;
                ink.left = qMin(ink.left, x / dpm);
                ink.right = qMax(ink.right, (x + 1) / dpm);
            }
    return ink;
}

TEST_F(EnginePaint, FramesAndTextsLandOnTheSameMillimetresAtEveryResolution)
{
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("x")});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(words(40));
    t.post();
    const LaidOutReport r = lay("section S\n detail height=100\n"
                                "  frame x=10 y=10 w=50 h=10 fill=0 color=none\n"
                                "  text x=10 y=30 w=30 h=6 size=14 value=@T.Testo\n"
                                "  text x=10 y=50 w=120 h=40 size=10 wrap align=justify-all "
                                "value=@T.Testo\n"
                                " end\nend\n");
    ASSERT_EQ(r.pages.size(), 1);
    for (const double dpi : {100.0, 300.0}) {
        const QImage page = RenderPage(r.pages[0], dpi);
        EXPECT_EQ(page.size(), QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi)));
        // The bar: page margin 10 + 10 mm.
        const Ink bar = inkIn(page, dpi, QRectF(15, 15, 60, 20));
        EXPECT_NEAR(bar.left, 20, 0.3) << dpi;
        EXPECT_NEAR(bar.right, 70, 0.3) << dpi;
        // A text that does not wrap stops at its box's right edge.
        const Ink cut = inkIn(page, dpi, QRectF(15, 40, 150, 8));
        EXPECT_GT(cut.count, 0);
        EXPECT_LE(cut.right, 50 + 0.3) << dpi;
        // Justified lines reach the right edge of their box.
        const QVector<DrawItem> lines = fromSource(r.pages[0], QStringLiteral("@T.Testo"));
        ASSERT_GT(lines.size(), 2);
        const DrawItem &line = lines[1];
        ASSERT_TRUE(line.justify);
        const Ink justified = inkIn(page, dpi, line.rect.adjusted(-5, 0, 5, 0));
        EXPECT_NEAR(justified.left, line.rect.left(), 0.5) << dpi;
        EXPECT_NEAR(justified.right, line.rect.right(), 0.5) << dpi;
    }
}

TEST(EngineFonts, TemplateFamiliesResolveToInstalledFonts)
{
    const QStringList installed = QFontDatabase::families();
    for (const char *family : {"Verdana", "Arial"}) {
        const QString resolved = resolveFamily(QString::fromLatin1(family));
        EXPECT_TRUE(installed.contains(resolved)) << family << " -> " << resolved.toStdString();
        const QFont font = layoutFont(QString::fromLatin1(family), 8);
        EXPECT_EQ(QFontInfo(font).family(), resolved);
        // 8 points at the layout resolution.
        EXPECT_EQ(font.pixelSize(), qRound(8 * kLayoutDpi / 72));
    }
}

} // namespace
