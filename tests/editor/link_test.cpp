/*
 * Checks how the attachment cards mirror the Link table and how the user changes it through them.
 * Rows are added straight to the table, and the cards' own widgets are then read to see the order,
 * names and pictures shown. Input goes the other way: a number typed in a card, a delete command
 * or a double-click must reach the right row or signal. Confirmation dialogs are answered in
 * advance, because the question comes up while the key or menu action is still being handled.
 */
#include "PageInput.h"

#include "editor/Pagelink.h"
#include "widgets/DataCardView.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace vx9;
using namespace page_input;

namespace {

// Unlike the drop tests, this fixture fills the table directly, so no files are needed on disk.
class LinkPage : public FrameFixture
{
protected:
    DataCardView *cards() const { return frame->Pagelink->cxGridDBCardView1; }
    MemTable &links() { return frame->Dati->Link; }

    // Adds attachments as dropping files does; each gets the next order number.
    void addFiles(const QStringList &names)
    {
        for (const QString &name : names) {
            links().append();
            links().field(QStringLiteral("Link")).setString(name);
            links().post();
        }
    }

    // Reads the labels on the cards and not the table, so a view that failed to follow the table
    // would be noticed.
    QStringList shownNames() const
    {
        QStringList out;
        for (int i = 0; i < cards()->cardCount(); ++i)
            out << qobject_cast<DataLabel *>(cards()->editor(i, TPagelink::RowLink))->text();
        return out;
    }

