/*
 * Drives the editor frame through its own widgets and checks what the outer pager, the nested
 * materials pager, the tool bar and the about window end up showing. Each test starts from the
 * fixture's frame, changes its state by typing into the cover, switching tabs or loading a
 * document, and reads back an index, a field or a visibility. Tab and tool bar texts are compared
 * with golden lists, while the rules for entering a page are checked by tab index.
 */
#include "FrameFixture.h"

#include "editor/AboutWindow.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "support/Golden.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>

using namespace vx9;

namespace {

using Pages = FrameFixture;

// Which two pages are hidden is held in the golden list alone: visibility enters the test only as
// the last part of each line, and the lines are built in tab order.
TEST_F(Pages, OuterPagerHasTheEightPagesInOrderWithTwoHidden)
{
    QTabWidget *pager = frame->AdvOfficePager1;
    ASSERT_EQ(pager->count(), 8);
    EXPECT_EQ(pager->tabPosition(), QTabWidget::South);
    // Each page as "object name | caption | shown or hidden", in
    // tests/editor/golden/Pagine.txt; then the materials tabs.
    QStringList pages;
    for (int i = 0; i < pager->count(); ++i)
        pages << QStringLiteral("%1 | %2 | %3")
                     .arg(pager->widget(i)->objectName(), pager->tabText(i),
                          pager->isTabVisible(i) ? QStringLiteral("visibile")
                                                 : QStringLiteral("nascosta"));
    // The materials page has a pager of its own; its tabs join the same list behind a fixed
    // prefix, so one golden file covers both levels.
    auto *materials = frame->PageTipologieDeiMateriali->AdvOfficePager2;
    for (int i = 0; i < materials->count(); ++i)
        pages << QStringLiteral("Tipologie dei materiali | %1").arg(materials->tabText(i));
    EXPECT_TRUE(
        vx9::testing::matchesGolden(QStringLiteral("editor"), QStringLiteral("Pagine"), pages));
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(materials->currentIndex(), 0);
}

// The window's pages are the document's pages: one tab for each, at its
// index, captioned as the check names it.
TEST_F(Pages, EveryPageOfTheDocumentIsTheTabAtItsIndex)
{
    QTabWidget *pager = frame->AdvOfficePager1;
    // The counts must agree before the loop, which runs to kNumeroPagine and would otherwise miss
    // extra tabs or ask for tabs that are not there.
    ASSERT_EQ(pager->count(), kNumeroPagine);
    for (int i = 0; i < kNumeroPagine; ++i)
        EXPECT_EQ(pager->tabText(i), titoloPagina(PaginaDocumento(i))) << i;
}

// One attempt to enter a page: the state set beforehand, the tab index tried and whether the pager
// should end up there. A refused attempt is expected to leave the pager on tab 0, where it starts.
struct EntryCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    int page;
    bool conformita; // cover box "Dichiarazione di conformità"
    bool reportPage; // the reports pager holds a page
    bool enters;
};

// FrameFixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class PageEntry : public FrameFixture, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(PageEntry, FollowsTheCoverAndTheReports)
{
    const EntryCase &c = GetParam();
    typeIntoCover("DichiarazioneDiConformita", c.conformita);
    // A bare widget is enough, since what counts for page 5 is that the reports pager is not
    // empty.
    if (c.reportPage)
        frame->PageRelazioni->AdvOfficePager3->addTab(new QWidget, QStringLiteral("A"));
    QTabWidget *pager = frame->AdvOfficePager1;
    pager->setCurrentIndex(c.page);
    EXPECT_EQ(pager->currentIndex(), c.enters ? c.page : 0);
    EXPECT_TRUE(dialogs.informations.isEmpty()) << "refused silently";
}

// Pages 1 and 5 are tried on both sides of their condition, and the rows keep the two conditions
// apart: page 5 is refused with the box ticked but no report, and entered with a report but the
// box clear. Pages 4, 6 and 7 open with neither.
INSTANTIATE_TEST_SUITE_P(Cases, PageEntry,
                         ::testing::Values(EntryCase{"ConformitaUnchecked", 1, false, false, false},
                                           EntryCase{"ConformitaChecked", 1, true, false, true},
                                           EntryCase{"ReportsEmpty", 5, true, false, false},
                                           EntryCase{"ReportsWithAPage", 5, false, true, true},
                                           EntryCase{"Materials", 4, false, false, true},
                                           EntryCase{"Certificates", 6, false, false, true},
                                           EntryCase{"Links", 7, false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Pages, ConformitaPageRefusedAfterTheBoxIsCleared)
{
    typeIntoCover("DichiarazioneDiConformita", true);
    // Starting from tab 4 instead of 0 shows that a refusal goes back to the page the user was on,
    // not to the first one.
    frame->AdvOfficePager1->setCurrentIndex(4);
    typeIntoCover("DichiarazioneDiConformita", false);
    frame->AdvOfficePager1->setCurrentIndex(1);
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), 4);
}

