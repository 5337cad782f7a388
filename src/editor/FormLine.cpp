/*
 * Lays out items like words in a paragraph, and builds the labels and captioned check boxes that
 * go into such lines. Both measuring and placing run through arrange(), so the height promised by
 * heightForWidth() is the height setGeometry() then uses. Items that report themselves empty, such
 * as hidden widgets, take no room and no gap.
 */
#include "editor/FormLine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace vx9 {

namespace {

constexpr int kHorizontalGap = 6;
constexpr int kVerticalGap = 4;

int itemWidth(const QLayoutItem *item, int available)
{
    const int w = std::max(item->sizeHint().width(), item->minimumSize().width());
    return std::min(std::min(w, item->maximumSize().width()), available);
}

bool expands(const QLayoutItem *item)
{
    return item->expandingDirections() & Qt::Horizontal;
}

// The caption of a wrapping check box: a click on it clicks the box.
class CheckCaption : public QLabel
{
public:
    // The box is not owned here and must live as long as the caption; wrappingCheck() ensures this
    // by putting both in one row.
    CheckCaption(const QString &text, QAbstractButton *box) : QLabel(text), box_(box)
    {
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing the button outside the caption does nothing, so a press can be abandoned by
        // dragging away. The enabled test keeps a disabled box from reacting.
        if (event->button() == Qt::LeftButton && box_->isEnabled() &&
            rect().contains(event->position().toPoint()))
            box_->click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QAbstractButton *box_;
};

} // namespace

FormLine::FormLine(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items, not the widgets they wrap, which belong to their parent widget.
FormLine::~FormLine()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

FormLine &FormLine::operator<<(QWidget *widget)
{
    addWidget(widget);
    return *this;
}

FormLine &FormLine::operator<<(const QString &text)
{
    // The parameter hides the builder of the same name, hence the qualified call.
    addWidget(form::text(text));
    return *this;
}

void FormLine::addItem(QLayoutItem *item)
{
    items_.append(item);
}

int FormLine::count() const
{
    return int(items_.size());
}

QLayoutItem *FormLine::itemAt(int index) const
{
    // value() yields null for an index out of range, which is how Qt's loops over a layout find
    // its end.
    return items_.value(index);
}

QLayoutItem *FormLine::takeAt(int index)
{
    // QList::takeAt() needs a valid index, so the range is checked first; the caller owns the item
    // returned.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FormLine::expandingDirections() const
{
    return Qt::Horizontal;
}

bool FormLine::hasHeightForWidth() const
{
    return true;
}

int FormLine::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The width is that of the widest single item, since all others can wrap below it. The height
// covers one line only; heightForWidth() accounts for the wrapping.
QSize FormLine::minimumSize() const
{
    int w = 0;
    int h = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        w = std::max(w, item->minimumSize().width());
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// The preferred size puts everything on one line: widths 50, 80 and 120 ask for 262 with the two
// gaps, plus margins.
QSize FormLine::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        w += (w > 0 ? kHorizontalGap : 0) + itemWidth(item, QWIDGETSIZE_MAX);
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void FormLine::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Fills lines greedily and returns the total height with margins; items are moved only when apply
// is set. With 200 available, widths 60, 80 and 50 use 60, then 146, and the third would need 202,
// so it wraps.
int FormLine::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int available = std::max(1, area.width());
    int y = area.y();
    bool anyLine = false;
    qsizetype next = 0;
    while (next < items_.size()) {
        // Gather the items of this line: at least one, then as many as fit.
        struct Placed
        {
            QLayoutItem *item;
            int width;
        };
        QList<Placed> line;
        int used = 0;
        int expanding = 0;
        int height = 0;
        for (; next < items_.size(); ++next) {
            QLayoutItem *item = items_[next];
            if (item->isEmpty())
                continue;
            const int w = itemWidth(item, available);
            const int needed = used + (line.isEmpty() ? 0 : kHorizontalGap) + w;
            // The first item of a line is accepted without this test, so each pass consumes at
            // least one item and the outer loop ends.
            if (!line.isEmpty() && needed > available)
                break;
            used = needed;
            line.append({item, w});
            expanding += expands(item) ? 1 : 0;
            height = std::max(height, item->sizeHint().height());
        }
        // Only empty items were left, so no further line or gap is counted.
        if (line.isEmpty())
            break;
        if (anyLine)
            y += kVerticalGap;
        anyLine = true;
        if (apply) {
            int extra = std::max(0, available - used);
            int x = area.x();
            for (const Placed &p : line) {
                int w = p.width;
                if (expanding > 0 && expands(p.item)) {
                    // Dividing what remains by the items still to come loses no pixel to rounding:
                    // 55 spare for two items gives 27, then 28.
                    const int share = extra / expanding--;
                    w += share;
                    extra -= share;
                }
                const int h = std::min(height, p.item->sizeHint().height());
                p.item->setGeometry(QRect(x, y + (height - h) / 2, w, h));
                x += w + kHorizontalGap;
            }
        }
        y += height;
    }
    return y - area.y() + m.top() + m.bottom();
}

namespace form {

QLabel *text(const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text keeps characters such as < in a form's wording from being taken as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *paragraph(const QString &text)
{
    QLabel *label = form::text(text);
    label->setWordWrap(true);
    return label;
}

QLabel *title(const QString &text)
{
    QLabel *label = form::text(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// The box needs its object name before this call, because the caption's name is derived from it.
// The returned row has no parent yet, and it takes over both box and caption through its layout.
QWidget *wrappingCheck(QCheckBox *box, const QString &caption)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box->setAccessibleName(caption);
    auto *label = new CheckCaption(caption, box);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(box->objectName() + QStringLiteral("Caption"));
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace form

} // namespace vx9
