/*
 * Runs the window program's events so that an exception escaping a handler ends in the error box,
 * or in the log while no dialogs are set. It also ties the busy pointer to the program's waiting
 * loops and sets up Italian for Qt's controls.
 */
#include "shell/TApplication.h"

#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/WaitLoop.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vx9 {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    showBusyWhileWaiting();
}

TApplication::~TApplication()
{
    // The indicator works on the application's cursor, so it is taken out before the application
    // goes.
    setWaitIndicator({});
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
