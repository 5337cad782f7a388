#include "shell/TFProgress.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

Qt::CursorShape programCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter sees only events delivered after it is installed, so earlier paints are not
    // counted.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

TEST(Progress, WindowBeforeItIsShown)
{
    TFProgress p;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Progress..."));
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    // The window type is a group of bits, so it is masked out and compared whole; testing the Tool
    // bits alone would also accept other types that share them.
    EXPECT_EQ(p.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(p.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    // The bar spans the window, whole inside it.
    EXPECT_TRUE(p.rect().contains(p.AdvProgressBar1->geometry()));
    EXPECT_GT(p.AdvProgressBar1->width(), p.width() * 9 / 10);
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
    // Qt keeps override pointers on a stack. A null here means that hiding took off everything
    // that showing had put on.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Progress, FreedWhileShownGivesThePointerBack)
{
    {
        // The inner scope destroys the window while it is shown, so its destruction has to release
        // the pointer.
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
        // The lit segments must grow at every one of the 8 steps, so at least 8 are lit after
        // them; as the bar must not be full then, it needs 9 segments or more.
        EXPECT_GT(p.AdvProgressBar1->litSegments(), lit);
        lit = p.AdvProgressBar1->litSegments();
    }
    EXPECT_LT(lit, p.AdvProgressBar1->segmentCount()) << "8 of 9 steps: not at the end";
    // Showing again without hiding first starts a new count from 0.
    p.Mostra(QStringLiteral("Caricamento..."), QString(), 9);
    EXPECT_EQ(p.AdvProgressBar1->value(), 0);
    p.Nascondi();
}

TEST(Progress, PaintedBeforeTheWorkAndAtEachStepWithoutTheEventLoop)
{
    // A window whose area a closed dialog left to repaint.
    QWidget under;
    under.resize(400, 200);
    under.show();
    QApplication::processEvents();
    PaintCounter underPaints(&under);
    // update() only queues a paint. The first paints were handled before the counter was
    // installed, so a count above zero comes from this request, carried out inside Mostra.
    under.update();

    TFProgress p;
    PaintCounter barPaints(p.AdvProgressBar1);
    p.Mostra(QStringLiteral("Salvataggio..."), QStringLiteral("Salvataggio del file a.dcx"), 9);
    // No event loop has run in the test: the work starts now.
    ASSERT_TRUE(p.windowHandle() && p.windowHandle()->isExposed());
    EXPECT_GE(barPaints.count, 1);
    EXPECT_GE(underPaints.count, 1);
    for (int step = 1; step <= 3; ++step) {
        // The count is taken anew for each step, so a paint left over from an earlier step cannot
        // satisfy the check.
        const int before = barPaints.count;
        p.Incrementa(1);
        EXPECT_GT(barPaints.count, before) << "step " << step;
    }
    p.Nascondi();
}

// A message that does not fit its line widens the window, as far as the
// screen lets it; whole, and centred on the screen.
TEST(Progress, AMessageLongerThanTheLineIsShownWhole)
{
    const QString messages[] = {
        QStringLiteral("Salvataggio del file /tmp/cartella/a.dcx"),
        QStringLiteral("Salvataggio del file /home/mario/cartella/Bianchi.DCX"),
        QStringLiteral("Apertura file /home/installatore/Documenti/Clienti/2026/Rossi.DCX"),
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TFProgress p;
    for (const QString &message : messages) {
        p.Mostra(QStringLiteral("Salvataggio..."), message, 9);
        EXPECT_EQ(p.Label1->text(), message);
        EXPECT_TRUE(p.Label1->toolTip().isEmpty());
        EXPECT_GE(p.Label1->width(), p.Label1->fontMetrics().horizontalAdvance(message))
            << message.toStdString();
        EXPECT_TRUE(p.rect().contains(p.Label1->geometry()));
        EXPECT_TRUE(p.rect().contains(p.AdvProgressBar1->geometry()));
        EXPECT_GT(p.AdvProgressBar1->width(), p.width() * 9 / 10);
        EXPECT_GE(p.width(), 355);
        EXPECT_TRUE(screen.contains(p.frameGeometry())) << message.toStdString();
    }
    p.Nascondi();
}

TEST(Progress, ALongFileNameIsShortenedInTheMiddle)
{
    TFProgress p;
    // Longer than any screen.
    const QString path = QStringLiteral("/home/installatore/Documenti/Clienti/2026/Condominio "
                                        "Via dei Gelsi 12/") +
                         QString(20, u'/').replace(u'/', QStringLiteral("Cartella dei lavori/")) +
                         QStringLiteral("Bianchi.DCX");
    p.Mostra(QStringLiteral("Caricamento..."), QStringLiteral("Apertura file ") + path, 9);
    const QString shown = p.Label1->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Apertura file "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/Bianchi.DCX"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(p.Label1->fontMetrics().horizontalAdvance(shown), p.Label1->width());
    EXPECT_EQ(p.Label1->toolTip(), QStringLiteral("Apertura file ") + path);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(p.frameGeometry()));

    p.Mostra(QStringLiteral("Caricamento..."), QStringLiteral("Apertura file a.dcx"), 9);
    EXPECT_EQ(p.Label1->text(), QStringLiteral("Apertura file a.dcx"));
    EXPECT_TRUE(p.Label1->toolTip().isEmpty());
    p.Nascondi();
}

// A box that opens while the window is up (a section that cannot be read,
// a document that is no document) is not covered: the window goes out of
// the way while the box is open, and comes back when the work goes on.
TEST(Progress, ABoxIsNeverCovered)
{
    // A modal window within which the work runs ("Documenti recuperati").
    QDialog within;
    within.setWindowModality(Qt::ApplicationModal);
    within.show();
    TFProgress p;
    p.Mostra(QStringLiteral("Caricamento..."), QStringLiteral("Apertura file a.dcx"), 9);
    QWidget window; // not a box: the window stays
    window.show();
    EXPECT_TRUE(p.isVisible());

    QMessageBox box(QMessageBox::Information, QStringLiteral("VX9 Dico"),
                    QStringLiteral("Formato documento non valido."));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    EXPECT_FALSE(p.isVisible());
    p.Incrementa(1); // the box is still open
    EXPECT_FALSE(p.isVisible());
    box.hide();
    p.Incrementa(1);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.AdvProgressBar1->value(), 2);
    p.Nascondi();

    // Once hidden, the window minds no box.
    box.show();
    box.hide();
    EXPECT_FALSE(p.isVisible());
}

} // namespace
