#include "PageInput.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace vx9;
using namespace page_input;

namespace {

class MaterialiPage : public FrameFixture
{
protected:
    TPageTipologieDeiMateriali *page() const { return frame->PageTipologieDeiMateriali; }
    MemTable &articoli() { return frame->Dati->TArticoliNota; }
    MemTable &materiale() { return frame->Dati->TMateriale; }
    bool flag(const char *name) { return materiale().field(QString::fromLatin1(name)).asBoolean(); }
    // Shown on the page (the page itself is never shown in these tests).
    static bool shown(const QWidget *w) { return !w->isHidden(); }

    // The page on screen, active, as the user works on it; its "+" button.
    QToolButton *showPageWithAggiungi()
    {
        QWidget *host = FrameFixture::page.get();
        host->show();
        QApplication::setActiveWindow(host);
        frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::TipologieDeiMateriali));
        for (QToolButton *b : page()->NavigatorArticoli->findChildren<QToolButton *>())
            if (b->defaultAction() == page()->NavigatorArticoli->action(DataNavigator::Insert))
                return b;
        ADD_FAILURE() << "no \"+\" button";
        return nullptr;
    }
};

// For column 0 the grid writes "v0" into the table, then the table writes "t0" and the grid must
// show it; the values differ so that a stale one is noticed.
TEST_F(MaterialiPage, GridBindsTheSevenColumnsAndPostsEachChange)
{
    const QStringList fields{"Descrizione", "Marca", "Modello", "Marchio1",
                             "Marchio2",    "Norme", "Altri"};
    const QStringList captions{"Tipologia materiale", "Marca",     "Modello",
                               "Marchio 1",           "Marchio 2", "Norme di riferimento",
                               "Altri riferimenti"};
    DataGrid *grid = page()->GridArticoli;
    DataTableModel *model = grid->dataModel();
    EXPECT_EQ(grid->emptyText(), QStringLiteral("<Nessun dato da visualizzare>"));
    // The loop below indexes the model's columns by position, so a wrong count has to end the test
    // here.
    ASSERT_EQ(model->columnCount(), fields.size());

    page()->NavigatorArticoli->trigger(DataNavigator::Insert);
    ASSERT_EQ(model->rowCount(), 1);
    for (int c = 0; c < fields.size(); ++c) {
        SCOPED_TRACE(fields[c].toStdString());
        EXPECT_EQ(model->columns()[c].field, fields[c]);
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), captions[c]);

        const QString typed = QStringLiteral("v%1").arg(c);
        EXPECT_TRUE(model->setData(model->index(0, c), typed));
        EXPECT_EQ(articoli().field(fields[c]).asString(), typed);
        EXPECT_FALSE(articoli().isEditing()) << "posted at once";

        // The row was posted by the cell edit, so it must be put into editing again before the
        // field is set directly.
        articoli().edit();
        articoli().field(fields[c]).setString(QStringLiteral("t%1").arg(c));
        articoli().post();
        EXPECT_EQ(model->data(model->index(0, c)).toString(), QStringLiteral("t%1").arg(c));
    }
    // The seven edits all went into the inserted row; posting after each one must not add rows.
    EXPECT_EQ(articoli().recordCount(), 1);
}

TEST_F(MaterialiPage, NavigatorShowsTheMaterialsButtonsWithTheirHints)
{
    using B = DataNavigator::Button;
    const QList<std::pair<B, const char *>> shownButtons{
        {DataNavigator::First, "Inizio"},    {DataNavigator::Prior, "Precedente"},
        {DataNavigator::Next, "Prossimo"},   {DataNavigator::Last, "Ultimo"},
        {DataNavigator::Insert, "Aggiungi"}, {DataNavigator::Delete, "Cancella"},
        {DataNavigator::Edit, "Modifica"},   {DataNavigator::Post, "Conferma"},
        {DataNavigator::Cancel, "Annulla"},  {DataNavigator::Refresh, "Aggiorna"}};
    DataNavigator *nav = page()->NavigatorArticoli;
    for (const auto &[button, hint] : shownButtons) {
        EXPECT_TRUE(nav->isButtonVisible(button)) << hint;
        EXPECT_EQ(nav->hint(button), QString::fromUtf8(hint));
    }
    EXPECT_FALSE(nav->isButtonVisible(DataNavigator::Append));

    // Deleting asks nothing (the scripted user would fail the test).
    nav->trigger(DataNavigator::Insert);
    // Setting a cell posts the row, so the deletion below meets a stored record and not just an
    // insertion to be dropped.
    page()->GridArticoli->dataModel()->setData(page()->GridArticoli->dataModel()->index(0, 0),
                                               QStringLiteral("Interruttore"));
    nav->trigger(DataNavigator::Delete);
    EXPECT_EQ(articoli().recordCount(), 0);
}

struct BoxCase
{
    const char *tab;
    const char *field;
    const char *caption;
};

