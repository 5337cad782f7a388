#include "widgets/DataDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace vx9 {

DataDateEdit::DataDateEdit(DataSource *source, const QString &field, QWidget *parent)
    : QWidget(parent), link_(new FieldLink(source, field, this, [this] { refresh(); })),
      edit_(new QLineEdit(this)), button_(new QToolButton(this)), menu_(new QMenu(this)),
      calendar_(new QCalendarWidget(menu_))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    // Wider rows leave the button beside its box.
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFocusProxy(edit_);

    const QString format = FormatSettings::regional().shortDateFormat;
    edit_->setMaxLength(int(format.size()));
    edit_->setPlaceholderText(format.toLower().replace(u'y', u'a').replace(u'd', u'g'));
    edit_->setMaximumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                           edit_->textMargins().left() + edit_->textMargins().right() + 12);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    calendar_->setGridVisible(true);
    auto *action = new QWidgetAction(menu_);
    action->setDefaultWidget(calendar_);
    menu_->addAction(action);

    link_->watchFocus(edit_);
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        refused_.clear();
        pending_ = link_->beginEdit();
    });
    connect(edit_, &QLineEdit::editingFinished, this, &DataDateEdit::commit);
    connect(button_, &QToolButton::clicked, this, &DataDateEdit::showCalendar);
    // The keys of a drop-down open the calendar from the keyboard.
    auto *open = new QAction(edit_);
    open->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::Key_F4)});
    open->setShortcutContext(Qt::WidgetShortcut);
    edit_->addAction(open);
    connect(open, &QAction::triggered, this, &DataDateEdit::showCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, &DataDateEdit::picked);
    connect(calendar_, &QCalendarWidget::activated, this, &DataDateEdit::picked);
    if (source)
        connect(source, &DataSource::updateRequested, this, [this] {
            if (pending_ && link_->isCurrent())
                commit();
        });
    refresh();
}

QDate DataDateEdit::date() const
{
    return typedDate(edit_->text());
}

void DataDateEdit::refresh()
{
    if (pending_ && link_->table() && link_->table()->isEditing() && link_->isCurrent())
        return;
    const QVariant v = link_->value();
    QDate d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.isValid())
        d = v.toDate();
    const QString t = d.isValid() ? FormatSettings::regional().formatDate(d) : QString();
    // A refused text waits for its correction while the record is stored
    // (a save, a check) with the date it had.
    if (!refused_.isEmpty() && t == refusedOver_ && edit_->text().trimmed() == refused_)
        return;
    pending_ = false;
    refused_.clear();
    if (edit_->text() != t)
        edit_->setText(t);
}

bool DataDateEdit::setDate(const QDate &date)
{
    edit_->setText(date.isValid() ? FormatSettings::regional().formatDate(date) : QString());
    // Cleared before the write, so that a refresh arriving meanwhile is not held back by the flag.
    // A refusal sets it again, and the next commit retries the text in the box.
    pending_ = false;
    if (!link_->write(date.isValid() ? QVariant(date) : QVariant())) {
        pending_ = true;
        return false;
    }
    return link_->changeDone();
}

void DataDateEdit::commit()
{
    if (!pending_ || reporting_)
        return;
    const QString text = edit_->text().trimmed();
    const QDate d = typedDate(text);
    if (!text.isEmpty() && !d.isValid()) {
        // Said once: leaving the box, another Enter or a save while the
        // text waits for correction do not say it again.
        if (text == refused_)
            return;
        refused_ = text;
        const QDate before = link_->value().toDate();
        refusedOver_ = before.isValid() ? FormatSettings::regional().formatDate(before) : QString();
        if (link_->dataSource()) {
            QScopedValueRollback guard(reporting_, true);
            link_->dataSource()->reportError(
                QStringLiteral("'%1' non è una data valida.").arg(edit_->text()));
        }
        // The text stays, selected, with the keyboard in the box: what the
        // user types next corrects it.
        if (!edit_->window()->isActiveWindow())
            edit_->window()->activateWindow();
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->selectAll();
        return;
    }
    refused_.clear();
    setDate(d);
}

QDate DataDateEdit::typedDate(const QString &text)
{
    const FormatSettings &format = FormatSettings::regional();
    const QString t = text.trimmed();
    const bool digits =
        std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (t.size() != 8 && t.size() != 6))
        return format.parseDate(t);
    // Digits only: two for the day, two for the month, the rest the year,
    // in the settings' order; then read as if typed with separators, so a
    // two-digit year means what it means there.
    const qsizetype year = t.size() - 4;
    const QStringList parts = format.dateOrder == FormatSettings::DateOrder::YMD
                                  ? QStringList{t.left(year), t.mid(year, 2), t.mid(year + 2)}
                                  : QStringList{t.left(2), t.mid(2, 2), t.mid(4)};
    return format.parseDate(parts.join(format.dateSeparator));
}

void DataDateEdit::picked(const QDate &date)
{
    menu_->hide();
    setDate(date);
    edit_->setFocus(Qt::PopupFocusReason);
}

void DataDateEdit::showCalendar()
{
    const QDate d = date();
    // An empty or unreadable box opens the calendar on today; selecting the day here does not emit
    // clicked, so nothing is written until the user picks.
    calendar_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace vx9
