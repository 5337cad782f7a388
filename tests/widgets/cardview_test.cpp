/*
 * Drives a scrolling view that shows one card of editors per table record, and checks that cards,
 * table cursor and keyboard focus stay in step. The first group uses two or three records and
 * covers values, clicks, editing, posting and drops. The second uses 2000 records, where only the
 * cards near the visible area exist as widgets. Its tests must let pending events run before they
 * look, because cards are built, moved and deleted through the event loop.
 */
#include "WidgetTest.h"

#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace vx9;

namespace {

class CardViewTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the window and connects the source to the table, and the
        // view needs both.
        WidgetTest::SetUp();
        view = new DataCardView(&source, window.get());
        view->resize(400, 600);
        using E = DataCardView::Editor;
        DataCardView::Row tipo{.field = QStringLiteral("Tipo"),
                               .editor = E::RadioGroup,
                               .caption = QStringLiteral("Tipo")};
        tipo.choices = {{QStringLiteral("Normale"), 0}, {QStringLiteral("Capitolo"), 1}};
        // The order of these rows gives the second argument of editor(): 0 is Nome, 1 is Tipo and
        // 2 is Note. The tests use these numbers directly.
        view->setRows({{.field = QStringLiteral("Nome"),
                        .editor = E::Text,
                        .caption = QStringLiteral("Nominativo")},
                       tipo,
                       {.field = QStringLiteral("Note"), .editor = E::Memo, .showCaption = false}});
    }

    // The cast gives null for any other kind of editor, and callers use the result at once, so row
    // 0 has to stay a text editor.
    DataLineEdit *nameEditor(int card)
    {
        return qobject_cast<DataLineEdit *>(view->editor(card, 0));
    }

    // Sends a single event straight to the widget, with no release after it. The window need not
    // be shown for this.
    static void press(QWidget *w, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent e(type, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    DataCardView *view = nullptr;
};

TEST_F(CardViewTest, OneCardPerRecordWithItsValues)
{
    EXPECT_EQ(view->cardCount(), 0);
    EXPECT_EQ(view->emptyText(), QStringLiteral("<Nessun dato da visualizzare>"));

    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    ASSERT_EQ(view->cardCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nameEditor(i)->text(), (QStringList{"Uno", "Due", "Tre"}[i]));
    // Captions where asked; the memo row has none.
    EXPECT_EQ(view->card(0)->findChildren<QLabel *>().size(), 2);

    // Record numbers start at 0, so this removes "Due", and the card of "Tre" moves up to index 1.
    table.setRecNo(1);
    table.deleteRecord();
    ASSERT_EQ(view->cardCount(), 2);
    EXPECT_EQ(nameEditor(1)->text(), QStringLiteral("Tre"));
}

TEST_F(CardViewTest, CurrentCardFollowsTheCursorAndClicks)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    EXPECT_EQ(view->currentCard(), 0);
    EXPECT_EQ(view->card(0)->foregroundRole(), QPalette::Highlight);

    table.last();
    EXPECT_EQ(view->currentCard(), 2);
    EXPECT_EQ(view->card(2)->foregroundRole(), QPalette::Highlight);
    EXPECT_NE(view->card(0)->foregroundRole(), QPalette::Highlight);

    press(view->card(1));
    EXPECT_EQ(table.recNo(), 1);

    // Focus moves only in a window that is shown and active.
    show();
    nameEditor(2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table.recNo(), 2);
    // Focus given by the program must not move the cursor. Otherwise the table could change
    // record, and post a pending edit, without the user doing anything.
    nameEditor(0)->setFocus(Qt::OtherFocusReason); // not the user's move
    EXPECT_EQ(table.recNo(), 2);

    // Starts at -1 so that a signal for row 0 can be told from no signal at all.
    int doubleClicked = -1;
    QObject::connect(view, &DataCardView::cardDoubleClicked, view,
                     [&](int row) { doubleClicked = row; });
    // The double click lands on an editor inside the card, not on the card itself, and must still
    // be reported for the card's row.
    press(view->editor(0, 1), QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicked, 0);
    EXPECT_EQ(table.recNo(), 0);
}