TEST_F(Pages, MaterialsTabWritesSemplificataOnlyWhenItDiffers)
{
    MemTable &materiale = frame->Dati->TMateriale;
    auto *pager = frame->PageTipologieDeiMateriali->AdvOfficePager2;
    // Called directly with the tab unchanged: tab 0 stands for false, which the field already
    // holds, so nothing may be written and the table stays unmodified.
    frame->AdvOfficePager2Change();
    EXPECT_FALSE(materiale.isModified()) << "Dettagliata shown, field already false";

    // From here the write follows from switching the tab itself: index 1 stores true, index 0
    // stores false again.
    pager->setCurrentIndex(1);
    EXPECT_TRUE(materiale.field(QStringLiteral("Semplificata")).asBoolean());
    pager->setCurrentIndex(0);
    EXPECT_FALSE(materiale.field(QStringLiteral("Semplificata")).asBoolean());
}

TEST_F(Pages, LoadedDocumentChoosesTheMaterialsTab)
{
    frame->PageTipologieDeiMateriali->AdvOfficePager2->setCurrentIndex(1);
    const QString file = path(QStringLiteral("semplificata.dcx"));
    frame->Salva(file, true);

    // A second frame is needed because its materials pager starts on tab 0; in the first one tab 1
    // is already current, so loading there would prove nothing.
    QWidget host;
    TFrameDico *other = createFrame(host);
    ASSERT_TRUE(other->Apri(file));
    EXPECT_EQ(other->PageTipologieDeiMateriali->AdvOfficePager2->currentIndex(), 1);
    // Moving the tab during the load must not count as an edit of the document just opened.
    EXPECT_FALSE(other->Modificato());
}

TEST_F(Pages, LoadedCoverFlagsShowCorrespondencePagesAndNeverHideThem)
{
    const QString perito =
        savedDocument(QStringLiteral("perito.dcx"), {"DichiarazioneDiRispondenzaPerito"});
    const QString ing = savedDocument(QStringLiteral("ing.dcx"), {"DichiarazioneDiRispondenzaIng"});
    const QString plain = savedDocument(QStringLiteral("plain.dcx"), {});

    // The three loads share one frame and their order matters. The second document lacks the first
    // one's flag and the third has neither, yet a page once shown stays visible after each later
    // load.
    ASSERT_TRUE(frame->Apri(perito));
    EXPECT_TRUE(frame->rispondenzaPeritoVisible());
    EXPECT_FALSE(frame->rispondenzaIngVisible());
    ASSERT_TRUE(frame->Apri(ing));
    EXPECT_TRUE(frame->rispondenzaPeritoVisible());
    EXPECT_TRUE(frame->rispondenzaIngVisible());
    ASSERT_TRUE(frame->Apri(plain));
    EXPECT_TRUE(frame->rispondenzaPeritoVisible());
    EXPECT_TRUE(frame->rispondenzaIngVisible());
}

TEST_F(Pages, ToolBarAndActions)
{
    const QAction *actions[] = {
        frame->FileApri,   frame->FileSalva,          frame->FileSalvaCome, frame->FileControlla,
        frame->FileStampa, frame->FileModificaStampa, frame->RecuperaDaVX9, frame->QuestionCirca};
    const QList<QAction *> onBar = frame->Principale->actions();
    // The sizes must match first, since the loop below indexes onBar by the length of actions.
    ASSERT_EQ(onBar.size(), std::size(actions));
    // The bar's title and each action on it as "caption | tool tip | status
    // tip", in tests/editor/golden/Barra_Principale.txt.
    QStringList shown{frame->Principale->windowTitle()};
    for (size_t i = 0; i < std::size(actions); ++i) {
        EXPECT_EQ(onBar[i], actions[i]) << i;
        shown << QStringLiteral("%1 | %2 | %3")
                     .arg(onBar[i]->text(), onBar[i]->toolTip(), onBar[i]->statusTip());
    }
    EXPECT_TRUE(vx9::testing::matchesGolden(QStringLiteral("editor"),
                                            QStringLiteral("Barra_Principale"), shown));
    EXPECT_EQ(frame->FileApri->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Hidden, yet still one of the eight actions counted on the bar above.
    EXPECT_FALSE(frame->FileModificaStampa->isVisible());
    // FileNuovo is not on the bar, so the golden list does not cover its caption.
    EXPECT_EQ(frame->FileNuovo->text(), QStringLiteral("&Nuovo"));
    EXPECT_FALSE(frame->FileNuovo->isEnabled());
}

TEST_F(Pages, CircaShowsTheAboutWindow)
{
    frame->QuestionCirca->trigger();
    // The lookup works only if trigger() returns with the window still open, so the about window
    // must not block its caller.
    auto *about = frame->findChild<AboutWindow *>();
    ASSERT_NE(about, nullptr);
    const QString text = about->findChild<QLabel *>(QStringLiteral("text"))->text();
    // Matched as a pattern, so that a new version number does not break the test.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Versione \\d+\\.\\d+"))));
    for (const QString &part :
         {QStringLiteral("VX9 Dico"), QStringLiteral("DM 22/01/2008 n. 37"), QStringLiteral("Qt"),
          QStringLiteral("LGPLv3"), QStringLiteral("pugixml (MIT)"),
          QStringLiteral("FreeXL (MPL 1.1/GPL/LGPL)"), QStringLiteral("qpdf (Apache 2.0)")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    about->close();
}

} // namespace
