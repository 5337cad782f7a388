/*
 * Drives the data-bound controls with key, mouse, wheel and focus events and checks what reaches
 * the table, and what the table shows back in them. A control's change goes through the data
 * source into the current record, which enters Edit, or Insert when the table is empty; it is
 * stored only by a post. Errors that no caller can catch arrive in the fixture's list through the
 * source's handler. The window owns the controls and, as the fixture's last member, is destroyed
 * before the source and the table they are bound to.
 */
#include "WidgetTest.h"

#include "util/Error.h"
#include "widgets/DataChoice.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QWheelEvent>

using namespace vx9;

namespace {

using ControlsTest = WidgetTest;

TEST_F(ControlsTest, TypingPutsTheRecordIntoEditingAndWritesTheField)
{
    addNames({QStringLiteral("Anna")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    EXPECT_EQ(edit->text(), QStringLiteral("Anna"));

    // A text that comes from the table leaves the cursor at its start, so without End the letters
    // would go in before "Anna".
    key(edit, Qt::Key_End);
    type(edit, QStringLiteral("lisa"));

    // The field follows the typing, but the record is not posted: it stays in Edit with its change
    // pending.
    EXPECT_EQ(table.state(), MemTable::State::Edit);
    EXPECT_EQ(nome(), QStringLiteral("Annalisa"));
    EXPECT_TRUE(table.isModified());
}

TEST_F(ControlsTest, TypingOnAnEmptyTableBeginsANewRecord)
{
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    // There is no record to edit, so the first letter begins one and the rest go into the same
    // record.
    type(edit, QStringLiteral("Bruno"));
    EXPECT_EQ(table.state(), MemTable::State::Insert);
    EXPECT_EQ(nome(), QStringLiteral("Bruno"));
}

TEST_F(ControlsTest, OwnEchoDoesNotDisturbTyping)
{
    addNames({QStringLiteral("ac")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    // Between "a" and "c", a place that neither the start nor the end of the text could be
    // mistaken for.
    edit->setCursorPosition(1);
    type(edit, QStringLiteral("b"));
    // A repaint from the table would have put the cursor at the end.
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Goes in after the "b"; a cursor moved by the table's echo would have put it elsewhere.
    type(edit, QStringLiteral("x"));
    EXPECT_EQ(nome(), QStringLiteral("abxc"));
}

TEST_F(ControlsTest, LeavingTheControlPostsTheRecord)
{
    addNames({QStringLiteral("Anna")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    auto *other = new QLineEdit(window.get());
    other->move(0, 40);
    // Focus moves only within an active window, so without this no focus change would reach the
    // edit and nothing would be posted.
    show();
    edit->setFocus();
    type(edit, QStringLiteral("X"));
    ASSERT_TRUE(table.isEditing());

    other->setFocus();

    EXPECT_EQ(table.state(), MemTable::State::Browse);
    // The post changed the record in place and added none.
    EXPECT_EQ(table.recordCount(), 1);
    // Holds wherever the cursor stood when the "X" was typed.
    EXPECT_EQ(nome(), edit->text());
}

TEST_F(ControlsTest, StringFieldLimitsTheLength)
{
    addNames({QString()});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    auto *memo = new DataLineEdit(&source, QStringLiteral("Note"), window.get());
    // The limit comes from the field: the fixture declares Nome with 10 characters and gives the
    // memo field Note no length.
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_GT(memo->maxLength(), 10);

    // Twelve letters: the control drops "k" and "l" itself, so the field gets no more than it can
    // hold.
    type(edit, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(nome(), QStringLiteral("abcdefghij"));
}

TEST_F(ControlsTest, ControlsFollowTheCursor)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    edit->clearFocus(); // the user is elsewhere
    table.next();
    EXPECT_EQ(edit->text(), QStringLiteral("Due"));
    table.edit();
    // A change made by code shows at once, before any post; cancelling then brings back the stored
    // "Due".
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Tre"));
    EXPECT_EQ(edit->text(), QStringLiteral("Tre"));
    table.cancel();
    EXPECT_EQ(edit->text(), QStringLiteral("Due"));
    EXPECT_EQ(edit->cursorPosition(), 0) << "a text from the table reads from its beginning";
}

TEST_F(ControlsTest, NumberIsWrittenWhenTypingEnds)
{
    addNames({QStringLiteral("Anna")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Tipo"), window.get());
    // The first key already puts the record into editing, though an integer field cannot take the
    // text yet.
    type(edit, QStringLiteral("-"));
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(errors.isEmpty()); // "-" is no number yet, and no error either
    type(edit, QStringLiteral("12"));
    // The control must hand over its waiting text before the record is stored, or the -12 would be
    // missing from it.
    source.post();
    EXPECT_EQ(table.field(QStringLiteral("Tipo")).value(), QVariant(qint64(-12)));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ControlsTest, RefusedNumberStaysInTheControl)
{
    addNames({QStringLiteral("Anna")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Tipo"), window.get());
    type(edit, QStringLiteral("12a"));
    // Return ends the typing, and only then is "12a" converted and refused. The text stays for
    // correction and the record stays open.
    key(edit, Qt::Key_Return);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("12a"));
    EXPECT_TRUE(table.isEditing());
}

TEST_F(ControlsTest, RecordRuleRefusingThePostReachesTheHandlerAndKeepsTheText)
{
    addNames({QStringLiteral("Anna")});
    // Runs inside the post; throwing from it stops the record from being stored.
    table.beforePost = [](MemTable &t) {
        if (t.field(QStringLiteral("Nome")).asString().contains(u'!'))
            throw Error(QStringLiteral("Nome non valido"));
    };
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    auto *other = new QLineEdit(window.get());
    show();
    edit->setFocus();
    key(edit, Qt::Key_End);
    type(edit, QStringLiteral("!"));

    // Leaving the control posts without a caller who could catch the error, so it goes to the
    // handler.
    other->setFocus();

    EXPECT_EQ(errors, QStringList{QStringLiteral("Nome non valido")});
    EXPECT_TRUE(table.isEditing());
    // Only the post was refused: the field had taken the text while it was typed, and nothing
    // rolls it back.
    EXPECT_EQ(nome(), QStringLiteral("Anna!"));
    EXPECT_EQ(edit->text(), QStringLiteral("Anna!"));
    // The caller of post() gets the error itself.
    EXPECT_THROW(source.post(), Error);
}

TEST_F(ControlsTest, CheckBoxReadsNullAsUnchecked)
{
    const struct
    {
        QVariant value;
        bool checked;
    } cases[] = {{QVariant(), false}, {false, false}, {true, true}};
    // One box serves all the cases, so it must repaint for each appended record, not just read the
    // field when it is made.
    auto *box =
        new DataCheckBox(&source, QStringLiteral("Flag"), QStringLiteral("Flag"), window.get());
    for (const auto &c : cases) {
        table.append();
        table.field(QStringLiteral("Flag")).setValue(c.value);
        table.post();
        EXPECT_EQ(box->isChecked(), c.checked) << c.value.toString().toStdString();
    }
}

TEST_F(ControlsTest, CheckBoxClickWritesTheField)
{
    addNames({QStringLiteral("Anna")});
    auto *box = new DataCheckBox(&source, QStringLiteral("Flag"), QString(), window.get());
    // Flag was never set, so the box starts unchecked from a null and the first click gives true.
    box->click();
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(table.field(QStringLiteral("Flag")).value(), QVariant(true));
    // From here a click also posts, which is why the table is back in Browse after the next one.
    // Unchecking stores false, not null.
    box->link()->setPostAtOnce(true);
    box->click();
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(table.field(QStringLiteral("Flag")).value(), QVariant(false));
}

TEST_F(ControlsTest, DateEditShowsNullAsEmptyAndBack)
{
    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    EXPECT_TRUE(date->lineEdit()->text().isEmpty());
    // A null has no date behind the empty text either; today's date must not slip in.
    EXPECT_FALSE(date->date().isValid());

    table.edit();
    // Set by code, not by typing: the control shows it day first, with zeros filled in.
    table.field(QStringLiteral("Giorno")).setDate(QDate(2024, 3, 9));
    EXPECT_EQ(date->lineEdit()->text(), QStringLiteral("09/03/2024"));

    table.field(QStringLiteral("Giorno")).clear();
    EXPECT_TRUE(date->lineEdit()->text().isEmpty());
    table.post();
}

TEST_F(ControlsTest, DateEditUserTypesAndClearsTheDate)
{
    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    // The keys go to the inner line edit, where the text is typed. The day comes first, so
    // "1/2/2023" is 1 February, and Return rewrites it as "01/02/2023".
    type(date->lineEdit(), QStringLiteral("1/2/2023"));
    key(date->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(table.field(QStringLiteral("Giorno")).asDate(), QDate(2023, 2, 1));
    EXPECT_EQ(date->lineEdit()->text(), QStringLiteral("01/02/2023"));

    date->lineEdit()->selectAll();
    key(date->lineEdit(), Qt::Key_Backspace);
    // An empty text means null and is not refused as a bad date. Return hands the value to the
    // field but does not post the record.
    key(date->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(table.field(QStringLiteral("Giorno")).isNull());
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ControlsTest, DateEditRefusesTextThatIsNoDate)
{
    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    // The right shape but no such day. It must be refused, not carried over into March, and the
    // text stays as typed.
    type(date->lineEdit(), QStringLiteral("31/02/2023"));
    key(date->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(table.field(QStringLiteral("Giorno")).isNull());
    EXPECT_EQ(date->lineEdit()->text(), QStringLiteral("31/02/2023"));
}

TEST_F(ControlsTest, DateEditTakesDatesTypedAsDigitsOnly)
{
    // Two-digit years fall within fifty years of this one, as with slashes.
    const int century = QDate::currentDate().year() / 100 * 100;
    // Eight digits read as day, month and four-digit year, six as the same with a two-digit year;
    // blanks around them do not count. Refused are other lengths, a letter O among the digits, and
    // a day that does not exist, such as 31022025.
    const struct
    {
        const char *typed;
        QDate expected; // invalid: refused
    } cases[] = {
        {"21062025", QDate(2025, 6, 21)},
        {"210625", QDate(century + 25, 6, 21)},
        {"01012000", QDate(2000, 1, 1)},
        {"21/06/25", QDate(century + 25, 6, 21)},
        {" 21062025 ", QDate(2025, 6, 21)},
        {"31022025", QDate()},
        {"2106202", QDate()},
        {"21O625", QDate()},
        {"2106", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QDate expected = c.expected;
        if (expected.isValid() && expected.year() > QDate::currentDate().year() + 50)
            expected = expected.addYears(-100);
        // Static, so the reading of a text is tested here without a control; below, one date goes
        // through the control as well.
        EXPECT_EQ(DataDateEdit::typedDate(QString::fromLatin1(c.typed)), expected);
    }

    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    type(date->lineEdit(), QStringLiteral("21062025"));
    key(date->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(table.field(QStringLiteral("Giorno")).asDate(), QDate(2025, 6, 21));
    EXPECT_EQ(date->lineEdit()->text(), QStringLiteral("21/06/2025"));
}

// A date refused is said once; the keyboard stays in the box with the text
// selected, so that what is typed next corrects it.
TEST_F(ControlsTest, DateEditRefusesOnceAndKeepsTheFieldForCorrection)
{
    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    auto *other = new QLineEdit(window.get());
    other->move(0, 40);
    QWidget box; // what a message box does to the focus while it is open
    // Takes the place of the fixture's handler, so it must fill the list itself. Showing and
    // hiding the box sends real focus changes while the refusal is still being handled, and
    // leaving the date box could otherwise set off a second one.
    source.setErrorHandler([&](const QString &m) {
        errors << m;
        box.show();
        QApplication::setActiveWindow(&box);
        QApplication::processEvents();
        box.hide();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    });
    show();
    date->lineEdit()->setFocus();
    QApplication::processEvents();

    type(date->lineEdit(), QStringLiteral("32062025"));
    key(date->lineEdit(), Qt::Key_Return);
    key(date->lineEdit(), Qt::Key_Return);
    // The third time the same refused text is handed over, after two Returns; only the first may
    // be reported.
    source.updateRecord(); // as the check of the document does
    QApplication::processEvents();
    EXPECT_EQ(errors.size(), 1) << qPrintable(errors.join(u'|'));
    // The other window took the focus away, so it must have been given back to the date box.
    EXPECT_EQ(QApplication::focusWidget(), date->lineEdit());
    EXPECT_EQ(date->lineEdit()->selectedText(), QStringLiteral("32062025"));
    EXPECT_TRUE(table.field(QStringLiteral("Giorno")).isNull());

    // Typed with nothing cleared first: the selected text is replaced. Were it not selected, the
    // new digits would be added to the old ones and refused again.
    type(date->lineEdit(), QStringLiteral("30062025"));
    key(date->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(table.field(QStringLiteral("Giorno")).asDate(), QDate(2025, 6, 30));
}

TEST_F(ControlsTest, DateEditCalendarPickWritesTheDate)
{
    addNames({QStringLiteral("Anna")});
    auto *date = new DataDateEdit(&source, QStringLiteral("Giorno"), window.get());
    // The calendar's own signal stands for the user's click. A pick is complete in itself, so the
    // field is written without Return or leaving the box.
    Q_EMIT date->calendar()->clicked(QDate(2022, 12, 31));
    EXPECT_EQ(table.field(QStringLiteral("Giorno")).asDate(), QDate(2022, 12, 31));
    EXPECT_EQ(date->date(), QDate(2022, 12, 31));
}

TEST_F(ControlsTest, RadioGroupShowsTheDefaultForNull)
{
    addNames({QStringLiteral("Anna")});
    const QList<DataRadioGroup::Item> items = {{QStringLiteral("Normale"), 0},
                                               {QStringLiteral("Capitolo"), 1},
                                               {QStringLiteral("Altro"), 2}};
    auto *group = new DataRadioGroup(&source, QStringLiteral("Tipo"), items, window.get());
    // Affects only what is shown: a null field checks button 2, while the field stays null and the
    // record is not put into editing.
    group->setNullValue(2);
    EXPECT_TRUE(group->button(2)->isChecked());
    EXPECT_TRUE(table.field(QStringLiteral("Tipo")).isNull());
    EXPECT_FALSE(table.isEditing());

    // A click by the user does write, and replaces the null with the button's number.
    group->button(1)->click();
    EXPECT_EQ(table.field(QStringLiteral("Tipo")).value(), QVariant(qint64(1)));
    EXPECT_EQ(group->value(), 1);
}

TEST_F(ControlsTest, ComboAcceptsTypedTextAndPickedItems)
{
    addNames({QStringLiteral("Anna")});
    auto *combo = new DataComboBox(&source, QStringLiteral("Nome"),
                                   {QStringLiteral("400V"), QStringLiteral("230V")}, window.get());
    // Selects "Anna" so that typing replaces it instead of adding to it.
    combo->lineEdit()->selectAll();
    type(combo->lineEdit(), QStringLiteral("110V"));
    // Text that is not among the items is accepted and written as it is typed.
    EXPECT_EQ(nome(), QStringLiteral("110V"));
    EXPECT_EQ(combo->count(), 2); // typed text is no new item

    // The signal a combo box gives for the user's pick, here the second item, "230V".
    Q_EMIT combo->activated(1);
    EXPECT_EQ(nome(), QStringLiteral("230V"));
}

TEST_F(ControlsTest, TheWheelPicksOnlyInTheBoxTheUserIsIn)
{
    addNames({QStringLiteral("400V")});
    auto *combo = new DataComboBox(&source, QStringLiteral("Nome"),
                                   {QStringLiteral("400V"), QStringLiteral("230V")}, window.get());
    auto *other = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    show();
    other->setFocus();
    // Passing over the box on the way down a page: the page scrolls.
    EXPECT_NE(combo->focusPolicy(), Qt::WheelFocus);
    auto wheel = [&] {
        // An angle of -120 is one notch downwards, which in a combo box means the next item.
        QWheelEvent e(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &e);
        // A wheel event left unaccepted is passed on to the parent, and that is what lets a page
        // around the box scroll.
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel());
    EXPECT_EQ(nome(), QStringLiteral("400V"));
    EXPECT_FALSE(table.isEditing());

    // The same notch now counts: from "400V" it moves to "230V" and writes the field.
    combo->setFocus();
    EXPECT_TRUE(wheel());
    EXPECT_EQ(nome(), QStringLiteral("230V"));
}

TEST_F(ControlsTest, MemoWritesItsTextUnlessReadOnly)
{
    addNames({QStringLiteral("Anna")});
    auto *memo = new DataMemo(&source, QStringLiteral("Note"), window.get());
    // On the same field as the first memo, so it must follow what is typed there before any post.
    // Being read-only stops the user's keys, not the updates from the table.
    auto *shown = new DataMemo(&source, QStringLiteral("Note"), window.get());
    shown->setReadOnly(true);
    memo->insertPlainText(QStringLiteral("riga 1\nriga 2"));
    EXPECT_EQ(table.field(QStringLiteral("Note")).asString(), QStringLiteral("riga 1\nriga 2"));
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("riga 1\nriga 2"));

    // Ends the editing begun by the first memo; otherwise the last check could not tell whether
    // the key in the read-only one had started it.
    table.cancel();
    type(shown, QStringLiteral("x"));
    EXPECT_FALSE(table.isEditing());
}

// A plain red picture encoded in memory. Its pixel format has no transparency, so every format
// used here can hold it.
QByteArray picture(int w, int h, const char *format = "PNG")
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

TEST_F(ControlsTest, PictureShowsTheBlobAndReportsDoubleClicks)
{
    addNames({QStringLiteral("Anna")});
    auto *pic = new DataPicture(&source, QStringLiteral("Foto"), window.get());
    pic->setBoxSize(QSize(372, 90));
    // The box keeps its size whatever the picture; here there is none yet.
    EXPECT_EQ(pic->size(), QSize(372, 90));
    EXPECT_TRUE(pic->image().isNull());

    table.edit();
    // The control is not told the format and has to recognise it from the bytes. Each new blob
    // replaces the picture before it.
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        table.field(QStringLiteral("Foto")).setBytes(picture(40, 20, format));
        EXPECT_EQ(pic->image().size(), QSize(40, 20)) << format;
    }
    pic->setStretch(true);
    EXPECT_TRUE(pic->stretch());

    int doubleClicks = 0;
    QObject::connect(pic, &DataPicture::doubleClicked, [&] { ++doubleClicks; });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), pic->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pic, &dbl);
    EXPECT_EQ(doubleClicks, 1);

    // Clearing the field must drop the last picture, not leave it on show.
    table.field(QStringLiteral("Foto")).clear();
    EXPECT_TRUE(pic->image().isNull());
}

TEST_F(ControlsTest, PictureWithFixedWidthTakesThePictureHeight)
{
    addNames({QStringLiteral("Anna")});
    table.edit();
    // Stored before the control exists, so the control must load the blob when it is made and not
    // only when the field changes.
    table.field(QStringLiteral("Foto")).setBytes(picture(300, 200));
    auto *pic = new DataPicture(&source, QStringLiteral("Foto"), window.get());
    // The frame takes room on both sides, which leaves 150 for the picture. Scaled from 300 by 200
    // to that width it is 100 high, and the frame adds to the height in the same way.
    pic->setFixedBoxWidth(150 + 2 * pic->frameWidth());
    EXPECT_EQ(pic->width(), 150 + 2 * pic->frameWidth());
    EXPECT_EQ(pic->height(), 100 + 2 * pic->frameWidth());
}

} // namespace
