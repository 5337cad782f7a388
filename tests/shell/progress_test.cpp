#include "shell/TFProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

Qt::CursorShape programCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST(Progress, WindowBeforeItIsShown)
{
    TFProgress p;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Progress..."));
    EXPECT_EQ(p.size(), QSize(355, 59));
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(p.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(p.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(p.AdvProgressBar1->width(), 338);
    EXPECT_FALSE(p.isVisible());
}

TEST(Progress, BusyPointerOnlyWhileShown)
{
    TFProgress p;
    p.Mostra(QStringLiteral("Salvataggio..."), QStringLiteral("Salvataggio del file a.dcx"), 9);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(programCursor(), Qt::WaitCursor);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Salvataggio..."));
    EXPECT_EQ(p.Label1->text(), QStringLiteral("Salvataggio del file a.dcx"));
    p.Nascondi();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Progress, FreedWhileShownGivesThePointerBack)
{
    {
        TFProgress p;
        p.Mostra(QStringLiteral("Caricamento..."), QString(), 9);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Progress, IncrementaAdvancesThePositionAndTheSegments)
{
    TFProgress p;
    p.Mostra(QStringLiteral("Caricamento..."), QStringLiteral("Apertura file a.dcx"), 9);
    EXPECT_EQ(p.AdvProgressBar1->minimum(), 0);
    EXPECT_EQ(p.AdvProgressBar1->maximum(), 9);
    EXPECT_EQ(p.AdvProgressBar1->value(), 0);
    EXPECT_EQ(p.AdvProgressBar1->litSegments(), 0);
    int lit = 0;
    for (int step = 1; step <= 8; ++step) {
        p.Incrementa(1);
        EXPECT_EQ(p.AdvProgressBar1->value(), step);
        EXPECT_GT(p.AdvProgressBar1->litSegments(), lit);
        lit = p.AdvProgressBar1->litSegments();
    }
    EXPECT_LT(lit, p.AdvProgressBar1->segmentCount()) << "8 of 9 steps: not at the end";
    p.Mostra(QStringLiteral("Caricamento..."), QString(), 9);
    EXPECT_EQ(p.AdvProgressBar1->value(), 0);
    p.Nascondi();
}

} // namespace
