/*
 * Provides the parts for pages that read like printed forms: a layout that wraps widgets like
 * words, a check box whose caption wraps, and small factories for labels, boxes and blank lines.
 * PageFlowLayout::place() serves both measuring and placing, so the height reported for a width
 * matches the lines laid out at it. WrapCheckBox measures and paints from the same indent() and
 * textRect(), which keeps its size and its drawing in step.
 */
#include "editor/PageFormLayout.h"

#include "widgets/DataEdits.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace vx9 {

// ------------------------------------------------------------ PageFlowLayout

namespace {

constexpr int kLineGap = 4;

// Growing items are measured by their minimum width and share a line's spare width; the others
// keep their size hint. A together() group counts as growing when its inner layout holds an
// expanding widget.
bool grows(const QLayoutItem *item)
{
    return item->expandingDirections() & Qt::Horizontal;
}

} // namespace

PageFlowLayout::PageFlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
}

// Frees only the layout items; the widgets belong to their parent widget.
PageFlowLayout::~PageFlowLayout()
{
    qDeleteAll(items_);
}

void PageFlowLayout::add(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        addWidget(w);
}

void PageFlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

// Gives null for an index out of range, as QLayout expects: callers empty a layout by taking items
// until null. The caller owns the item it gets.
QLayoutItem *PageFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int PageFlowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize PageFlowLayout::minimumSize() const
{
    // The widest item that cannot shrink sets the width below which the page
    // scrolls instead of cutting it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width =
            std::max(width, grows(item) ? item->minimumSize().width() : item->sizeHint().width());
        // Height of a single line only; heightForWidth() gives the full height once the items
        // wrap.
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// Asks for everything on one line: items of 80, 100 and 120 with gaps of 6 make 312 pixels.
QSize PageFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void PageFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Breaks the items into lines first, then gives each line its geometry. With an area of 300, a gap
// of 6 and items of 80, 100 and 120, the first two use 186; the third would reach 312 and starts a
// new line.
int PageFlowLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();

    struct Slot
    {
        QLayoutItem *item;
        int width;
    };
    QList<QList<Slot>> lines;
    int used = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const int want = grows(item) ? item->minimumSize().width() : item->sizeHint().width();
        // An item wider than the area is cut to it and so gets a line of its own, since nothing
        // fits beside it.
        const int width = std::min(want, std::max(area.width(), 1));
        if (lines.isEmpty() || (!lines.last().isEmpty() && used + gap + width > area.width())) {
            lines.append(QList<Slot>());
            used = 0;
        }
        used += (lines.last().isEmpty() ? 0 : gap) + width;
        lines.last().append({item, width});
    }

    int y = area.top();
    for (QList<Slot> &line : lines) {
        int lineWidth = 0;
        int lineHeight = 0;
        int growing = 0;
        for (const Slot &s : line) {
            lineWidth += s.width;
            lineHeight = std::max(lineHeight, s.item->sizeHint().height());
            growing += grows(s.item) ? 1 : 0;
        }
        lineWidth += gap * int(line.size() - 1);
        int extra = std::max(0, area.width() - lineWidth);
        if (apply) {
            int x = area.left();
            for (Slot &s : line) {
                if (grows(s.item) && growing > 0) {
                    // Dividing by the items still to serve spends the rounding remainder too: 5
                    // spare pixels for two items go out as 2 and then 3.
                    const int share = extra / growing--;
                    s.width += share;
                    extra -= share;
                }
                const int h = std::min(lineHeight, s.item->sizeHint().height());
                s.item->setGeometry(QRect(x, y + (lineHeight - h) / 2, s.width, h));
                x += s.width + gap;
            }
        }
        y += lineHeight + kLineGap;
    }
    // No gap follows the last line. The result includes the top and bottom margins; with no
    // visible items it is just those margins.
    if (!lines.isEmpty())
        y -= kLineGap;
    return y - rect.top() + contentsMargins().bottom();
}

// ---------------------------------------------------------------- WrapCheckBox

