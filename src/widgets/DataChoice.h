#pragma once

#include "widgets/FieldLink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPair>
#include <QWidget>

class QBoxLayout;

namespace vx9 {

// Check box on a Boolean field; a null field reads as unchecked. A click is
// a finished change (posted at once when the link asks).
class DataCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    DataCheckBox(DataSource *source, const QString &field, const QString &text = QString(),
                 QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // Sets the box and writes the field, as a click would, without emitting
    // clicked(): for pages that keep groups of boxes exclusive.
    bool setValue(bool checked);
    void refresh();

private:
    void userClicked(bool checked);

    FieldLink *link_;
};

// One choice among radio buttons, each standing for an integer value; a null
// field shows the button of the null value (0 unless set), without writing.
class DataRadioGroup : public QWidget
{
    Q_OBJECT
public:
    using Item = QPair<QString, int>; // caption, value

    DataRadioGroup(DataSource *source, const QString &field, const QList<Item> &items = {},
                   QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void setItems(const QList<Item> &items);
    void setNullValue(int value);
    void setOrientation(Qt::Orientation orientation);
    // The value shown (the null value for a null field).
    int value() const;
    QAbstractButton *button(int value) const { return group_->button(value); }
    void refresh();

private:
    void userClicked(int value);

    FieldLink *link_;
    QButtonGroup *group_;
    QBoxLayout *layout_;
    int nullValue_ = 0;
};

} // namespace vx9
