#include "shell/TApplication.h"

#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/WaitLoop.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace vx9 {

namespace {

// The top-level widget that input for receiver reaches: input comes to the
// window of the window system first, then to the widget.
QWidget *windowReached(QObject *receiver)
{
    if (receiver && receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window();
    if (auto *window = qobject_cast<QWindow *>(receiver))
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w;
    return nullptr;
}

// The gate of one wait: what was open when it began stays closed.
WaitInputGate boxesOpenedFromNow()
{
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open << w;
    return [open](QObject *receiver) {
        // A list or menu that a box opens is a window of its own, below the box.
        for (QWidget *w = windowReached(receiver); w;
             w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
            if (open.contains(w))
                return false;
            if (w->isModal())
                return true;
        }
        return false;
    };
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    showBusyWhileWaiting();
    letBoxesAnswerDuringWaits();
}

TApplication::~TApplication()
{
    setWaitIndicator({});
    setWaitInputGate({});
}

void TApplication::letBoxesAnswerDuringWaits()
{
    setWaitInputGate(boxesOpenedFromNow);
}

void TApplication::showBusyWhileWaiting()
{
    setWaitIndicator([](bool waiting) {
        // Override cursors form a stack: every start of a wait needs its matching end.
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        message = ExceptionText(e);
    }
    if (dialogs_)
        dialogs_->error(message);
    else
        qCritical("%s", qUtf8Printable(message));
    return false;
}

void TApplication::useItalianLocale()
{
    // Only what the controls show: the program's files and numbers are read
    // and written by its own rules, never through the locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

bool TApplication::installItalianTranslations()
{
    useItalianLocale();
    auto *qt = new QTranslator(this);
    if (!qt->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The Italian locale set above stays in force even without the translations.
        delete qt;
        return false;
    }
    installTranslator(qt);
    return true;
}

} // namespace vx9