// Compatibile and Idoneo are listed for both tabs: two boxes, one on each tab, edit the same field
// of the record.
const BoxCase kBoxes[] = {
    {"Dettagliata", "Compatibile",
     "L'impianto elettrico è compatibile con gli impianti preesistenti"},
    {"Dettagliata", "Idoneo",
     "I componenti elettrici elencati nella presente tabella sono dichiarati idonei rispetto "
     "all'ambiente di installazione"},
    {"Semplificata", "CE", "Marcatura CE"},
    {"Semplificata", "IMQ", "Marchio IMQ (o altri marchi U.E.)"},
    {"Semplificata", "Altra", "Altra documentazione"},
    {"Semplificata", "Compatibile",
     "L'impianto elettrico è compatibile con gli impianti preesistenti"},
    {"Semplificata", "Idoneo",
     "I componenti elettrici elencati nella presente tabella sono dichiarati idonei rispetto "
     "all'ambiente di installazione"},
    {"Semplificata", "Informazioni",
     "Eventuali informazioni sul numero e caratteristiche degli apparecchi utilizzatori, "
     "essendo considerati rilevati ai fini del buon funzionamento dell'impianto."},
};

TEST_F(MaterialiPage, CheckBoxesOfBothTabsEditTheMaterialsRecord)
{
    for (const BoxCase &c : kBoxes) {
        SCOPED_TRACE(std::string(c.tab) + "/" + c.field);
        QWidget *tab = QString::fromLatin1(c.tab) == QLatin1String("Dettagliata")
                           ? page()->Dettagliata
                           : page()->Semplificata;
        // The object name is "cb" plus the field, for example "cbIdoneo". Searching below the tab
        // and not the whole page keeps apart the two boxes that share such a name.
        auto *box =
            tab->findChild<DataCheckBox *>(QStringLiteral("cb") + QString::fromLatin1(c.field));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));

        // Works from whatever value the record holds. If it is false, the click must make it true,
        // and writing false back must clear the box again. The field ends as it began, so the
        // other tab's box for the same field starts from the same state.
        const bool before = flag(c.field);
        box->click();
        EXPECT_EQ(flag(c.field), !before);
        frame->DSMateriale.edit();
        materiale().field(QString::fromLatin1(c.field)).setBoolean(before);
        EXPECT_EQ(box->isChecked(), before) << "follows the record";
    }
}

TEST_F(MaterialiPage, SwitchingTabsSetsSemplificata)
{
    QTabWidget *pager = page()->AdvOfficePager2;
    // Semplificata goes first because the page opens on Dettagliata: selecting the tab that is
    // already current changes nothing, and the pager would report no switch.
    pager->setCurrentWidget(page()->Semplificata);
    EXPECT_TRUE(flag("Semplificata"));
    pager->setCurrentWidget(page()->Dettagliata);
    EXPECT_FALSE(flag("Semplificata"));
}

// Hiding is a matter of display alone. After the second click the text must still be in the record
// and in the memo, so checking the box again would bring it back.
TEST_F(MaterialiPage, UncheckingAltraDocumentazioneHidesTheMemoButKeepsItsText)
{
    TPageTipologieDeiMateriali *p = page();
    EXPECT_FALSE(shown(p->MemoDocumentazione));
    EXPECT_FALSE(shown(p->LabelDocumentazione));

    p->DBAdvOfficeCheckBox7->click();
    ASSERT_TRUE(shown(p->MemoDocumentazione));
    EXPECT_TRUE(shown(p->LabelDocumentazione));
    type(p->MemoDocumentazione, QStringLiteral("Canalina"));
    EXPECT_EQ(materiale().field(QStringLiteral("Documentazione")).asString(),
              QStringLiteral("Canalina"));

    p->DBAdvOfficeCheckBox7->click();
    EXPECT_FALSE(shown(p->MemoDocumentazione));
    EXPECT_FALSE(shown(p->LabelDocumentazione));
    EXPECT_EQ(materiale().field(QStringLiteral("Documentazione")).asString(),
              QStringLiteral("Canalina"));
    EXPECT_EQ(p->MemoDocumentazione->toPlainText(), QStringLiteral("Canalina"));
}

// The memo's visibility has to follow the Altra field by two routes that involve no click: a
// direct change of the record, and the opening of a saved document.
TEST_F(MaterialiPage, DocumentationFollowsTheRecordAndALoadedDocument)
{
    frame->DSMateriale.edit();
    // The memo is expected to appear at once, while the record is still in editing; the post comes
    // only before saving.
    materiale().field(QStringLiteral("Altra")).setBoolean(true);
    EXPECT_TRUE(shown(page()->MemoDocumentazione)) << "the record changed";
    materiale().field(QStringLiteral("Documentazione")).setString(QStringLiteral("Quadro"));
    frame->DSMateriale.post();
    const QString file = path(QStringLiteral("altra.dcx"));
    frame->Salva(file, true);

    // A second frame starts with the memo hidden, so what it shows after Apri comes from the file
    // and not from the edits made above.
    QWidget host;
    TFrameDico *other = createFrame(host);
    TPageTipologieDeiMateriali *p = other->PageTipologieDeiMateriali;
    EXPECT_FALSE(shown(p->MemoDocumentazione));
    ASSERT_TRUE(other->Apri(file));
    EXPECT_TRUE(shown(p->MemoDocumentazione));
    EXPECT_EQ(p->MemoDocumentazione->toPlainText(), QStringLiteral("Quadro"));
}

