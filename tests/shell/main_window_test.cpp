/*
 * Checks the main window as a user meets it: its size on opening, the row of document tabs with
 * its buttons, the captions and the looks. The fixture gives a shown window with one untitled
 * document and dialogs that record their questions. Buttons, actions and signals are triggered
 * directly and the result is read from the tab widget. Layout, palette and focus changes may
 * arrive as events, so processEvents() has to run before they are measured.
 */
#include "MainFixture.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "shell/Stili.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace vx9;

namespace {

using MainWindow = MainFixture;

TEST_F(MainWindow, OpensWithOneUntitledDocument)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VX9_Dico"));
    // The usual size, within the screen (the test's screen is small), once
    // the first document is shown.
    QApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    // 580 is the usual height, cut to the screen: 768 available pixels give 580, 500 give 500.
    EXPECT_EQ(window->height(), std::min(580, screen.height()));
    EXPECT_LE(window->width(), screen.width());
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width();
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Senza Nome"));
    TFrameDico *f = frame(0);
    // Asserted, not just expected, because the lines below use the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), QStringLiteral("Frame"));
    EXPECT_EQ(f->NomeFile(), QStringLiteral("Senza Nome"));
    EXPECT_FALSE(f->Modificato());
    EXPECT_EQ(f->AdvOfficePager1->currentIndex(), 0);
    EXPECT_EQ(f->PageTipologieDeiMateriali->AdvOfficePager2->currentIndex(), 0);
    EXPECT_FALSE(window->IsWindows7);
}

// The window opens wide enough to show every page tab of a document without
// scrolling ("Link esterni" the last), as far as the screen allows.
TEST_F(MainWindow, OpensWideEnoughForEveryPageTab)
{
    QTabBar *pages = frame(0)->AdvOfficePager1->tabBar();
    // Tabs hidden on purpose are skipped. QRect::right() is the last pixel inside, so in a bar 600
    // wide a tab ending at 599 is whole and one ending at 600 is cut.
    auto allShown = [pages] {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i) && pages->tabRect(i).right() >= pages->width())
                return false;
        return true;
    };
    // Two screens with room for the tabs and one without. The second does not begin at 0,0, so the
    // window must also be placed by the screen's corner and not only sized by it.
    const QRect screens[] = {QRect(0, 0, 2560, 1400), QRect(100, 50, 1600, 900),
                             QRect(0, 0, 700, 500)};
    for (const QRect &screen : screens) {
        SCOPED_TRACE(screen.width());
        // Narrow enough for the tabs to scroll.
        window->resize(600, 580);
        QApplication::processEvents();
        // Makes sure the tabs do not fit beforehand; otherwise the check after apriAllaMisura
        // would prove nothing.
        ASSERT_FALSE(allShown());
        // The area is passed in, so sizes other than the test's real screen can be tried.
        window->apriAllaMisura(screen);
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        EXPECT_LE(window->height(), 580);
        if (screen.width() >= 1600) {
            EXPECT_TRUE(allShown());
            EXPECT_EQ(pages->tabText(pages->count() - 1), QStringLiteral("Link esterni"));
            // A cover that ticks both declarations of correspondence adds
            // their pages: the tabs still all show.
            frame(0)->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaPerito), true);
            frame(0)->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaIng), true);
            QApplication::processEvents();
            EXPECT_TRUE(allShown());
            // Hidden again, so the next screen starts from the usual set of pages.
            frame(0)->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaPerito),
                                                     false);
            frame(0)->AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaIng), false);
        } else {
            // Too narrow for all the tabs: the window, frame included, takes the full width, here
            // 700, and the tab bar scrolls.
            EXPECT_EQ(window->frameGeometry().width(), screen.width());
        }
    }
}

// Pairs each button with its tooltip, compared letter by letter; "Next" is the one in English.
TEST_F(MainWindow, ButtonsOfTheTabRow)
{
    const std::pair<QToolButton *, const char *> buttons[] = {
        {tabs()->insertButton(), "Nuova dichiarazione"},
        {tabs()->listButton(), "Lista dichiarazioni"},
        {tabs()->closedListButton(), "Chiudi dichiarazioni"},
        {tabs()->firstButton(), "Prima"},
        {tabs()->lastButton(), "Ultima"},
        {tabs()->previousButton(), "Precedente"},
        {tabs()->nextButton(), "Next"},
        {tabs()->closeButton(), "Chiudi"},
    };
    for (const auto &[button, hint] : buttons) {
        ASSERT_NE(button, nullptr) << hint;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
        EXPECT_TRUE(button->isVisible()) << hint;
    }
    EXPECT_TRUE(tabs()->tabsClosable());
}

TEST_F(MainWindow, InsertListAndMoveBetweenTabs)
{
    // The insert button and addDocument each add one to the fixture's document, and the newest tab
    // becomes the current one.
    tabs()->insertButton()->click();
    addDocument();
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    frame(1)->setNomeFile(path(QStringLiteral("b.dcx")));

    // Fills the menu from the tabs as they are now, so it comes after the rename; entry 1 then
    // carries the new path and leads to tab 1.
    tabs()->fillPageList();
    const QList<QAction *> entries = tabs()->ListDico()->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1]->text(), path(QStringLiteral("b.dcx")));
    entries[1]->trigger();
    EXPECT_EQ(tabs()->currentIndex(), 1);

    // The moves run in order from tab 1 and do not wrap round: first goes to 0, previous stays at
    // 0, last goes to 2, next stays at 2, previous goes to 1.
    const std::pair<QToolButton *, int> moves[] = {{tabs()->firstButton(), 0},
                                                   {tabs()->previousButton(), 0},
                                                   {tabs()->lastButton(), 2},
                                                   {tabs()->nextButton(), 2},
                                                   {tabs()->previousButton(), 1}};
    for (const auto &[button, expected] : moves) {
        button->click();
        EXPECT_EQ(tabs()->currentIndex(), expected) << button->toolTip().toStdString();
    }
}

