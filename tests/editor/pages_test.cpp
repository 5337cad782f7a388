#include "FrameFixture.h"

#include "editor/AboutWindow.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>

using namespace vx9;

namespace {

using Pages = FrameFixture;

TEST_F(Pages, OuterPagerHasTheEightPagesInOrderWithTwoHidden)
{
    const QStringList names{"PageFrontespizio",
                            "PageDichiarazioneDiConformita",
                            "PageDichiarazioneDiRispondenzaPerito",
                            "pageDichiarazioneDiRispondenzaIng",
                            "PageTipologieDeiMateriali",
                            "PageRelazioni",
                            "PageCertificato",
                            "Pagelink"};
    const QStringList captions{QStringLiteral("Frontespizio"),
                               QStringLiteral("Dichiarazione di conformità"),
                               QStringLiteral("Dichiarazione di rispondenza professionista"),
                               QStringLiteral("Dichiarazione di rispondenza"),
                               QStringLiteral("Tipologie dei materiali"),
                               QStringLiteral("Relazioni tecniche verifiche e manutenzione"),
                               QStringLiteral("Certificato conformità quadro"),
                               QStringLiteral("Link esterni")};
    QTabWidget *pager = frame->AdvOfficePager1;
    ASSERT_EQ(pager->count(), 8);
    EXPECT_EQ(pager->tabPosition(), QTabWidget::South);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pager->widget(i)->objectName(), names[i]);
        EXPECT_EQ(pager->tabText(i), captions[i]);
        EXPECT_EQ(pager->isTabVisible(i), i != 2 && i != 3) << i;
    }
    EXPECT_EQ(pager->currentIndex(), 0);
    auto *materials = frame->PageTipologieDeiMateriali->AdvOfficePager2;
    EXPECT_EQ(materials->tabText(0), QStringLiteral("Dettagliata"));
    EXPECT_EQ(materials->tabText(1), QStringLiteral("Semplificata"));
    EXPECT_EQ(materials->currentIndex(), 0);
}

// The window's pages are the document's pages: one tab for each, at its
// index, captioned as the check names it.
TEST_F(Pages, EveryPageOfTheDocumentIsTheTabAtItsIndex)
{
    QTabWidget *pager = frame->AdvOfficePager1;
    ASSERT_EQ(pager->count(), kNumeroPagine);
    for (int i = 0; i < kNumeroPagine; ++i)
        EXPECT_EQ(pager->tabText(i), titoloPagina(PaginaDocumento(i))) << i;
}

struct EntryCase
{
    const char *name;
    int page;
    bool conformita; // cover box "Dichiarazione di conformità"
    bool reportPage; // the reports pager holds a page
    bool enters;
};

class PageEntry : public FrameFixture, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(PageEntry, FollowsTheCoverAndTheReports)
{
    const EntryCase &c = GetParam();
    typeIntoCover("DichiarazioneDiConformita", c.conformita);
    if (c.reportPage)
        frame->PageRelazioni->AdvOfficePager3->addTab(new QWidget, QStringLiteral("A"));
    QTabWidget *pager = frame->AdvOfficePager1;
    pager->setCurrentIndex(c.page);
    EXPECT_EQ(pager->currentIndex(), c.enters ? c.page : 0);
    EXPECT_TRUE(dialogs.informations.isEmpty()) << "refused silently";
}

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
    frame->AdvOfficePager1->setCurrentIndex(4);
    typeIntoCover("DichiarazioneDiConformita", false);
    frame->AdvOfficePager1->setCurrentIndex(1);
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), 4);
}

TEST_F(Pages, MaterialsTabWritesSemplificataOnlyWhenItDiffers)
{
    MemTable &materiale = frame->Dati->TMateriale;
    auto *pager = frame->PageTipologieDeiMateriali->AdvOfficePager2;
    frame->AdvOfficePager2Change();
    EXPECT_FALSE(materiale.isModified()) << "Dettagliata shown, field already false";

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

    QWidget host;
    TFrameDico *other = createFrame(host);
    ASSERT_TRUE(other->Apri(file));
    EXPECT_EQ(other->PageTipologieDeiMateriali->AdvOfficePager2->currentIndex(), 1);
    EXPECT_FALSE(other->Modificato());
}

TEST_F(Pages, LoadedCoverFlagsShowCorrespondencePagesAndNeverHideThem)
{
    const QString perito =
        savedDocument(QStringLiteral("perito.dcx"), {"DichiarazioneDiRispondenzaPerito"});
    const QString ing = savedDocument(QStringLiteral("ing.dcx"), {"DichiarazioneDiRispondenzaIng"});
    const QString plain = savedDocument(QStringLiteral("plain.dcx"), {});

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
    struct Item
    {
        QAction *action;
        QString caption, toolTip, statusTip;
    };
    const Item items[] = {
        {frame->FileApri, "&Apri...", "Apri", "Apri un documento"},
        {frame->FileSalva, "&Salva", "Salva", "Salva il documento"},
        {frame->FileSalvaCome, "Salva come", "Salva come", "Salva il documento"},
        {frame->FileControlla, "&Controlla", "Controlla",
         "Controlla che il documento sia completo"},
        {frame->FileStampa, "S&tampa", "Stampa", "Stampa il documento"},
        {frame->FileModificaStampa, "Modifica layout stampa", "Stampa",
         "Modifica il layout di stampa"},
        {frame->RecuperaDaVX9, "Recupera da VX9", {}, {}},
        {frame->QuestionCirca, "Circa...", {}, {}},
    };
    const QList<QAction *> onBar = frame->Principale->actions();
    EXPECT_EQ(frame->Principale->windowTitle(), QStringLiteral("Principale floating"));
    ASSERT_EQ(onBar.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(onBar[i], items[i].action) << i;
        EXPECT_EQ(items[i].action->text(), items[i].caption);
        if (!items[i].toolTip.isEmpty()) {
            EXPECT_EQ(items[i].action->toolTip(), items[i].toolTip);
            EXPECT_EQ(items[i].action->statusTip(), items[i].statusTip);
        }
    }
    EXPECT_EQ(frame->FileApri->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_FALSE(frame->FileModificaStampa->isVisible());
    EXPECT_EQ(frame->FileNuovo->text(), QStringLiteral("&Nuovo"));
    EXPECT_FALSE(frame->FileNuovo->isEnabled());
}

TEST_F(Pages, CircaShowsTheAboutWindow)
{
    frame->QuestionCirca->trigger();
    auto *about = frame->findChild<AboutWindow *>();
    ASSERT_NE(about, nullptr);
    const QString text = about->findChild<QLabel *>(QStringLiteral("text"))->text();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Versione \\d+\\.\\d+"))));
    for (const QString &part :
         {QStringLiteral("VX9 Dico"), QStringLiteral("DM 22/01/2008 n. 37"), QStringLiteral("Qt"),
          QStringLiteral("LGPLv3"), QStringLiteral("pugixml (MIT)"),
          QStringLiteral("FreeXL (MPL 1.1/GPL/LGPL)"), QStringLiteral("qpdf (Apache 2.0)")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    about->close();
}

} // namespace
