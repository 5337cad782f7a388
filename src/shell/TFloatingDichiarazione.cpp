/*
 * Gives one page a top-level window of its own, wrapped in a tab set. The constructor hands the
 * page to the pager, takes over its title and watches it for later title changes. A close request
 * from the pager goes through close(), so it reaches closeEvent and the close handler just as the
 * window's own close does. showAt places the window twice, around show(), because the real frame
 * can only be measured afterwards.
 */
#include "shell/TFloatingDichiarazione.h"

#include "shell/TDichiarazioniPager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace vx9 {

namespace {

// Allowed for a window's borders before the window system tells them.
constexpr int kBorder = 4;
constexpr int kTitleBar = 30;

} // namespace

TFloatingDichiarazione::TFloatingDichiarazione(QWidget *page, QWidget *parent)
    // A window of its own, kept above the main window like a floating tool.
    : QWidget(parent, Qt::Window), pager_(new TDichiarazioniPager(true))
{
    setObjectName(QStringLiteral("FloatingDichiarazione"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pager_);
    pager_->addPage(page);
    setWindowTitle(page->windowTitle());
    page->installEventFilter(this);
    connect(pager_, &TDichiarazioniPager::closeRequested, this, [this] { close(); });
}

QWidget *TFloatingDichiarazione::page() const
{
    return pager_->count() > 0 ? pager_->widget(0) : nullptr;
}

void TFloatingDichiarazione::closeEvent(QCloseEvent *event)
{
    // With no handler set the window simply closes. A handler that answers false keeps it open.
    if (closeHandler_ && !closeHandler_(*this))
        event->ignore();
    else
        event->accept();
}

bool TFloatingDichiarazione::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is not removed when the page is taken back, so a page that is no longer page 0
    // must not rename this window.
    if (event->type() == QEvent::WindowTitleChange && watched == page())
        setWindowTitle(page()->windowTitle());
    return QWidget::eventFilter(watched, event);
}

QRect TFloatingDichiarazione::placedOnScreen(const QRect &wanted, const QMargins &frame,
                                             const QRect &available)
{
    const QRect room = available.marginsRemoved(frame);
    // Shrinking to the room first keeps each clamp's upper limit from falling below its lower one.
    // QRect's right() is left + width - 1, hence the + 1 below. With an available area of
    // 1920x1040 at 0,0 and margins 4, 30, 4, 4, a 400x300 window wanted at 1800,500 lands at
    // 1516,500.
    QRect r(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    r.moveLeft(std::clamp(r.left(), room.left(), room.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), room.top(), room.bottom() - r.height() + 1));
    return r;
}

void TFloatingDichiarazione::showAt(const QPoint &globalPos, const QSize &size)
{
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The title bar and borders are known once the window is on the screen;
    // until then a usual title bar is allowed for.
    auto place = [&](const QMargins &frame) {
        setGeometry(screen
                        ? placedOnScreen(QRect(globalPos, size), frame, screen->availableGeometry())
                        : QRect(globalPos, size));
    };
    place(QMargins(kBorder, kTitleBar, kBorder, kBorder));
    show();
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    // All-zero margins mean no frame has been reported, so the first placement stands.
    if (!frame.isNull())
        place(frame);
}

} // namespace vx9
