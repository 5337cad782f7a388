/*
 * Shows the open documents as tabs with wrapped captions, which can be dragged from one tab set to
 * another or out of the row. The tab bar recognises the drag and carries the page's address; the
 * pager passes the resulting signals on as requests and leaves closing, docking and undocking to
 * whoever listens. A page's window title is the source of its caption, followed through an event
 * filter that lives as long as the page is in the set. A docked set also has corner buttons, a
 * page list and a hint for when it is empty; a floating one has none of these.
 */
#include "shell/TDichiarazioniPager.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QToolButton>

namespace vx9 {

namespace {

// How far outside the tab row the pointer must go before a tab is dragged.
constexpr int kDragMargin = 24;

bool breaksAfter(QChar c)
{
    return c == u'/' || c == u'\\' || c == u' ' || c == u'-' || c == u'_';
}

} // namespace

// Builds the lines character by character and cuts when one grows too wide, after the last
// separator if there is one, else before the newest character. No character is lost. If each were
// 1 wide and maxWidth 5, "ab/cdef" would overflow at "ab/cde", be cut after "/" and give "ab/" and
// "cdef"; "abcdefg" would give "abcde" and "fg". A single character wider than the limit keeps a
// line to itself.
QString wrapCaption(const QString &caption, const QFontMetrics &metrics, int maxWidth)
{
    QStringList lines;
    QString line;
    qsizetype lastBreak = -1; // position in `line` after which it may break
    for (const QChar c : caption) {
        line += c;
        if (metrics.horizontalAdvance(line) > maxWidth && line.size() > 1) {
            const qsizetype cut = lastBreak >= 0 ? lastBreak + 1 : line.size() - 1;
            lines << line.left(cut);
            line = line.mid(cut);
            lastBreak = -1;
            // The rest may hold separators of its own. Its last character is left out because the
            // test below looks at it.
            for (qsizetype i = 0; i + 1 < line.size(); ++i)
                if (breaksAfter(line[i]))
                    lastBreak = i;
        }
        if (breaksAfter(c))
            lastBreak = line.size() - 1;
    }
    lines << line;
    return lines.join(u'\n');
}

// ------------------------------------------------------------ tab bar

TDichiarazioniTabBar::TDichiarazioniTabBar(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("DichiarazioniTabBar"));
    // Captions are whole paths: wrapped, never cut.
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setUsesScrollButtons(true);
    setAcceptDrops(true);
}

QString TDichiarazioniTabBar::dragMimeType()
{
    return QStringLiteral("application/x-vx9dico-dichiarazione");
}

QSize TDichiarazioniTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    // One line spacing is added per line break, so a caption of three lines gets two.
    const qsizetype extraLines = tabText(index).count(u'\n');
    size.rheight() += int(extraLines) * fontMetrics().lineSpacing();
    return size;
}

void TDichiarazioniTabBar::mousePressEvent(QMouseEvent *event)
{
    // tabAt gives -1 beside the tabs, and other buttons give -1 as well, so a drag starts from a
    // tab under the left button.
    pressedTab_ = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    pressPos_ = event->position().toPoint();
    QTabBar::mousePressEvent(event);
}

void TDichiarazioniTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QRect keep = rect().adjusted(-kDragMargin, -kDragMargin, kDragMargin, kDragMargin);
    // Within the margin the move is left to QTabBar. In a row 30 high, the pointer may go down to
    // about 53 before the tab comes loose.
    if (pressedTab_ < 0 || !(event->buttons() & Qt::LeftButton) || keep.contains(pos)) {
        QTabBar::mouseMoveEvent(event);
        return;
    }
    const int index = pressedTab_;
    // Cleared before the drag, whose own event loop takes the mouse: the release may never reach
    // mouseReleaseEvent, and a later move must not start a second drag.
    pressedTab_ = -1;
    auto *pager = qobject_cast<QTabWidget *>(parentWidget());
    QWidget *page = pager ? pager->widget(index) : nullptr;
    if (!page)
        return;

    auto *mime = new QMimeData;
    // The page travels as its address in decimal digits, which means something inside this process
    // only. dragEnterEvent therefore demands a source widget of this class.
    mime->setData(dragMimeType(), QByteArray::number(quintptr(page)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(page->grab().scaledToWidth(240, Qt::SmoothTransformation));
    // No target took the tab, so it is reported as dragged out, with the place where the pointer
    // stands.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction)
        Q_EMIT tabDraggedOut(index, QCursor::pos());
}

void TDichiarazioniTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    pressedTab_ = -1;
    QTabBar::mouseReleaseEvent(event);
}