WrapCheckBox::WrapCheckBox(DataSource *source, const QString &field, const QString &text,
                           QWidget *parent)
    : DataCheckBox(source, field, text, parent)
{
    // Without this flag layouts would not ask for heightForWidth(), and a caption wrapped to more
    // lines would not get the height it needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapCheckBox::indent() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
}

int WrapCheckBox::indicatorHeight() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, this);
}

// The height of 1 << 20 is a bound too large to matter; the width decides the wrapping. At least
// one pixel is left for text when the widget is narrower than its indent.
QRect WrapCheckBox::textRect(int width) const
{
    const int room = std::max(1, width - indent());
    return fontMetrics().boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, text());
}

QSize WrapCheckBox::sizeHint() const
{
    // A line of about sixty characters reads well; longer captions wrap.
    const QFontMetrics fm = fontMetrics();
    const int width =
        indent() + std::min(fm.horizontalAdvance(text()) + 2, fm.averageCharWidth() * 60);
    return QSize(width, heightForWidth(width));
}

// Lets the box shrink to about 16 characters at the height of one line; the extra lines are
// covered by heightForWidth().
QSize WrapCheckBox::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int width =
        indent() + std::min(fm.horizontalAdvance(text()) + 2, fm.averageCharWidth() * 16);
    return QSize(width, std::max(indicatorHeight(), fm.height()) + 2);
}

// The 2 extra pixels are one above and one below, matching the 1 from which paintEvent() starts.
int WrapCheckBox::heightForWidth(int width) const
{
    return std::max(indicatorHeight(), textRect(width).height()) + 2;
}

void WrapCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The indicator and the first line of text are centred on each other: with a line of 16 and an
    // indicator of 13, the indicator starts 1 pixel lower than the text.
    const int line = fontMetrics().height();
    const int box = indicatorHeight();
    const int first = std::max(line, box);
    // Taller than the caption needs (beside an edit box in a row): centred.
    const int top = 1 + std::max(0, height() - heightForWidth(width())) / 2;
    opt.rect = QRect(0, top + (first - box) / 2,
                     style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this), box);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, opt);

    const QRect text(indent(), top + (first - line) / 2, width() - indent(), height() - top);
    p.drawItemText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(),
                   this->text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect(width()).translated(text.topLeft()).adjusted(-1, -1, 1, 1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The whole widget takes clicks, so the wrapped lines of the caption work as well as the first.
bool WrapCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

// ------------------------------------------------------------------------ form

namespace form {

QLabel *heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter);
    l->setWordWrap(true);
    return l;
}

QLabel *text(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

QLabel *label(const QString &text)
{
    return new QLabel(text);
}

DataLineEdit *edit(DataSource *source, const QString &field, int chars, int minChars)
{
    auto *e = new DataLineEdit(source, field);
    e->setObjectName(QStringLiteral("ed") + field);
    const int frame = 16; // text margins and the box's frame
    const int digit = e->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    if (chars > 0) {
        e->setFixedWidth(digit * chars + frame);
        // setFixedWidth() leaves the size policy alone, so without this grows() could still count
        // the box as growing.
        e->setSizePolicy(QSizePolicy::Fixed, e->sizePolicy().verticalPolicy());
    } else
        e->setMinimumWidth(digit * minChars + frame);
    return e;
}

DataCheckBox *check(DataSource *source, const QString &field, const QString &text)
{
    auto *box = new DataCheckBox(source, field, text);
    box->setObjectName(QStringLiteral("cb") + field);
    return box;
}

WrapCheckBox *wrapCheck(DataSource *source, const QString &field, const QString &text)
{
    auto *box = new WrapCheckBox(source, field, text);
    box->setObjectName(QStringLiteral("cb") + field);
    return box;
}

QFrame *blank(int minWidth)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setMinimumWidth(minWidth);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// The flow layout sees the result as one item, so it does not break a line between the parts.
QWidget *together(std::initializer_list<QWidget *> parts)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    for (QWidget *part : parts)
        l->addWidget(part);
    return w;
}

PageFlowLayout *line(QBoxLayout *layout)
{
    // Returned empty for the caller to fill; the layout it is added to becomes its owner.
    auto *l = new PageFlowLayout;
    layout->addLayout(l);
    return l;
}

} // namespace form

} // namespace vx9