    // Looks the box up by card position each time; after a reordering the same position can belong
    // to another attachment. Gives null if the row's editor is not a line edit.
    DataLineEdit *numero(int card) const
    {
        return qobject_cast<DataLineEdit *>(cards()->editor(card, TPagelink::RowNumeroRiga));
    }
};

TEST_F(LinkPage, CardsFollowTheTableInNumeroRigaOrder)
{
    EXPECT_EQ(cards()->cardCount(), 0);
    EXPECT_EQ(cards()->emptyText(), QStringLiteral("<Nessun dato da visualizzare>"));
    EXPECT_TRUE(frame->Pagelink->cxGrid3->isAncestorOf(cards()));

    addFiles({QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")});
    EXPECT_EQ(shownNames(), QStringList({"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_EQ(numero(0)->text(), QStringLiteral("100"));

    // A number put in the table moves the card.
    links().first();
    // The row must be put in edit mode before its field is set, and the card order is checked
    // after the post.
    links().edit();
    links().field(QStringLiteral("NumeroRiga")).setInteger(250);
    links().post();
    // With 250, a.pdf lands between the others, so b.pdf has a lower number and c.pdf a higher
    // one.
    EXPECT_EQ(shownNames(), QStringList({"b.pdf", "a.pdf", "c.pdf"}));
}

TEST_F(LinkPage, EditingNumeroRigaReorders)
{
    addFiles({QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")});
    DataLineEdit *first = numero(0);
    // Selects the old "100" so that the typed number replaces it and is not added to it.
    first->selectAll();
    enter(first, QStringLiteral("350"));

    EXPECT_FALSE(links().isEditing()) << "posted when typed";
    // 350 is beyond c.pdf's number too, so this time a.pdf goes to the end.
    EXPECT_EQ(shownNames(), QStringList({"b.pdf", "c.pdf", "a.pdf"}));
    // Fetched again at position 2, where the edited row has moved.
    EXPECT_EQ(numero(2)->text(), QStringLiteral("350"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LinkPage, RowsAreTheNumberTheNameReadOnlyAndThePictureWithoutCaption)
{
    QImage thumb(150, 212, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(thumb.save(&buffer, "JPG"));
    addFiles({QStringLiteral("a.pdf")});
    links().edit();
    links().field(QStringLiteral("Image")).setBytes(jpeg);
    links().post();

    ASSERT_EQ(cards()->cardCount(), 1);
    DataLineEdit *number = numero(0);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->width(), 100);
    EXPECT_FALSE(number->isReadOnly());
    auto *name = qobject_cast<DataLabel *>(cards()->editor(0, TPagelink::RowLink));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("a.pdf"));
    auto *picture = qobject_cast<DataPicture *>(cards()->editor(0, TPagelink::RowImage));
    ASSERT_NE(picture, nullptr);
    // The picture widget holds the image in its full size, decoded from the stored JPEG.
    EXPECT_EQ(picture->image().size(), thumb.size());
    EXPECT_EQ(picture->width(), 150);

    QStringList captions;
    // DataLabel is a QLabel as well, so the labels showing field values are filtered out. Only
    // captions remain, and the picture row adds none.
    for (const QLabel *l : cards()->card(0)->findChildren<QLabel *>())
        if (!qobject_cast<const DataLabel *>(l))
            captions << l->text();
    EXPECT_EQ(captions, QStringList({"NumeroRiga", "Link"}));
}

} // namespace

// A wrong attachment is removed with the cards' own delete command: the
// Delete key on the card clicked, Ctrl+Delete inside its number box, or
// "Elimina" in its menu; each asks first, and the file on the disk stays.
TEST_F(LinkPage, AnAttachmentIsRemovedAfterAsking)
{
    using Button = Dialogs::Button;
    addFiles({"a.pdf", "b.pdf", "c.pdf", "d.pdf"});
    // Resets the flag after the rows are added, so that from here on it reflects the deletions
    // alone.
    frame->setModificato(false);
    // The two sentences of the question are separated by a single carriage return, character 13.
    const QString question = QStringLiteral("Eliminare l'allegato \"b.pdf\" dal documento?") +
                             QChar(13) + QStringLiteral("Il file sul disco non viene cancellato.");

    QWidget *name = cards()->editor(1, TPagelink::RowLink);
    QTest::mouseClick(name, Qt::LeftButton);
    // Delete acts on the current card, so the click has to have selected b.pdf first.
    ASSERT_EQ(cards()->currentCard(), 1);
    dialogs.answerConfirm(Button::No);
    QTest::keyClick(cards(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.confirmTexts(), QStringList{question});
    EXPECT_EQ(shownNames(), QStringList({"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    // Answering No must leave both the rows and the modified flag as they were.
    EXPECT_FALSE(frame->Modificato());

    dialogs.answerConfirm(Button::Yes);
    QTest::keyClick(cards(), Qt::Key_Delete);
    EXPECT_EQ(shownNames(), QStringList({"a.pdf", "c.pdf", "d.pdf"}));
    EXPECT_TRUE(frame->Modificato());

    dialogs.answerConfirm(Button::Yes);
    // With b.pdf gone, card 2 is d.pdf. The key goes to the number box, where Delete alone belongs
    // to the text.
    QTest::keyClick(numero(2), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(shownNames(), QStringList({"a.pdf", "c.pdf"}));

    // The caller owns the menu that cardMenu() returns, so the pointer deletes it at the end of
    // the test.
    std::unique_ptr<QMenu> menu(cards()->cardMenu(0));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Elimina"));
    dialogs.answerConfirm(Button::Yes);
    // Triggers the action without opening the menu on screen; card 0 is a.pdf, which leaves c.pdf
    // alone.
    menu->actions()[0]->trigger();
    EXPECT_EQ(shownNames(), QStringList({"c.pdf"}));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A double-click on an attachment's picture opens the viewer once.
TEST_F(LinkPage, ADoubleClickOnThePictureIsOneDoubleClick)
{
    addFiles({"a.pdf", "b.pdf"});
    int opened = 0;
    QObject::connect(cards(), &DataCardView::cardDoubleClicked, [&](int row) {
        ++opened;
        // The signal carries the position of the card, 1 for b.pdf, whichever of its widgets was
        // clicked.
        EXPECT_EQ(row, 1);
    });
    QTest::mouseDClick(cards()->editor(1, TPagelink::RowImage), Qt::LeftButton);
    // A double-click reported by both the picture and the card around it would make this 2.
    EXPECT_EQ(opened, 1);
    QTest::mouseDClick(cards()->editor(1, TPagelink::RowLink), Qt::LeftButton);
    // The counter runs on, so 2 means one more signal, this time from the name label.
    EXPECT_EQ(opened, 2);
}