void TDichiarazioniTabBar::dragEnterEvent(QDragEnterEvent *event)
{
    // For a drag from another program source() is null, so the format alone does not get it in.
    // The row the tab comes from refuses it too.
    const bool ours = event->mimeData()->hasFormat(dragMimeType()) &&
                      qobject_cast<TDichiarazioniTabBar *>(event->source());
    if (ours && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

namespace {

// Asks the style for the height of a tab with one line of text, so that an empty row follows the
// current style and font.
int emptyRowHeight(const QTabBar &bar)
{
    QStyleOptionTab option;
    option.initFrom(&bar);
    option.shape = bar.shape();
    option.text = QStringLiteral("X");
    return bar.style()
        ->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(0, bar.fontMetrics().height() + 8),
                           &bar)
        .height();
}

} // namespace

QSize TDichiarazioniTabBar::sizeHint() const
{
    return count() > 0 ? QTabBar::sizeHint() : QSize(0, emptyRowHeight(*this));
}

QSize TDichiarazioniTabBar::minimumSizeHint() const
{
    return count() > 0 ? QTabBar::minimumSizeHint() : QSize(0, emptyRowHeight(*this));
}

void TDichiarazioniTabBar::dropEvent(QDropEvent *event)
{
    bool ok = false;
    // Data that is missing or not a number leaves ok false and the drop is refused.
    const quintptr page = event->mimeData()->data(dragMimeType()).toULongLong(&ok);
    if (!ok) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT tabDropped(page);
}

// ------------------------------------------------------------ tab set

TDichiarazioniPager::TDichiarazioniPager(bool floating, QWidget *parent)
    : QTabWidget(parent), floating_(floating), tabBar_(new TDichiarazioniTabBar)
{
    setObjectName(QStringLiteral("Dichiarazioni"));
    // Must come before the first page is added, as QTabWidget requires. It also makes the pager
    // the bar's parent, on which mouseMoveEvent relies to find the page.
    setTabBar(tabBar_);
    setTabsClosable(true);
    setDocumentMode(true);

    connect(this, &QTabWidget::tabCloseRequested, this, &TDichiarazioniPager::closeRequested);
    connect(tabBar_, &TDichiarazioniTabBar::tabDraggedOut, this,
            &TDichiarazioniPager::undockRequested);
    connect(tabBar_, &TDichiarazioniTabBar::tabDropped, this, &TDichiarazioniPager::dockRequested);
    // A floating set stops here, without buttons, menus or shortcut; tabRemoved and paintEvent
    // return early for it as well.
    if (floating)
        return;

    auto *corner = new QWidget;
    corner->setObjectName(QStringLiteral("DichiarazioniButtons"));
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(1);
    auto add = [&](const QString &text, const char *name, const QString &hint) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    insertButton_ = add(QStringLiteral("+"), "insertButton", QStringLiteral("Nuova dichiarazione"));
    listButton_ = add(QStringLiteral("▾"), "listButton", QStringLiteral("Lista dichiarazioni"));
    closedListButton_ =
        add(QStringLiteral("☰"), "closedListButton", QStringLiteral("Chiudi dichiarazioni"));
    firstButton_ = add(QStringLiteral("«"), "firstButton", QStringLiteral("Prima"));
    previousButton_ = add(QStringLiteral("‹"), "previousButton", QStringLiteral("Precedente"));
    nextButton_ = add(QStringLiteral("›"), "nextButton", QStringLiteral("Next"));
    lastButton_ = add(QStringLiteral("»"), "lastButton", QStringLiteral("Ultima"));
    closeButton_ = add(QStringLiteral("✕"), "closeButton", QStringLiteral("Chiudi"));
    // The list buttons are menus already; no extra arrow beside their sign.
    corner->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    setCornerWidget(corner, Qt::TopRightCorner);

    listDico_ = new QMenu(this);
    listDico_->setObjectName(QStringLiteral("ListDico"));
    connect(listDico_, &QMenu::aboutToShow, this, &TDichiarazioniPager::fillPageList);
    listButton_->setMenu(listDico_);
    listButton_->setPopupMode(QToolButton::InstantPopup);

    // Closed pages are freed, so there is never one to list again.
    closedList_ = new QMenu(this);
    closedListButton_->setMenu(closedList_);
    closedListButton_->setPopupMode(QToolButton::InstantPopup);
    closedListButton_->setEnabled(false);

    connect(insertButton_, &QToolButton::clicked, this, &TDichiarazioniPager::insertRequested);
    // The keyboard's way to a new document, tabs or none.
    auto *nuova = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(nuova, &QShortcut::activated, this, &TDichiarazioniPager::insertRequested);
    connect(firstButton_, &QToolButton::clicked, this, [this] { setCurrentIndex(0); });
    // The steps are clamped at both ends: with 4 pages, "next" on index 3 gives min(3, 4) and
    // stays at 3. With no page the index is out of range and has no effect.
    connect(previousButton_, &QToolButton::clicked, this,
            [this] { setCurrentIndex(std::max(0, currentIndex() - 1)); });
    connect(nextButton_, &QToolButton::clicked, this,
            [this] { setCurrentIndex(std::min(count() - 1, currentIndex() + 1)); });
    connect(lastButton_, &QToolButton::clicked, this, [this] { setCurrentIndex(count() - 1); });
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (currentIndex() >= 0)
            Q_EMIT closeRequested(currentIndex());
    });
}

