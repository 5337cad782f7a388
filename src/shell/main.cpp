// The window program: one running copy per user, one main window.
#include "platform/SingleInstance.h"
#include "shell/QtDialogs.h"
#include "shell/TApplication.h"
#include "shell/TFMainDico.h"
#include "util/Error.h"
#include "util/Util.h"
#include "widgets/DataSource.h"

int main(int argc, char **argv)
{
    vx9::TApplication app(argc, argv);
    app.installItalianTranslations();
    vx9::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    vx9::DataSource::setDefaultErrorHandler(
        [&dialogs](const QString &message) { dialogs.error(message); });

    // The program reads no arguments: a second start only brings the
    // running copy forward.
    vx9::StartResult start;
    try {
        start = vx9::StartSingleInstance(vx9::userDataDir());
    } catch (const vx9::Error &e) {
        dialogs.error(e.message());
        return 1;
    }
    if (!start.firstCopy)
        return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("VX9 Dico"));
    QApplication::setWindowIcon(
        QIcon(vx9::JoinPath(vx9::programDir(), QStringLiteral("vx9dico.png"))));
    vx9::TFMainDico window(dialogs, start.instanceFile);
    window.show();
    return app.exec();
}
