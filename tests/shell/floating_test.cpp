/*
 * Checks a document tab pulled out of the main window into a window of its own: where it lands,
 * what its title says, how it closes and how it goes back. The fixture helper prepares a second,
 * modified document and undocks it; a test then acts through the returned window or the main one
 * and looks at the dialogs, the tab set and the saved file. Dialog answers are queued before the
 * action that asks for them. Floating windows end by deferred deletion, which the tests run by
 * hand.
 */
#include "MainFixture.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/TFrameRelazione.h"
#include "shell/TFloatingDichiarazione.h"
#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataNavigator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTabWidget>

using namespace vx9;
using Button = Dialogs::Button;

namespace {

class Floating : public MainFixture
{
protected:
    // Drags the second tab out, named and modified.
    TFloatingDichiarazione *undockModified()
    {
        // The new document becomes tab 1. Its page is remembered before the undocking, since
        // afterwards the main window has no tab 1; comparing this pointer later shows that the
        // same page moved and was not rebuilt.
        addDocument();
        frame(1)->setNomeFile(path(QStringLiteral("fuori.dcx")));
        modify(frame(1));
        floatingPage = tabs()->widget(1);
        return window->DichiarazioniTabUnDock(1, QPoint(40, 40));
    }

    QWidget *floatingPage = nullptr;
};

TEST_F(Floating, DraggedOutTabTakesItsCaptionAlong)
{
    TFloatingDichiarazione *w = undockModified();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(w->page(), floatingPage);
    EXPECT_EQ(w->windowTitle(), path(QStringLiteral("fuori.dcx")));
    EXPECT_EQ(TFMainDico::FindFrame(w->pager(), 0)->NomeFile(), path(QStringLiteral("fuori.dcx")));

    // A rename after the undocking has to reach the floating window's title.
    TFMainDico::FindFrame(w->pager(), 0)->setNomeFile(path(QStringLiteral("nuovo.dcx")));
    EXPECT_EQ(w->windowTitle(), path(QStringLiteral("nuovo.dcx")));
    EXPECT_EQ(window->floatingWindows(), QList<TFloatingDichiarazione *>{w});
}

TEST(FloatingPlace, TheWholeWindowLiesOnTheScreen)
{
    // With these margins the inner area may use x from 4 to 1276 and y from 30 to 796, at most
    // 1272 by 766. A 640 by 480 window dropped at 1200,700 therefore moves to 1276 - 640 = 636 and
    // 796 - 480 = 316. A width of 2000 becomes 1272, which leaves x = 4 as the one possible place.
    const QRect screen(0, 0, 1280, 800);
    const QMargins frame(4, 30, 4, 4);
    struct Case
    {
        QRect wanted, placed;
    } cases[] = {
        {{100, 100, 640, 480}, {100, 100, 640, 480}},  // fits: as asked
        {{1200, 700, 640, 480}, {636, 316, 640, 480}}, // dropped near the corner
        {{-300, -50, 640, 480}, {4, 30, 640, 480}},    // dropped past the top left
        {{10, 10, 2000, 1000}, {4, 30, 1272, 766}},    // larger than the screen
        {{1500, 900, 2000, 400}, {4, 396, 1272, 400}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFloatingDichiarazione::placedOnScreen(c.wanted, frame, screen), c.placed)
            << c.wanted.x() << "," << c.wanted.y();
    // A second screen to the right keeps its own offsets.
    EXPECT_EQ(
        TFloatingDichiarazione::placedOnScreen({2500, 10, 640, 480}, frame, {1280, 0, 1920, 1080}),
        QRect(2500, 30, 640, 480));
}

TEST_F(Floating, ATabDroppedAtTheScreensEdgeOpensWhole)
{
    addDocument();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Twenty pixels from the bottom right corner there is no room for the window, so it has to be
    // moved, and with its frame, not just its inner area.
    TFloatingDichiarazione *w =
        window->DichiarazioniTabUnDock(1, screen.bottomRight() - QPoint(20, 20));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(screen.contains(w->frameGeometry()))
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
    // Being moved must not shrink it: 640 is kept unless the screen is narrower than 648, 8 pixels
    // being allowed for the side borders.
    EXPECT_GE(w->width(), std::min(640, screen.width() - 8));
}

TEST_F(Floating, ClosingTheWindowAsksLikeATab)
{
    TFloatingDichiarazione *w = undockModified();
    QPointer<TFloatingDichiarazione> alive(w);

    dialogs.answerConfirm(Button::No);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(dialogs.confirmTexts(), QStringList{kModificato});
    // Deferred deletions wait for an event loop, which the test does not run; sending them here
    // makes the guarded pointer show whether the window was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(window->floatingWindows().isEmpty());
}

TEST_F(Floating, YesWithAFailedSaveKeepsTheWindow)
{
    TFloatingDichiarazione *w = undockModified();
    frame(0); // the main tab is untouched
    // The test makes no folder "manca", so the save that Yes asks for fails. The close is then
    // refused and the page stays, with the unsaved work still in it.
    TFMainDico::FindFrame(w->pager(), 0)->setNomeFile(path(QStringLiteral("manca/x.dcx")));
    dialogs.answerConfirm(Button::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w->page(), floatingPage);
}

TEST_F(Floating, ExitAsksAboutFloatingDocumentsToo)
{
    TFloatingDichiarazione *w = undockModified();
    QPointer<TFloatingDichiarazione> alive(w);
    dialogs.answerConfirm(Button::Yes); // exit
    dialogs.answerConfirm(Button::Yes); // save the floating one
    // Starts as false, so that true can come only from the query.
    bool canClose = false;
    window->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(dialogs.confirmTexts(), QStringList({kUscire, kModificato}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("fuori.dcx"))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Floating, DockedBackIntoTheTabSet)
{
    TFloatingDichiarazione *w = undockModified();
    QPointer<TFloatingDichiarazione> alive(w);
    // The signal carries the page's address as a number, by which the main window finds the
    // floating window that holds it.
    Q_EMIT tabs()->dockRequested(quintptr(floatingPage));
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->widget(1), floatingPage);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(frame(1)->Modificato()) << "the document moves as it is";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(dialogs.questions.isEmpty());

    Q_EMIT tabs()->dockRequested(quintptr(0x1234));
    EXPECT_EQ(tabs()->count(), 2) << "an unknown page is ignored";
}

} // namespace

// Text typed into a report card of a floating window, which is then closed
// at once: the window asks, as for any change, and the file has the text.
TEST_F(Floating, ClosingRightAfterTypingInACardAsksAndSavesIt)
{
    addDocument();
    frame(1)->setNomeFile(path(QStringLiteral("fuori.dcx")));
    TFloatingDichiarazione *w = window->DichiarazioniTabUnDock(1, QPoint(40, 40));
    ASSERT_NE(w, nullptr);
    TFrameDico *f = TFMainDico::FindFrame(w->pager(), 0);
    // The click is itself a change to the document, which is why the modified flag is cleared
    // after it and before the typing.
    for (DataCheckBox *b : f->PageFrontespizio->documentiAllegati())
        if (b->property("tag").toInt() == 1)
            b->click();
    f->setModificato(false); // only the typing below is a change
    TFrameRelazione *report = f->TrovaFrameRelazione(f->PageRelazioni->AdvOfficePager3, 0);
    // A record has to exist before card 0 can give an editor for its text row.
    report->navigator->trigger(DataNavigator::Insert);
    QWidget *testo = report->cxGrid1DBCardView1->editor(0, TFrameRelazione::RowTesto);
    // The keys go straight to the editor, so no focus is needed. Nothing posts the text
    // afterwards: closing the window has to collect it first, or neither the question nor the file
    // would know of it.
    for (QChar c : QStringLiteral("Riga scritta")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(testo, &press);
    }

    dialogs.answerConfirm(Button::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(dialogs.confirmTexts(), QStringList{kModificato});

    // The file is read into a separate data set, so the check sees what reached the disk and not
    // what the closed document held in memory.
    CollectingDialogs quiet;
    NullProgress progress;
    TDati saved(&quiet, programDir.path());
    DocumentFile file(saved, quiet, progress);
    ASSERT_TRUE(file.Apri(path(QStringLiteral("fuori.dcx"))));
    ASSERT_EQ(saved.TRelazione.recordCount(), 1);
    EXPECT_EQ(saved.TRelazione.recordAt(0).asString(QStringLiteral("Testo")),
              QStringLiteral("Riga scritta"));
}