TEST_F(CardViewTest, TypingIntoACardEditsItsRecord)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    auto *edit = nameEditor(2);
    // Puts the caret behind the three letters, so the typed character is appended.
    edit->setCursorPosition(3);
    type(edit, QStringLiteral("!"));
    // The cursor was on record 0; typing alone has to bring it to the record of the card before
    // the edit begins.
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(nome(), QStringLiteral("Tre!"));
    EXPECT_EQ(nameEditor(0)->text(), QStringLiteral("Uno"));

    // Typing into another card posts this one first.
    nameEditor(0)->setCursorPosition(3);
    type(nameEditor(0), QStringLiteral("?"));
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(nome(), QStringLiteral("Uno?"));
    table.post();
    table.last();
    EXPECT_EQ(nome(), QStringLiteral("Tre!"));
}

TEST_F(CardViewTest, ChangesPostAtOnceWhereAsked)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due")});
    view->setPostAtOnce(true);
    auto *group = qobject_cast<DataRadioGroup *>(view->editor(1, 1));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->button(0)->isChecked()); // null shows as the first choice
    group->button(1)->click();
    // Browse without a call to post() here shows that the click itself stored the record.
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.field(QStringLiteral("Tipo")).asInteger(), 1);
}

TEST_F(CardViewTest, ANewRecordKeepsItsCardWhenPosted)
{
    addNames({QStringLiteral("Uno")});
    table.append();
    ASSERT_EQ(view->cardCount(), 2);
    QWidget *card = view->card(1);
    EXPECT_EQ(view->currentCard(), 1);
    type(nameEditor(1), QStringLiteral("Due"));
    table.post();
    ASSERT_EQ(view->cardCount(), 2);
    // Compares the widget's address: the card must be kept, not rebuilt, when the record is
    // posted. A rebuilt card would lose focus and caret in the middle of the user's work.
    EXPECT_EQ(view->card(1), card);
    EXPECT_EQ(nameEditor(1)->text(), QStringLiteral("Due"));

    table.first();
    // Inserts ahead of "Uno", so the empty card takes index 0 and the others move down; cancelling
    // takes it away again.
    table.insert();
    EXPECT_EQ(view->cardCount(), 3);
    EXPECT_EQ(view->currentCard(), 0);
    EXPECT_TRUE(nameEditor(0)->text().isEmpty());
    table.cancel();
    EXPECT_EQ(view->cardCount(), 2);
}

TEST_F(CardViewTest, DropsGoToTheOwnersHandlers)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due")});
    window->show();
    QApplication::processEvents();
    EXPECT_FALSE(view->acceptDrops());
    QStringList seen;
    // Neither a row nor the usual -1 for nothing found, so an unchanged value shows that the drop
    // handler never ran.
    int droppedOn = -2;
    // Handlers for entering and dropping are given; the middle one is left null and must not be
    // needed.
    view->setDropHandlers({[&](QDragEnterEvent *e) {
                               seen << QStringLiteral("enter");
                               e->acceptProposedAction();
                           },
                           nullptr,
                           [&](QDropEvent *e) {
                               droppedOn = view->cardAt(e->position().toPoint());
                               e->acceptProposedAction();
                           }});
    EXPECT_TRUE(view->acceptDrops());
    // A line edit accepts drops by default and would take them before the view sees them, so the
    // view has to switch that off in its cards.
    EXPECT_FALSE(nameEditor(1)->acceptDrops());

    QMimeData mime;
    mime.setText(QStringLiteral("file.pdf"));
    // Drop events carry positions relative to the viewport, the same coordinates that cardAt
    // expects.
    const QPoint onSecond = view->card(1)->mapTo(view->viewport(), view->card(1)->rect().center());
    QDragEnterEvent enter(onSecond, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(onSecond), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(seen, QStringList{QStringLiteral("enter")});
    EXPECT_EQ(droppedOn, 1);
}

// A table of thousands of records: the cards exist for what is in view.
class ManyCardsTest : public CardViewTest
{
protected:
    void SetUp() override
    {
        CardViewTest::SetUp();
        QStringList names;
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("N%1").arg(i);
        // Filled while the window is still hidden, so that the check after it can show that no
        // widgets are built for an unseen view.
        addNames(names);
        EXPECT_EQ(view->builtCardCount(), 0) << "a hidden view builds no card";
        view->resize(400, 300);
        // A stop behind the view in the tab order, used to prove that Tab can leave the last card.
        after = new QLineEdit(window.get());
        after->move(0, 320);
        show();
        settle();
    }

