#pragma once

#include "widgets/DataChoice.h"

#include <QLayout>
#include <QList>

class QFrame;
class QLabel;

namespace vx9 {

class DataLineEdit;
class DataSource;

// Lays its items out left to right like the words of a line of running text:
// an item that does not fit goes to the next line, and the width left on a
// line goes in equal parts to the items that want to grow (a horizontal size
// policy with the expand flag, e.g. line edits). A growing item needs only its
// minimum width to fit, the others their preferred width; an item wider than
// the whole line gets the line.
class PageFlowLayout : public QLayout
{
public:
    explicit PageFlowLayout(QWidget *parent = nullptr);
    ~PageFlowLayout() override;

    // Adds widgets in order.
    void add(std::initializer_list<QWidget *> widgets);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
};

// A bound check box whose caption wraps onto more lines when its width is
// short, as the long items of the declaration forms need; the whole caption
// can be clicked. The indicator stays beside the first line.
class WrapCheckBox : public DataCheckBox
{
    Q_OBJECT
public:
    WrapCheckBox(DataSource *source, const QString &field, const QString &text,
                 QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    int indent() const;
    int indicatorHeight() const;
    QRect textRect(int width) const;
};

// Pieces of the pages that reproduce a paper form.
namespace form {

// A centred bold heading that wraps.
QLabel *heading(const QString &text);
// Running text over the whole width, wrapping.
QLabel *text(const QString &text);
// A caption inside a line, never cut into lines.
QLabel *label(const QString &text);
// An edit box on `field`, named "ed" + field. With `chars` it has the width of
// that many characters and keeps it (short fields such as a province code);
// without, it grows with the line from the width of `minChars` characters.
DataLineEdit *edit(DataSource *source, const QString &field, int chars = 0, int minChars = 12);
// Check boxes named "cb" + field; a WrapCheckBox for the long captions.
DataCheckBox *check(DataSource *source, const QString &field, const QString &text = QString());
WrapCheckBox *wrapCheck(DataSource *source, const QString &field, const QString &text);
// The line the paper form leaves blank, to be filled in by hand.
QFrame *blank(int minWidth);
// A widget that keeps its parts together on one line of a flow (a caption
// and its edit box): the line breaks before it or after it, never inside.
QWidget *together(std::initializer_list<QWidget *> parts);
// A new flowing line added to `layout`.
PageFlowLayout *line(QBoxLayout *layout);

} // namespace form

} // namespace vx9
