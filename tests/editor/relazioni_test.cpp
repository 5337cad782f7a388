/*
 * Checks the report pages: which tabs are open, how their lines are numbered and ordered, and how
 * texts of the library become lines. Clicking a document's check box on the cover opens or closes
 * a tab with a TFrameRelazione. Each editor shows its own lines in RelLocale, while
 * Dati->TRelazione holds those of all reports, so lines outlive their tab. The library tree reads
 * a node's children when the node is opened, and the search line lists matching texts. From either
 * of them a text can be dropped on the cards, which looks it up in the library and adds a line.
 */
#include "PageInput.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/TFrameRelazione.h"
#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"
#include "widgets/DataNavigator.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vx9;
using namespace page_input;

namespace {

// 76 characters long, so a caption cut at 50 ends in "CEI 64", while a line made from the text
// must hold all of it.
const QString kLungo =
    QStringLiteral("Impianto civile realizzato secondo la norma CEI 64-8, con tutte le sue parti");

class Relazioni : public FrameFixture
{
protected:
    QTabWidget *pager() const { return frame->PageRelazioni->AdvOfficePager3; }
    // Takes the tab's position in the pager, not the tag of the check box that opened it.
    TFrameRelazione *editor(int page) const { return frame->TrovaFrameRelazione(pager(), page); }
    // Toggles: the first click on a tag opens the report's tab and the next one closes it. A tag
    // that no box has does nothing.
    void click(int tag)
    {
        for (DataCheckBox *b : frame->PageFrontespizio->documentiAllegati()) {
            if (b->property("tag").toInt() == tag)
                b->click();
        }
    }
    QStringList tabs() const
    {
        QStringList out;
        for (int i = 0; i < pager()->count(); ++i)
            out << pager()->tabText(i);
        return out;
    }
    // The texts of a report's lines, in the order the cards show them.
    static QStringList lines(TFrameRelazione *e)
    {
        QStringList out;
        for (int i = 0; i < e->RelLocale.recordCount(); ++i)
            out << e->RelLocale.recordAt(i).asString(QStringLiteral("Testo"));
        return out;
    }
    static void addLine(TFrameRelazione *e, const QString &testo)
    {
        // Insert leaves the new record in editing, so the text can be set before the post stores
        // the line.
        e->navigator->trigger(DataNavigator::Insert);
        e->RelLocale.field(QStringLiteral("Testo")).setString(testo);
        e->DSRelLocale.post();
    }
};

TEST_F(Relazioni, ReopenedDocumentOpensItsReportsWithTheirTitles)
{
    const QString file =
        savedDocument(QStringLiteral("doc.dcx"), {"VerificheEProve", "ManutenzioneImpianto"});
    click(1); // a page of the previous document goes
    // The click above changed the current document, so opening another asks about saving first; No
    // drops the change.
    dialogs.answerConfirm(Dialogs::Button::No);
    dialogs.answerOpenFile(file);
    ASSERT_TRUE(frame->FileApriExecute());
    EXPECT_EQ(tabs(), QStringList({QStringLiteral("Verifiche e prove funzionali di idoneità"),
                                   QStringLiteral("Manutenzione del impianto")}));
    // The tab reopened last is the one in front.
    EXPECT_EQ(pager()->currentIndex(), 1);
    EXPECT_EQ(editor(1)->Filtro, QStringLiteral("E"));
    EXPECT_EQ(editor(1)->Label7->text(), QStringLiteral("Manutenzione del impianto"));

    frame->RiapriRelazioni(); // an open kind is not opened twice
    EXPECT_EQ(pager()->count(), 2);
    frame->ChiudiRelazioni();
    EXPECT_EQ(pager()->count(), 0);
}

TEST_F(Relazioni, NewLinesAreNumberedAfterTheLastAndKeptPerReport)
{
    click(1);
    click(2);
    TFrameRelazione *a = editor(0);
    TFrameRelazione *b = editor(1);
    // The two reports are filled in turn, so a line that landed in the wrong editor would show in
    // the lists below.
    addLine(a, QStringLiteral("uno"));
    addLine(b, QStringLiteral("altro"));
    addLine(a, QStringLiteral("due"));
    EXPECT_EQ(lines(a), QStringList({"uno", "due"}));
    EXPECT_EQ(lines(b), QStringList({"altro"}));
    MemTable &all = frame->Dati->TRelazione;
    ASSERT_EQ(all.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const RecordRef r = all.recordAt(i);
        // The number follows from the Id: Id 0 gives 100 and Id 1 gives 200, which leaves 99 free
        // numbers between neighbours for moving lines.
        EXPECT_EQ(r.value(QStringLiteral("NumeroRiga")).toLongLong(),
                  100 * r.value(QStringLiteral("Id")).toLongLong() + 100);
    }
    EXPECT_EQ(a->RelLocale.recordAt(1).asString(QStringLiteral("Gruppo")), QStringLiteral("A"));
    EXPECT_TRUE(frame->Modificato());

    // Closing the page keeps the lines; opening it again shows them.
    click(1);
    click(1);
    // The other report's tab is still open, so the reopened one is found as the current tab rather
    // than by a fixed index.
    EXPECT_EQ(lines(editor(pager()->currentIndex())), QStringList({"uno", "due"}));
}

TEST_F(Relazioni, TypingANumberBetweenTwoMovesTheLine)
{
    click(1);
    TFrameRelazione *e = editor(0);
    for (const char *t : {"primo", "secondo", "terzo"})
        addLine(e, QString::fromLatin1(t));
    ASSERT_EQ(e->RelLocale.recordAt(0).value(QStringLiteral("NumeroRiga")).toInt(), 100);
    ASSERT_EQ(e->RelLocale.recordAt(1).value(QStringLiteral("NumeroRiga")).toInt(), 200);
    // Card 2 is the third line, "terzo", which starts with the number 300.
    auto *numero = qobject_cast<DataLineEdit *>(
        e->cxGrid1DBCardView1->editor(2, TFrameRelazione::RowNumeroRiga));
    ASSERT_TRUE(numero);
    // Selects the old number so that the typed one replaces it instead of being added to its
    // digits.
    numero->selectAll();
    enter(numero, QStringLiteral("150"));
    // 150 lies between 100 and 200, so the cards are sorted again as soon as the number is
    // entered.
    EXPECT_EQ(lines(e), QStringList({"primo", "terzo", "secondo"}));
}

TEST_F(Relazioni, ANumberThatIsNoNumberIsReportedToTheUser)
{
    click(1);
    TFrameRelazione *e = editor(0);
    addLine(e, QStringLiteral("riga"));
    auto *numero = qobject_cast<DataLineEdit *>(
        e->cxGrid1DBCardView1->editor(0, TFrameRelazione::RowNumeroRiga));
    ASSERT_TRUE(numero);
    numero->selectAll();
    enter(numero, QStringLiteral("due"));
    // The bad entry is reported once, and the record keeps its 100.
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(e->RelLocale.recordAt(0).value(QStringLiteral("NumeroRiga")).toInt(), 100);
}

TEST_F(Relazioni, CardsShowTheTypeAsThreeChoices)
{
    click(1);
    TFrameRelazione *e = editor(0);
    addLine(e, QStringLiteral("senza tipo"));
    auto *tipo =
        qobject_cast<DataRadioGroup *>(e->cxGrid1DBCardView1->editor(0, TFrameRelazione::RowTipo));
    ASSERT_TRUE(tipo);
    // A new line has type 0 without anything being chosen.
    EXPECT_EQ(tipo->value(), 0);
    ASSERT_TRUE(tipo->button(2));
    EXPECT_EQ(tipo->button(2)->text(), QStringLiteral("Sottocapitolo"));
    // Choosing a type must store the record by itself, with no post from the navigator.
    tipo->button(1)->click();
    EXPECT_FALSE(e->RelLocale.isEditing()); // posted at once
    EXPECT_EQ(e->RelLocale.field(QStringLiteral("Tipo")).asInteger(), 1);
    EXPECT_EQ(e->navigator->hint(DataNavigator::Insert), QStringLiteral("Aggiungi"));
    EXPECT_FALSE(e->navigator->isButtonVisible(DataNavigator::Refresh));
}

// A small text library; CID order differs from the order of the rows.
class Libreria : public Relazioni
{
protected:
    void SetUp() override
    {
        Relazioni::SetUp();
        MemTable &lib = frame->Dati->Relazioni;
        // The table must be open before it can be emptied and filled; it may be open already.
        if (!lib.isActive())
            lib.open();
        lib.emptyTable();
        // A null testo is replaced by kLungo when the rows are written.
        struct Row
        {
            const char *cid, *argomento, *tipo, *categoria, *testo, *titoli;
        };
        // Each row serves a case. 005 is appended fifth but must come first. 012 has a Categoria
        // and lies between two rows of the same Tipo without one. The first "Industriale" row has
        // a Categoria and the second has none. Titoli holds numbers, nothing, or an "x" that is no
        // number.
        const Row rows[] = {
            {"010", "Impianti", "Civile", "", nullptr, "1"},
            {"012", "Impianti", "Civile", "Prese", "Prese civili", ""},
            {"020", "Impianti", "Industriale", "Quadri", "Quadri di reparto", "2"},
            {"030", "Impianti", "Industriale", "", "Industriale diretto", "x"},
            {"005", "Verifiche", "Isolamento", "", "Misura isolamento", ""},
            {"040", "Dire \"tto\" ' )", "", "", "Con virgolette", ""},
            {"045", "Impianti", "Civile", "", "Secondo civile", ""},
        };
        for (const Row &r : rows) {
            lib.append();
            lib.field(QStringLiteral("CID")).setString(QString::fromLatin1(r.cid));
            lib.field(QStringLiteral("Argomento")).setString(QString::fromLatin1(r.argomento));
            lib.field(QStringLiteral("Tipo")).setString(QString::fromLatin1(r.tipo));
            lib.field(QStringLiteral("Categoria")).setString(QString::fromLatin1(r.categoria));
            lib.field(QStringLiteral("Testo"))
                .setString(r.testo ? QString::fromLatin1(r.testo) : kLungo);
            lib.field(QStringLiteral("Titoli")).setString(QString::fromLatin1(r.titoli));
            lib.post();
        }
        // Opened after the rows are written, because the editor's tree takes its topics from them.
        // The two pointers hold as long as this tab stays open, so a second click(1) would
        // invalidate them.
        click(1);
        e = editor(0);
        tree = e->TreeView1;
    }

