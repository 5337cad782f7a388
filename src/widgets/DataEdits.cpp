/*
 * Text controls bound to a field through a FieldLink: line edit, combo box, memo and a read-only
 * label. In the line edit and combo box, each keystroke in a text field is written at once, while
 * other field types just enter edit mode and have their text converted on commit, since a
 * half-typed number may not be valid yet. pending_ marks text still to be written and keeps
 * refresh from replacing it during an edit of the current record. showing_ marks text put in by
 * code, so that it is not taken for the user's.
 */
#include "widgets/DataEdits.h"

#include <QAbstractTextDocumentLayout>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QWheelEvent>
#include <cmath>

namespace vx9 {

namespace {

// A link without a field definition counts as not text, so its typed text takes the writeText
// path.
bool isTextField(const FieldLink &link)
{
    const FieldDef *d = link.def();
    return d && valueClass(d->type) == ValueClass::Text;
}

int maxLengthFor(const FieldLink &link)
{
    const FieldDef *d = link.def();
    // A type with a size limit but a size of 0 gets the default length as well, otherwise nothing
    // could be typed.
    if (d && hasSizeLimit(d->type) && d->size > 0)
        return d->size;
    return 32767; // QLineEdit's own default
}

} // namespace

// ------------------------------------------------------------ DataLineEdit

DataLineEdit::DataLineEdit(DataSource *source, const QString &field, QWidget *parent)
    : QLineEdit(parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    link_->watchFocus(this);
    connect(this, &QLineEdit::textEdited, this, &DataLineEdit::edited);
    connect(this, &QLineEdit::editingFinished, this, &DataLineEdit::commit);
    if (source)
        connect(source, &DataSource::updateRequested, this, [this] {
            if (pending_ && link_->isCurrent())
                commit();
        });
    refresh();
}

void DataLineEdit::refresh()
{
    // Setting the limit puts the text again, which moves the cursor.
    if (const int limit = maxLengthFor(*link_); maxLength() != limit)
        setMaxLength(limit);
    // Text typed into a number field stays until it is written or dropped.
    if (pending_ && link_->table() && link_->table()->isEditing() && link_->isCurrent())
        return;
    pending_ = false;
    const QString t = link_->text();
    if (text() != t) {
        setText(t);
        // A long text shown from the table reads from its beginning, as on
        // paper; only the one typing it sees its end.
        if (!hasFocus())
            setCursorPosition(0);
    }
}

void DataLineEdit::edited(const QString &text)
{
    if (isTextField(*link_)) {
        if (!link_->write(text))
            pending_ = true; // written again on leaving, so the error is seen
        return;
    }
    // Set only if the record could be put in edit; otherwise commit has nothing to write.
    pending_ = link_->beginEdit();
}

void DataLineEdit::commit()
{
    if (pending_) {
        pending_ = false;
        // A text field takes the string as it is, other types go through writeText. On refusal
        // pending_ is set again, so the next commit retries.
        if (!(isTextField(*link_) ? link_->write(text()) : link_->writeText(text()))) {
            pending_ = true;
            return;
        }
        link_->changeDone();
    }
}

// ------------------------------------------------------------ DataComboBox

DataComboBox::DataComboBox(DataSource *source, const QString &field, const QStringList &items,
                           QWidget *parent)
    : QComboBox(parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    setEditable(true);
    // Enter on a typed text would otherwise add that text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The wheel passing over the box does not take the keyboard into it.
    setFocusPolicy(Qt::StrongFocus);
    addItems(items);
    link_->watchFocus(this);
    watchLineEdit();
    connect(this, &QComboBox::activated, this, &DataComboBox::picked);
    if (source)
        connect(source, &DataSource::updateRequested, this, [this] {
            if (pending_ && link_->isCurrent())
                commit();
        });
    refresh();
}

void DataComboBox::watchLineEdit()
{
    if (QLineEdit *le = lineEdit()) {
        le->setMaxLength(maxLengthFor(*link_));
        link_->watchFocus(le);
        // This function runs again on every refresh, because the line edit depends on the box
        // being editable. Without UniqueConnection each pass would add a connection, and after
        // three passes one keystroke would call edited three times.
        connect(le, &QLineEdit::textEdited, this, &DataComboBox::edited, Qt::UniqueConnection);
        connect(le, &QLineEdit::editingFinished, this, &DataComboBox::commit, Qt::UniqueConnection);
    }
}

void DataComboBox::setItems(const QStringList &items)
{
    // The guard nests with the one in refresh: that one restores true, not false, so showing_
    // holds until this function returns.
    QScopedValueRollback guard(showing_, true);
    clear();
    addItems(items);
    refresh();
}

void DataComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, so a scrolling view keeps scrolling when the
    // pointer crosses the box instead of changing the value.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DataComboBox::refresh()
{
    watchLineEdit();
    if (pending_ && link_->table() && link_->table()->isEditing() && link_->isCurrent())
        return;
    pending_ = false;
    QScopedValueRollback guard(showing_, true);
    const QString t = link_->text();
    if (isEditable()) {
        if (currentText() != t) {
            setEditText(t);
            if (!hasFocus() && lineEdit())
                lineEdit()->setCursorPosition(0);
        }
    } else {
        // findText gives -1 for a text not in the list, which leaves the box without a selection.
        setCurrentIndex(findText(t));
    }
}

void DataComboBox::edited(const QString &text)
{
    if (isTextField(*link_)) {
        if (!link_->write(text))
            pending_ = true;
        return;
    }
    pending_ = link_->beginEdit();
}

void DataComboBox::picked(int index)
{
    if (showing_ || index < 0)
        return;
    // The pick replaces whatever was typed before, so a later commit must not write again. If the
    // pick is refused, the cleared flag also lets refresh show the field's text.
    pending_ = false;
    if (link_->writeText(itemText(index)))
        link_->changeDone();
    else
        refresh();
}

void DataComboBox::commit()
{
    if (!pending_)
        return;
    pending_ = false;
    if (!link_->writeText(currentText())) {
        pending_ = true;
        return;
    }
    link_->changeDone();
}

// ---------------------------------------------------------------- DataMemo

DataMemo::DataMemo(DataSource *source, const QString &field, QWidget *parent)
    : QTextEdit(parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    // Pasted text loses its formatting, in keeping with toPlainText, which is what gets written.
    setAcceptRichText(false);
    setTabChangesFocus(true);
    link_->watchFocus(this);
    connect(this, &QTextEdit::textChanged, this, &DataMemo::edited);
    refresh();
}

void DataMemo::refresh()
{
    const QString t = link_->text();
    // setPlainText resets the cursor and the undo history, so it is skipped when the text is
    // already the same, as after the user's own keystroke.
    if (toPlainText() != t) {
        QScopedValueRollback guard(showing_, true);
        setPlainText(t);
    }
    fitHeight();
}

void DataMemo::edited()
{
    // Comes before the guard because text shown by refresh changes the height too. textChanged
    // fires for changes made in code as well, and showing_ stops those from being written.
    fitHeight();
    if (showing_ || isReadOnly())
        return;
    // A refused text stays in the box; leaving it tries again.
    link_->write(toPlainText());
}

void DataMemo::setAutoHeight(bool on, int minLines)
{
    autoHeight_ = on;
    minLines_ = std::max(1, minLines);
    // The box grows to hold its whole text, and a scroll bar would narrow the viewport on which
    // the wrapping is measured.
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on)
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    fitHeight();
}

