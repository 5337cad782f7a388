// The window program: one running copy per user, one main window.
#include "platform/Folders.h"
#include "shell/Program.h"
#include "shell/QtDialogs.h"
#include "shell/TApplication.h"
#include "util/Util.h"
#include "widgets/DataSource.h"

#include <QIcon>
#include <cstdio>

int main(int argc, char **argv)
{
    // Answered before the application is made: no display is needed.
    if (const std::optional<QByteArray> text = vx9::RispostaSenzaFinestra(argc, argv)) {
        std::fwrite(text->constData(), 1, size_t(text->size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    vx9::TApplication app(argc, argv);
    app.installItalianTranslations();
    vx9::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    vx9::DataSource::setDefaultErrorHandler(
        [&dialogs](const QString &message) { dialogs.error(message); });

    // No display name: the window system would add it to every window's
    // title, and the titles are the program's own.
    QApplication::setWindowIcon(
        QIcon(vx9::JoinPath(vx9::programDir(), QStringLiteral("vx9dico.png"))));
    return vx9::RunProgram(dialogs, vx9::userDataDir(), {},
                           vx9::DocumentiDaArgomenti(QApplication::arguments()));
}