// The hidden memo stays linked to its field, so the text of a document that has one is still
// carried by the page.
TEST_F(MaterialiPage, MaterialsWithoutStandardsAreBoundButHidden)
{
    EXPECT_TRUE(page()->LabelSenzaNormativa->isHidden());
    EXPECT_EQ(page()->LabelSenzaNormativa->text(), QStringLiteral("GENERI SENZA NORMATIVA"));
    DataMemo *memo = page()->MemoSenzaNormativa;
    EXPECT_TRUE(memo->isHidden());
    EXPECT_EQ(memo->link()->fieldName(), QStringLiteral("SenzaNormativa"));
    frame->DSMateriale.edit();
    materiale().field(QStringLiteral("SenzaNormativa")).setString(QStringLiteral("Cavi Tubi"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Cavi Tubi"));
}

// Both widgets must lie outside the inner pager, otherwise switching tabs would hide them. The
// reference belongs to the cover's table, not to the materials record.
TEST_F(MaterialiPage, TitleAndReferenceStandOverBothTabs)
{
    auto *title = page()->findChild<QLabel *>(QStringLiteral("lblMateriale"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("MATERIALE E NORMATIVE"));
    EXPECT_FALSE(page()->AdvOfficePager2->isAncestorOf(title));

    auto *reference = page()->findChild<DataLineEdit *>(QStringLiteral("edRiferimento"));
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(page()->AdvOfficePager2->isAncestorOf(reference));
    type(reference, QStringLiteral("R-12"));
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Riferimento")).asString(),
              QStringLiteral("R-12"));
}

} // namespace

// "+" puts the keyboard into the new row's first cell: what the user types
// next lands there, not in the box that had the focus before.
TEST_F(MaterialiPage, AddingARowPutsTheKeyboardInIt)
{
    QToolButton *aggiungi = showPageWithAggiungi();
    ASSERT_NE(aggiungi, nullptr);
    DataLineEdit *riferimento = nullptr;
    for (DataLineEdit *e : page()->findChildren<DataLineEdit *>())
        if (e->link()->fieldName() == QStringLiteral("Riferimento"))
            riferimento = e;
    ASSERT_NE(riferimento, nullptr);
    riferimento->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), riferimento);
    const QString before =
        frame->Dati->TFrontespizio.field(QStringLiteral("Riferimento")).asString();

    QTest::mouseClick(aggiungi, Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cavo unipolare"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the cell is written once the key is handled

    ASSERT_EQ(articoli().recordCount(), 1);
    EXPECT_EQ(articoli().recordAt(0).asString(QStringLiteral("Descrizione")),
              QStringLiteral("Cavo unipolare"));
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Riferimento")).asString(), before);
}

// "+" while a cell is being typed into: the text is kept in its row and a
// new row takes what is typed next, so three rows come out of three texts.
TEST_F(MaterialiPage, AddingARowWhileTypingKeepsTheTypedRow)
{
    QToolButton *aggiungi = showPageWithAggiungi();
    ASSERT_NE(aggiungi, nullptr);

    QTest::mouseClick(aggiungi, Qt::LeftButton);
    const QStringList texts{QStringLiteral("Riga A"), QStringLiteral("Riga B"),
                            QStringLiteral("Riga C")};
    for (int i = 0; i < texts.size(); ++i) {
        QWidget *typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        ASSERT_TRUE(page()->GridArticoli->isAncestorOf(typing)) << i;
        // The keyboard is in the new row's first cell.
        EXPECT_EQ(page()->GridArticoli->currentIndex().column(), 0) << i;
        auto *cell = qobject_cast<QLineEdit *>(typing);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->text(), QString()) << i;
        QTest::keyClicks(typing, texts[i]);
        if (i + 1 < texts.size())
            QTest::mouseClick(aggiungi, Qt::LeftButton);
        else
            QTest::keyClick(typing, Qt::Key_Return);
        QApplication::processEvents();
    }

    // "+" inserts before the current row: the last typed comes first.
    QStringList rows;
    for (int r = 0; r < articoli().recordCount(); ++r)
        rows << articoli().recordAt(r).asString(QStringLiteral("Descrizione"));
    rows.sort();
    EXPECT_EQ(rows, texts);
}