void DataMemo::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // A new width wraps the text differently, so the height is measured again.
    fitHeight();
}

void DataMemo::fitHeight()
{
    if (!autoHeight_)
        return;
    QTextDocument *doc = document();
    // The document must be wrapped to the visible width first, or its height would not match what
    // is shown.
    doc->setTextWidth(viewport()->width());
    // With a line spacing of 16, 3 minimum lines and a margin of 4, lines is 56. A document 40.2
    // high rounds up to 41, so 56 wins, and a frame of 1 makes the box 58 high.
    const int lines = int(fontMetrics().lineSpacing() * minLines_ + doc->documentMargin() * 2);
    const int content = std::max(lines, int(std::ceil(doc->size().height())));
    const int h = content + frameWidth() * 2;
    // setFixedHeight can cause a resize, which calls this function again; the comparison ends that
    // round.
    if (height() != h)
        setFixedHeight(h);
}

// --------------------------------------------------------------- DataLabel

DataLabel::DataLabel(DataSource *source, const QString &field, QWidget *parent)
    : QLabel(parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    setWordWrap(true);
    // Field text containing tags is shown as typed instead of being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    refresh();
}

void DataLabel::refresh()
{
    const QString t = link_->text();
    if (text() != t)
        setText(t);
}

} // namespace vx9