    // Deferred deletes are not run by processEvents alone, so they are sent explicitly; without
    // that, released cards would still be alive. Several rounds are made because handling one
    // event can post others.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The built cards in row order do not overlap and follow one another.
    void expectStacked()
    {
        // bottom() is the last pixel row inside a card, one less than y plus height. A card from 0
        // to 99 has bottom 99, and the next may start at 100.
        int bottom = 0;
        for (int i = 0; i < view->cardCount(); ++i)
            if (QWidget *c = view->builtCard(i)) {
                EXPECT_GE(c->y(), bottom) << "card " << i;
                bottom = c->geometry().bottom();
            }
    }

    bool inView(int row)
    {
        // The rectangle is moved into viewport coordinates, since a card's own position is
        // relative to its parent. A card that shows only partly counts as in view.
        const QRect r(view->card(row)->mapTo(view->viewport(), QPoint()), view->card(row)->size());
        return view->viewport()->rect().intersects(r);
    }

    int focusRow()
    {
        // Walks all rows but asks for built cards only, so the search itself creates none.
        for (int i = 0; i < view->cardCount(); ++i)
            if (QWidget *c = view->builtCard(i); c && c->isAncestorOf(QApplication::focusWidget()))
                return i;
        return -1;
    }

    QLineEdit *after = nullptr;
};

TEST_F(ManyCardsTest, OnlyTheCardsInViewAreBuilt)
{
    EXPECT_EQ(view->cardCount(), 2000);
    EXPECT_GT(view->builtCardCount(), 0);
    // A loose limit: a view 300 pixels high needs only a few cards, and the exact number depends
    // on font and style.
    EXPECT_LT(view->builtCardCount(), 20);
    EXPECT_TRUE(inView(0));
    // More than 100000 pixels means over 50 for each record on average, so unbuilt cards must be
    // counted with a height too.
    expectStacked();
    // The scroll range covers every record.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 2000 * 50);

    // A QPointer turns null when its widget is deleted, which makes the release of this card
    // visible further down.
    QPointer<QWidget> early = view->builtCard(1);
    ASSERT_TRUE(early);
    table.setRecNo(1500);
    settle();
    EXPECT_TRUE(inView(1500));
    EXPECT_EQ(nameEditor(1500)->text(), QStringLiteral("N1500"));
    EXPECT_FALSE(early) << "a card far out of view is let go";
    EXPECT_LT(view->builtCardCount(), 40);
    expectStacked();
    // Goes from row to position and back again, at a place reached by scrolling.
    EXPECT_EQ(view->cardAt(view->card(1500)->mapTo(view->viewport(), QPoint(10, 10))), 1500);

    // Scrolling by hand to the end builds the last cards.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    settle();
    ASSERT_TRUE(view->builtCard(1999));
    EXPECT_TRUE(inView(1999));
    EXPECT_EQ(nameEditor(1999)->text(), QStringLiteral("N1999"));
    expectStacked();
}

TEST_F(ManyCardsTest, ACardGrowingPushesTheOthersDown)
{
    auto *memo = qobject_cast<QWidget *>(view->editor(0, 2));
    // Taken before any typing, as the height that the grown card is measured against.
    const int before = view->card(0)->height();
    memo->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 8; ++i) {
        type(memo, QStringLiteral("riga"));
        QTest::keyClick(memo, Qt::Key_Return);
    }
    settle();
    EXPECT_GT(view->card(0)->height(), before + 50);
    expectStacked();
}

TEST_F(ManyCardsTest, TabGoesOnToTheNextRecordsCard)
{
    // Built cards run on from row 0 here, so the first gap marks the end. The row after it must
    // have no widget yet, or Tab would not have to build one.
    int last = 0;
    while (view->builtCard(last + 1))
        ++last;
    ASSERT_LT(last + 1, view->cardCount());

    // From the last box of the last built card into the next record's card.
    view->editor(last, 2)->setFocus(Qt::TabFocusReason);
    // The key goes to whichever widget holds focus, which may be a child of the editor and not the
    // editor itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    // Three things have to follow the key: the focus, the table cursor and the scroll position.
    EXPECT_EQ(focusRow(), last + 1);
    EXPECT_EQ(QApplication::focusWidget(), nameEditor(last + 1));
    EXPECT_EQ(table.recNo(), last + 1);
    EXPECT_TRUE(inView(last + 1));

    // Going back must return to the card just left, which therefore has to be still there or be
    // built again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(focusRow(), last);
    EXPECT_EQ(table.recNo(), last);

    // Out of the last record's card: past the view.
    view->editor(1999, 2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

} // namespace