    static QStringList captions(QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    QTreeWidgetItem *root(const QString &caption) const
    {
        // Without the recursive flag the search covers the top level alone; a caption not found
        // gives nullptr.
        return tree->findItems(caption, Qt::MatchExactly).value(0);
    }
    void doubleClick(QTreeWidgetItem *node)
    {
        // The handler takes no node and works on the current item, so that has to be set first.
        tree->setCurrentItem(node);
        e->TreeView1DblClick();
    }
    // The kinds seen in these tests are 0 for a topic, 1 for a group divided further, 2 for a
    // group holding texts and 3 for a text.
    static int kind(QTreeWidgetItem *node) { return TFrameRelazione::datiNodo(node)->tipo; }

    TFrameRelazione *e = nullptr;
    QTreeWidget *tree = nullptr;
};

TEST_F(Libreria, RootsStandOnceInTheOrderOfTheirLowestCid)
{
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        roots << tree->topLevelItem(i)->text(0);
        EXPECT_EQ(kind(tree->topLevelItem(i)), 0);
        // Nothing below a topic is read until it is opened.
        EXPECT_EQ(tree->topLevelItem(i)->childCount(), 0);
    }
    // The lowest CIDs of the three topics are 005, 010 and 040.
    EXPECT_EQ(roots, QStringList({"Verifiche", "Impianti", "Dire \"tto\" ' )"}));
}

TEST_F(Libreria, GroupsTakeTheirKindFromTheirFirstText)
{
    QTreeWidgetItem *impianti = root(QStringLiteral("Impianti"));
    doubleClick(impianti);
    ASSERT_EQ(captions(impianti), QStringList({"Civile", "Industriale"}));
    QTreeWidgetItem *civile = impianti->child(0);
    QTreeWidgetItem *industriale = impianti->child(1);
    // The first "Civile" text, 010, has no Categoria, so the group holds texts directly. The first
    // "Industriale" text, 020, has one, so that group is divided further.
    EXPECT_EQ(kind(civile), 2);
    EXPECT_EQ(kind(industriale), 1);
    EXPECT_TRUE(impianti->isExpanded());

    // Only the texts without deeper values, though "Prese" comes between.
    doubleClick(civile);
    // Text 012 belongs to "Prese" and is left out, so the tree does not show it here.
    EXPECT_EQ(captions(civile), QStringList({kLungo.left(50), QStringLiteral("Secondo civile")}));
    EXPECT_EQ(kind(civile->child(0)), 3);

    doubleClick(industriale);
    // Text 030 has no Categoria; in a divided group it goes under a group with an empty caption.
    EXPECT_EQ(captions(industriale), QStringList({"Quadri", ""}));
    doubleClick(industriale->child(1));
    EXPECT_EQ(captions(industriale->child(1)), QStringList({"Industriale diretto"}));

    doubleClick(civile->child(0)); // a text has no children
    EXPECT_EQ(civile->child(0)->childCount(), 0);
}

TEST_F(Libreria, TopicsShowTheyOpenAndOpenFromTheKeyboard)
{
    // Key presses need a visible page in the active window, or the tree would not have the focus.
    FrameFixture::page->show();
    QApplication::setActiveWindow(FrameFixture::page.get());
    QTreeWidgetItem *verifiche = root(QStringLiteral("Verifiche"));
    // The topic has no children yet, so Qt would draw no indicator by itself; the policy forces
    // one.
    EXPECT_EQ(verifiche->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tree->setFocus();
    tree->setCurrentItem(verifiche);
    // The right arrow expands the current item, and the expansion is what reads the children.
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_EQ(captions(verifiche), QStringList({"Isolamento"}));
    EXPECT_TRUE(verifiche->isExpanded());

    QTreeWidgetItem *isolamento = verifiche->child(0);
    EXPECT_EQ(isolamento->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    isolamento->setExpanded(true); // as its indicator's click does
    ASSERT_EQ(captions(isolamento), QStringList({"Misura isolamento"}));
    // A text opens nothing.
    EXPECT_NE(isolamento->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(Libreria, QuotesInAValueAreReadLikeAnyOther)
{
    QTreeWidgetItem *quoted = root(QStringLiteral("Dire \"tto\" ' )"));
    doubleClick(quoted);
    // The topic's only row has neither Tipo nor Categoria, so an empty-caption group stands
    // between the topic and its text.
    ASSERT_EQ(captions(quoted), QStringList({""}));
    doubleClick(quoted->child(0));
    EXPECT_EQ(captions(quoted->child(0)), QStringList({"Con virgolette"}));
}

TEST_F(Libreria, CollapsingAGroupDropsItsChildrenUntilReadAgain)
{
    QTreeWidgetItem *impianti = root(QStringLiteral("Impianti"));
    doubleClick(impianti);
    QTreeWidgetItem *civile = impianti->child(0);
    doubleClick(civile);
    ASSERT_EQ(civile->childCount(), 2);
    civile->setExpanded(false);
    // The former children are gone, so pointers to them must not be used again; reopening the
    // group builds new ones.
    EXPECT_EQ(civile->childCount(), 0);
    doubleClick(civile);
    EXPECT_EQ(civile->childCount(), 2);
    impianti->setExpanded(false); // roots keep theirs
    EXPECT_EQ(impianti->childCount(), 2);
}

TEST_F(Libreria, DroppingATextAddsALine)
{
    QTreeWidgetItem *impianti = root(QStringLiteral("Impianti"));
    doubleClick(impianti);
    QTreeWidgetItem *civile = impianti->child(0);
    QTreeWidgetItem *industriale = impianti->child(1);
    // Every level has to be opened before the texts below it exist as nodes.
    doubleClick(civile);
    doubleClick(industriale);
    doubleClick(industriale->child(1));

    // Only the tree is a source, and only a text node adds a line.
    EXPECT_FALSE(e->cxGrid1DBCardView1DragOver(e->edRicerca));
    EXPECT_FALSE(e->cxGrid1DBCardView1DragOver(nullptr));
    EXPECT_TRUE(e->cxGrid1DBCardView1DragOver(tree));
    tree->setCurrentItem(civile->child(0));
    // A text is current in the tree, but the source given is the card view itself, so nothing is
    // added.
    e->cxGrid1DBCardView1DragDrop(e->cxGrid1DBCardView1);
    // Now the source is right but the current node is a group, which adds nothing either.
    tree->setCurrentItem(industriale);
    e->cxGrid1DBCardView1DragDrop(tree);
    EXPECT_EQ(e->RelLocale.recordCount(), 0);

    tree->setCurrentItem(civile->child(0));
    e->cxGrid1DBCardView1DragDrop(tree);
    // child(1) is the group with the empty caption, and its child is text 030.
    tree->setCurrentItem(industriale->child(1)->child(0));
    e->cxGrid1DBCardView1DragDrop(tree);
    EXPECT_EQ(lines(e), QStringList({kLungo, QStringLiteral("Industriale diretto")}));
    // Titoli gives the new line's type: "1" becomes 1, while "x" is no number and becomes 0.
    EXPECT_EQ(e->RelLocale.recordAt(0).value(QStringLiteral("Tipo")).toInt(), 1);
    EXPECT_EQ(e->RelLocale.recordAt(1).value(QStringLiteral("Tipo")).toInt(), 0);
    EXPECT_EQ(e->RelLocale.recordAt(1).asString(QStringLiteral("Gruppo")), QStringLiteral("A"));
    EXPECT_EQ(e->cxGrid1DBCardView1->cardCount(), 2);

    // A drag from outside the program (no source widget) is refused.
    EXPECT_TRUE(e->cxGrid1DBCardView1->viewport()->acceptDrops());
    QMimeData mime;
    mime.setText(QStringLiteral("da fuori"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Marked accepted beforehand, so that finding it not accepted afterwards shows that the view
    // itself refused the drag.
    enter.setAccepted(true);
    QApplication::sendEvent(e->cxGrid1DBCardView1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // A text gone from the library adds nothing.
    frame->Dati->Relazioni.emptyTable();
    // The tree still shows the text and has it as current item, but the drop looks it up in the
    // library, finds no row and leaves the two lines as they are.
    e->cxGrid1DBCardView1DragDrop(tree);
    EXPECT_EQ(e->RelLocale.recordCount(), 2);
}

// A line dropped below many others is scrolled into sight and selected.
TEST_F(Libreria, ADroppedLineIsScrolledToAndSelected)
{
    // A low window, so that the last of the cards lies out of sight before the drop.
    FrameFixture::page->resize(900, 500);
    FrameFixture::page->show();
    frame->AdvOfficePager1->setCurrentWidget(frame->PageRelazioni);
    for (int i = 0; i < 25; ++i)
        addLine(e, QStringLiteral("Riga %1").arg(i));
    // Moves to the first line, so that the last card can become the current one only through the
    // drop.
    e->RelLocale.first();
    QApplication::processEvents();

    QTreeWidgetItem *impianti = root(QStringLiteral("Impianti"));
    doubleClick(impianti);
    doubleClick(impianti->child(0));
    tree->setCurrentItem(impianti->child(0)->child(0));
    e->cxGrid1DBCardView1DragDrop(tree);
    QApplication::processEvents();
    // A second pass handles what the first one may have posted, before positions are measured.
    QApplication::processEvents();

    DataCardView *cards = e->cxGrid1DBCardView1;
    ASSERT_EQ(cards->cardCount(), 26);
    // The new line is numbered after the 25 others, so it is the last card, index 25 counting from
    // 0.
    EXPECT_EQ(cards->currentCard(), 25);
    QWidget *card = cards->card(25);
    const QRect shown(card->mapTo(cards->viewport(), QPoint()), card->size());
    // The card's place is taken in the viewport's coordinates; being partly visible is enough.
    EXPECT_TRUE(cards->viewport()->rect().intersects(shown))
        << "the new card lies in the visible area";
}

TEST_F(Libreria, SearchLineListsMatchingTextsWithoutRegardToCaseAndAccents)
{
    QListWidget *lista = e->ListaRicerca;
    EXPECT_TRUE(lista->isHidden());
    // Topic and type are searched as well as the text. "CIVILÈ" finds "Prese civili" through its
    // Tipo "Civile", as the text itself says "civili", and the third case matches just the
    // Argomento. Matches come in the order of their CID: 010, 012, 045.
    const struct
    {
        QString typed;
        QStringList found;
    } cases[] = {
        {QStringLiteral("CIVILÈ"),
         {QStringLiteral("Impianti: ") + kLungo.left(50), QStringLiteral("Impianti: Prese civili"),
          QStringLiteral("Impianti: Secondo civile")}},
        {QStringLiteral("ìsolamento"), {QStringLiteral("Verifiche: Misura isolamento")}},
        {QStringLiteral("\"tto\" '"), {QStringLiteral("Dire \"tto\" ' ): Con virgolette")}},
        {QStringLiteral("nessuno"),
         {QStringLiteral("Nessun testo della libreria contiene \"nessuno\".")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        e->edRicerca->clear();
        type(e->edRicerca, c.typed);
        QStringList shown;
        for (int i = 0; i < lista->count(); ++i)
            shown << lista->item(i)->text();
        EXPECT_EQ(shown, c.found);
        EXPECT_FALSE(lista->isHidden());
    }
    // The line that says nothing matches can be neither picked nor dragged.
    EXPECT_EQ(lista->item(0)->flags(), Qt::NoItemFlags);
    // An empty search line hides the list again.
    e->edRicerca->clear();
    EXPECT_TRUE(lista->isHidden());

    // A match dragged onto the cards adds its whole text.
    type(e->edRicerca, QStringLiteral("civile"));
    // The first match is text 010, shown cut at 50 characters; the line added must hold all of
    // kLungo.
    lista->setCurrentRow(0);
    EXPECT_TRUE(e->cxGrid1DBCardView1DragOver(lista));
    e->cxGrid1DBCardView1DragDrop(lista);
    EXPECT_EQ(lines(e), QStringList({kLungo}));
}

TEST_F(Libreria, SearchFollowsTheLibraryAfterItWasRead)
{
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(e->edRicerca, &focus); // entering the line reads the library
    type(e->edRicerca, QStringLiteral("relè"));
    ASSERT_EQ(e->ListaRicerca->count(), 1); // only the line that says so
    EXPECT_EQ(e->ListaRicerca->item(0)->flags(), Qt::NoItemFlags);

    MemTable &lib = frame->Dati->Relazioni;
    // Added after the library was first read for the search, so what was read then has to be
    // brought up to date.
    lib.append();
    lib.field(QStringLiteral("CID")).setString(QStringLiteral("050"));
    lib.field(QStringLiteral("Argomento")).setString(QStringLiteral("Verifiche"));
    lib.field(QStringLiteral("Testo")).setString(QStringLiteral("Prova dei RELE differenziali"));
    lib.post();
    e->edRicerca->clear();
    // Typed again, because it is the typing that runs the search.
    type(e->edRicerca, QStringLiteral("relè"));
    // The count was 1 before as well, for the line saying nothing matches, so the text below is
    // what shows the new row was found.
    ASSERT_EQ(e->ListaRicerca->count(), 1);
    EXPECT_EQ(e->ListaRicerca->item(0)->text(),
              QStringLiteral("Verifiche: Prova dei RELE differenziali"));
}

} // namespace

// A line added with the navigator takes the keyboard in its text: what the
// user types next is the line's text.
TEST_F(Relazioni, ANewLineTakesTheKeyboardInItsText)
{
    // Without a visible page in the active window no widget would take the keyboard focus.
    FrameFixture::page->show();
    QApplication::setActiveWindow(FrameFixture::page.get());
    click(1);
    // The report page must be in front, as a widget on a hidden page cannot have the focus.
    frame->AdvOfficePager1->setCurrentWidget(frame->PageRelazioni);
    TFrameRelazione *e = editor(0);
    // Uses the navigator alone instead of addLine(), which would set the text and post the line.
    e->navigator->trigger(DataNavigator::Insert);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The keys go to whichever widget has the focus, so the text ends up in the line only if
    // Insert moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Impianto a regola d'arte"));
    // What was typed may still be in the editor; storing it brings it into the record that lines()
    // reads.
    frame->storePendingEdits();
    EXPECT_EQ(lines(e), QStringList{QStringLiteral("Impianto a regola d'arte")});
}
