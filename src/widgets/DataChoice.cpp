/*
 * Binds a check box and a group of radio buttons to a field through a FieldLink. A click writes
 * the new value and then calls changeDone; when the write is refused, refresh shows the table's
 * value again. In the other direction the link gets refresh as its callback. The handlers hang on
 * the clicked signals, which Qt does not emit for changes made in code, so a refresh does not
 * write back what it shows.
 */
#include "widgets/DataChoice.h"

#include <QBoxLayout>
#include <QRadioButton>

namespace vx9 {

// ------------------------------------------------------------ DataCheckBox

DataCheckBox::DataCheckBox(DataSource *source, const QString &field, const QString &text,
                           QWidget *parent)
    : QCheckBox(text, parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    link_->watchFocus(this);
    connect(this, &QCheckBox::clicked, this, &DataCheckBox::userClicked);
    refresh();
}

void DataCheckBox::refresh()
{
    const QVariant v = link_->value();
    const bool on = v.isValid() && v.toBool();
    if (isChecked() != on)
        setChecked(on);
}

bool DataCheckBox::setValue(bool checked)
{
    // setChecked does not emit clicked, so userClicked stays out of it and the write is made here.
    setChecked(checked);
    if (!link_->write(checked)) {
        refresh();
        return false;
    }
    return link_->changeDone();
}

void DataCheckBox::userClicked(bool checked)
{
    if (!link_->write(checked)) {
        refresh();
        return;
    }
    link_->changeDone();
}

// ---------------------------------------------------------- DataRadioGroup

DataRadioGroup::DataRadioGroup(DataSource *source, const QString &field, const QList<Item> &items,
                               QWidget *parent)
    : QWidget(parent), link_(new FieldLink(source, field, this, [this] { refresh(); })),
      group_(new QButtonGroup(this)), layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(group_, &QButtonGroup::idClicked, this, &DataRadioGroup::userClicked);
    setItems(items);
}

void DataRadioGroup::setItems(const QList<Item> &items)
{
    // buttons() returns a list of its own, so the loop can take buttons out of the group while it
    // runs.
    for (QAbstractButton *b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    for (const Item &item : items) {
        auto *b = new QRadioButton(item.first, this);
        // The item's value becomes the button's id, which is what idClicked hands to userClicked.
        // Values must differ from each other, and -1 is not usable because QButtonGroup then
        // assigns an id itself.
        group_->addButton(b, item.second);
        layout_->addWidget(b);
        link_->watchFocus(b);
    }
    refresh();
}

void DataRadioGroup::setNullValue(int value)
{
    nullValue_ = value;
    refresh();
}

void DataRadioGroup::setOrientation(Qt::Orientation orientation)
{
    layout_->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                        : QBoxLayout::TopToBottom);
}

int DataRadioGroup::value() const
{
    const QVariant v = link_->value();
    return v.isValid() ? v.toInt() : nullValue_;
}

void DataRadioGroup::refresh()
{
    // With buttons 0, 1 and 2, a field holding 7 finds no button and the group is cleared, just as
    // when there is no record.
    QAbstractButton *want = link_->hasRecord() ? group_->button(value()) : nullptr;
    if (want) {
        want->setChecked(true);
    } else if (QAbstractButton *on = group_->checkedButton()) {
        // An exclusive group keeps one button on; clearing needs a pause.
        group_->setExclusive(false);
        on->setChecked(false);
        group_->setExclusive(true);
    }
}

void DataRadioGroup::userClicked(int value)
{
    if (!link_->write(value)) {
        refresh();
        return;
    }
    link_->changeDone();
}

} // namespace vx9
