#pragma once

#include <QLayout>
#include <QList>

class QCheckBox;
class QLabel;
class QWidget;

namespace vx9 {

// One line of running text of a paper form: short labels, edit boxes and
// check boxes placed left to right, wrapped onto a further line when the
// width runs out. On each line the widgets that expand horizontally (edit
// boxes, unless given a fixed width) share the space that is left, so the
// blanks of the form reach the right margin.
class FormLine : public QLayout
{
public:
    explicit FormLine(QWidget *parent = nullptr);
    ~FormLine() override;

    // Adds each in turn; a QString becomes a label of that text.
    FormLine &operator<<(QWidget *widget);
    FormLine &operator<<(const QString &text);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
};

// Builders of the fixed texts of the forms.
namespace form {

// A label of the form that never wraps (inside a FormLine).
QLabel *text(const QString &text);
// Running text on a line of its own, wrapping at the page's width.
QLabel *paragraph(const QString &text);
// Centred bold heading of a section ("DICHIARA").
QLabel *title(const QString &text);
// A check box whose long caption wraps: the box carries no text of its own
// (its accessible name holds the caption) and a click on the caption clicks
// the box, as a click on a check box's own text does.
QWidget *wrappingCheck(QCheckBox *box, const QString &caption);
// A short edit box (a number, a province) that does not stretch.
template <class Edit> Edit *narrow(Edit *edit, int width)
{
    edit->setFixedWidth(width);
    return edit;
}

} // namespace form

} // namespace vx9