int TDichiarazioniPager::addPage(QWidget *page)
{
    // The empty text is replaced at once: addTab calls tabInserted, which takes the caption from
    // the page's window title.
    return addTab(page, QString());
}

void TDichiarazioniPager::takePage(QWidget *page)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    // The page lives on, perhaps in another set, so this one must stop listening to its title. A
    // page not in this set is left alone.
    page->removeEventFilter(this);
    removeTab(index);
}

void TDichiarazioniPager::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    if (QWidget *page = widget(index)) {
        page->installEventFilter(this);
        showCaption(index);
    }
}

void TDichiarazioniPager::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    if (count() > 0 || floating_)
        return;
    // The last page gone: the keyboard goes where the next one comes from.
    if (insertButton_ && window()->isActiveWindow())
        insertButton_->setFocus(Qt::OtherFocusReason);
    update();
}

QString TDichiarazioniPager::emptyText()
{
    return QStringLiteral("Nessuna dichiarazione aperta.\nPer crearne una nuova premere \"+\" "
                          "in alto a destra oppure Ctrl+N.");
}

void TDichiarazioniPager::paintEvent(QPaintEvent *event)
{
    QTabWidget::paintEvent(event);
    if (count() > 0 || floating_)
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    QRect area = rect();
    // The hint is centred in the area below the tab row, not in the whole widget.
    area.setTop(tabBar_->geometry().bottom() + 1);
    p.drawText(area.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, emptyText());
}

void TDichiarazioniPager::showCaption(int index)
{
    const QString caption = widget(index)->windowTitle();
    // Wrapped before "&" is doubled, so the width is measured on the characters that will be seen:
    // "R&D" is measured as three and set as "R&&D". The tool tip keeps the caption unwrapped.
    QString shown = wrapCaption(caption, tabBar_->fontMetrics(), kCaptionWidth);
    // A "&" of a path is a character, not a mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    setTabText(index, shown);
    setTabToolTip(index, caption);
}

bool TDichiarazioniPager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        // The index is looked up at the time of the change, since tabs shift when others are
        // removed.
        const int index = indexOf(qobject_cast<QWidget *>(watched));
        if (index >= 0)
            showCaption(index);
    }
    return QTabWidget::eventFilter(watched, event);
}

void TDichiarazioniPager::fillPageList()
{
    // Rebuilt at each opening, which keeps titles current and makes it possible for the entries to
    // hold plain indexes.
    listDico_->clear();
    for (int i = 0; i < count(); ++i) {
        QAction *entry =
            listDico_->addAction(widget(i)->windowTitle().replace(u'&', QStringLiteral("&&")));
        entry->setCheckable(true);
        entry->setChecked(i == currentIndex());
        connect(entry, &QAction::triggered, this, [this, i] { setCurrentIndex(i); });
    }
}

} // namespace vx9
