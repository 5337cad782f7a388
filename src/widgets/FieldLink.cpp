/*
 * Connects one control to one field: table signals come in through changed() and repaint the
 * control, and the control's edits go out through writing(). Each write first makes the link's
 * record current, then opens the edit, then sets the field. writing_ is above zero during these
 * steps and holds back repaints. Focus leaving the control ends in leave(), which posts a changed
 * record.
 */
#include "widgets/FieldLink.h"

#include "widgets/TableRows.h"

#include <QApplication>
#include <QFocusEvent>

namespace vx9 {

// The owner becomes the QObject parent, so the link is deleted with it; eventFilter() also takes
// this parent as the control.
FieldLink::FieldLink(DataSource *source, const QString &field, QObject *owner,
                     std::function<void()> refresh)
    : QObject(owner), source_(source), field_(field), refresh_(std::move(refresh))
{
    if (!source)
        return;
    connect(source, &DataSource::dataSetChanged, this, [this] { changed(true); });
    connect(source, &DataSource::layoutChanged, this, [this] { changed(true); });
    connect(source, &DataSource::currentChanged, this, [this] { changed(true); });
    connect(source, &DataSource::stateChanged, this, [this] { changed(true); });
    connect(source, &DataSource::recordChanged, this, [this] { changed(false); });
}

void FieldLink::changed(bool structural)
{
    if (writing_ > 0 || !refresh_)
        return;
    // A fixed row hears about moves from its card view; here only about its
    // own record being edited.
    if (row_ >= 0 && (structural || !isCurrent()))
        return;
    refresh_();
}

void FieldLink::refreshControl()
{
    if (writing_ == 0 && refresh_)
        refresh_();
}

MemTable *FieldLink::table() const
{
    return source_ ? source_->dataSet() : nullptr;
}

const FieldDef *FieldLink::def() const
{
    return source_ ? source_->fieldDef(field_) : nullptr;
}

bool FieldLink::hasRecord() const
{
    MemTable *t = table();
    if (!t || !t->isActive())
        return false;
    // Editing counts by itself, so a new record in an empty table can be shown even while recNo()
    // is negative.
    if (row_ < 0)
        return t->isEditing() || t->recNo() >= 0;
    return row_ < TableRows::count(*t);
}

bool FieldLink::isCurrent() const
{
    MemTable *t = table();
    if (!t || !t->isActive())
        return false;
    // A link without a fixed row follows the cursor and is current whenever the table is open.
    return row_ < 0 || row_ == TableRows::currentRow(*t);
}

QVariant FieldLink::value() const
{
    MemTable *t = table();
    if (!isBound() || !hasRecord())
        return {};
    const int f = t->fieldIndex(field_);
    if (row_ < 0)
        return t->field(f).value();
    return TableRows::value(*t, row_, f);
}

QString FieldLink::text() const
{
    const FieldDef *d = def();
    return d ? fieldValueText(*d, value()) : QString();
}

template <class F> bool FieldLink::writing(F &&action)
{
    if (!isBound())
        return false;
    // A count and not a flag, so that a nested write, going 0, 1, 2, 1, does not allow repaints
    // before the outer one ends. run() turns a vx9::Error into a false result, so the count still
    // comes down.
    ++writing_;
    const bool ok = source_->run(std::forward<F>(action));
    --writing_;
    return ok;
}

bool FieldLink::makeCurrent()
{
    if (isCurrent())
        return true;
    MemTable *t = table();
    if (!t || !hasRecord())
        return false;
    // Leaving the record in hand may post it and move the rows: go by key.
    const quint64 key = TableRows::key(*t, row_);
    // Kept apart from the result of run(), because moveToKey() can return false without raising an
    // error.
    bool moved = false;
    const bool ok = writing([&] {
        source_->updateRecord();
        moved = TableRows::moveToKey(*t, key);
    });
    return ok && moved;
}

bool FieldLink::beginEdit()
{
    if (!makeCurrent())
        return false;
    return writing([this] { source_->edit(); });
}

bool FieldLink::write(const QVariant &value)
{
    if (!makeCurrent())
        return false;
    // edit() and the assignment share one action: if the table refuses to edit, the field is not
    // touched.
    return writing([&] {
        source_->edit();
        table()->field(field_).setValue(value);
    });
}

bool FieldLink::writeText(const QString &text)
{
    if (!makeCurrent())
        return false;
    return writing([&] {
        source_->edit();
        table()->field(field_).setAsText(text);
    });
}

bool FieldLink::changeDone()
{
    // Nothing to post counts as success; false comes only from a failed post.
    if (!postAtOnce_ || !source_ || !isCurrent())
        return true;
    return source_->tryPost();
}

bool FieldLink::leave()
{
    // For a fixed row away from the cursor, an open edit belongs to another record and must not be
    // posted from here.
    if (!source_ || !isCurrent())
        return true;
    return source_->postIfModified();
}

void FieldLink::watchFocus(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A popup (calendar, list, context menu) or another window taking the
        // focus is not leaving the control.
        const auto *w = qobject_cast<QWidget *>(watched);
        const QWidget *now = QApplication::focusWidget();
        const QWidget *control = qobject_cast<QWidget *>(parent());
        // Focus moving between the parts of one control, say from its text field to its button, is
        // not leaving. With no focus widget at all, the control counts as left.
        const bool stillInside = control && now && (now == control || control->isAncestorOf(now));
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && w &&
            !stillInside)
            leave();
    }
    // The event is only observed; the widget must still receive it.
    return false;
}

} // namespace vx9
