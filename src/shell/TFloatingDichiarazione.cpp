#include "shell/TFloatingDichiarazione.h"

#include "shell/TDichiarazioniPager.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace vx9 {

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
    if (closeHandler_ && !closeHandler_(*this))
        event->ignore();
    else
        event->accept();
}

bool TFloatingDichiarazione::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange && watched == page())
        setWindowTitle(page()->windowTitle());
    return QWidget::eventFilter(watched, event);
}

} // namespace vx9