TEST_F(MainWindow, ClosingAnUnchangedDocumentAsksNothing)
{
    addDocument();
    tabs()->closeButton()->click();
    EXPECT_EQ(tabs()->count(), 1);
    // The signal a tab's own close button sends, with the tab's index; the button clicked above
    // closes the current tab instead.
    Q_EMIT tabs()->tabCloseRequested(0);
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(MainWindow, TabCaptionIsTheWholePathWrapped)
{
    const QString longPath =
        path(QStringLiteral("Clienti/Condominio Via Giuseppe Garibaldi 128/Impianto "
                            "elettrico parti comuni/dichiarazione definitiva.dcx"));
    frame(0)->setNomeFile(longPath);
    const QString shown = tabs()->tabText(0);
    // The path is too long for one line, so at least one break is expected; the tooltip keeps it
    // without breaks.
    EXPECT_GT(shown.count(u'\n'), 0);
    EXPECT_EQ(QString(shown).remove(u'\n'), longPath);
    EXPECT_EQ(tabs()->tabToolTip(0), longPath);

    const QTabBar *bar = tabs()->tabBar();
    // Lines are one more than breaks: a caption with two breaks needs three line heights.
    EXPECT_GE(bar->tabRect(0).height(),
              int(shown.count(u'\n') + 1) * bar->fontMetrics().lineSpacing())
        << "every line of the caption has room";
}

TEST_F(MainWindow, SavingShowsTheNewPathInTheTab)
{
    modify(frame(0));
    const QString file = path(QStringLiteral("x&y.dcx"));
    // The document is untitled, so saving asks for a file name and this answer must be ready
    // before the action is triggered.
    dialogs.answerSaveFile(file);
    frame(0)->FileSalva->trigger();
    EXPECT_EQ(frame(0)->NomeFile(), file);
    // QTabBar takes a single & as the mark of a shortcut letter and would not show it. The caption
    // therefore holds "x&&y.dcx", while NomeFile() keeps the real name with one &.
    EXPECT_EQ(QString(tabs()->tabText(0)).remove(u'\n'), QString(file).replace(u'&', "&&"));
}

TEST_F(MainWindow, StartsInOffice2010BlueAndTakesEveryLook)
{
    EXPECT_EQ(window->StilePredefinito, QStringLiteral("Office2010Blue"));
    EXPECT_EQ(window->stileAttuale(), QStringLiteral("Office2010Blue"));
    const QPalette standard = QApplication::style()->standardPalette();
    ASSERT_EQ(nomiStili().size(), 9);
    // A set keeps equal colours once, so nine entries at the end mean that no two looks share a
    // window colour.
    QSet<QRgb> windowColours;
    for (const QString &stile : nomiStili()) {
        window->CambiaStile(stile);
        QCoreApplication::processEvents(); // the application's palette arrives as an event
        windowColours << window->palette().color(QPalette::Window).rgb();
        EXPECT_FALSE(tabs()->tabBar()->styleSheet().isEmpty()) << stile.toStdString();
    }
    EXPECT_EQ(windowColours.size(), 9) << "each look is its own";
    // Differs from the real name only in case, so it counts as unknown: the palette returns to the
    // style's standard one and the tab bar loses the style sheet that every listed look gives it.
    window->CambiaStile(QStringLiteral("office2010blue"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->palette().color(QPalette::Window), standard.color(QPalette::Window))
        << "names compare exactly; others give the default look";
    EXPECT_TRUE(tabs()->tabBar()->styleSheet().isEmpty());
    EXPECT_EQ(frame(0)->AdvOfficePager1->palette().color(QPalette::Window),
              standard.color(QPalette::Window))
        << "the frame's pages keep their own look";
}

} // namespace
// Closing the last tab leaves the tab row with its buttons and a word on
// what to do; a new document comes from the insert button and from Ctrl+N.
TEST_F(MainWindow, WithoutTabsTheRowStaysAndANewOneCanBeAdded)
{
    // Qt has a focus widget only while one of the application's windows is active, and the check
    // on the insert button's focus depends on it.
    QApplication::setActiveWindow(window.get());
    Q_EMIT tabs()->tabCloseRequested(0);
    ASSERT_EQ(tabs()->count(), 0);
    QApplication::processEvents();
    QToolButton *insert = tabs()->insertButton();
    EXPECT_TRUE(insert->isVisible());
    EXPECT_GT(insert->height(), 10);
    // A button can be visible and still lie outside the window; its centre is mapped to the
    // window's coordinates to rule that out.
    EXPECT_TRUE(window->rect().contains(insert->mapTo(window.get(), insert->rect().center())));
    EXPECT_EQ(QApplication::focusWidget(), insert) << "the keyboard is on the insert button";

    // Space presses a focused button, so a document can be added with the keyboard alone.
    QTest::keyClick(insert, Qt::Key_Space);
    EXPECT_EQ(tabs()->count(), 1);

    Q_EMIT tabs()->tabCloseRequested(0);
    ASSERT_EQ(tabs()->count(), 0);
    // Sent to the window and not to the button, so that the shortcut is what adds the document.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(tabs()->count(), 1);
    // The new tab must hold a real document frame, not just raise the count.
    EXPECT_NE(frame(0), nullptr);
    EXPECT_TRUE(dialogs.questions.isEmpty());
}
