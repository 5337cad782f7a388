#include "WidgetTest.h"

#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"

#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

using namespace vx9;

namespace {

class CardViewTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        view = new DataCardView(&source, window.get());
        view->resize(400, 600);
        using E = DataCardView::Editor;
        DataCardView::Row tipo{QStringLiteral("Tipo"), E::RadioGroup, QStringLiteral("Tipo")};
        tipo.choices = {{QStringLiteral("Normale"), 0}, {QStringLiteral("Capitolo"), 1}};
        view->setRows({{QStringLiteral("Nome"), E::Text, QStringLiteral("Nominativo")},
                       tipo,
                       {QStringLiteral("Note"), E::Memo, QString(), false}});
    }

    DataLineEdit *nameEditor(int card)
    {
        return qobject_cast<DataLineEdit *>(view->editor(card, 0));
    }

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

    show();
    nameEditor(2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table.recNo(), 2);
    nameEditor(0)->setFocus(Qt::OtherFocusReason); // not the user's move
    EXPECT_EQ(table.recNo(), 2);

    int doubleClicked = -1;
    QObject::connect(view, &DataCardView::cardDoubleClicked, view,
                     [&](int row) { doubleClicked = row; });
    press(view->editor(0, 1), QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicked, 0);
    EXPECT_EQ(table.recNo(), 0);
}

TEST_F(CardViewTest, TypingIntoACardEditsItsRecord)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    auto *edit = nameEditor(2);
    edit->setCursorPosition(3);
    type(edit, QStringLiteral("!"));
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
    EXPECT_EQ(view->card(1), card);
    EXPECT_EQ(nameEditor(1)->text(), QStringLiteral("Due"));

    table.first();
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
    int droppedOn = -2;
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
    EXPECT_FALSE(nameEditor(1)->acceptDrops());

    QMimeData mime;
    mime.setText(QStringLiteral("file.pdf"));
    const QPoint onSecond = view->card(1)->mapTo(view->viewport(), view->card(1)->rect().center());
    QDragEnterEvent enter(onSecond, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(onSecond), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(seen, QStringList{QStringLiteral("enter")});
    EXPECT_EQ(droppedOn, 1);
}

} // namespace
