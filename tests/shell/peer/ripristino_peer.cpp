// A copy of the window program that types into a new document, waits until
// the document's recovery copy is on the disk, says "pronto" and goes on
// running until it is killed: the recovery tests kill it as a crash would.
//   ripristino_peer USERDIR VALUE

#include "editor/TFrameDico.h"
#include "shell/Program.h"
#include "shell/Ripristino.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "util/Dialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

using namespace vx9;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString userDir = QString::fromLocal8Bit(argv[1]);
    const QString value = QString::fromLocal8Bit(argv[2]);
    CollectingDialogs dialogs;
    return RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.show();
        QApplication::processEvents();
        Ripristino *ripristino = window.ripristino();
        TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
        if (!ripristino || !frame)
            return 3;
        ripristino->setAttese(50, 0);
        frame->DSFrontespizio.edit();
        frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).setString(value);
        frame->DSFrontespizio.post();
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(ripristino->fileDi(frame)) && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            ripristino->attendiScritture();
        }
        if (!QFileInfo::exists(ripristino->fileDi(frame)))
            return 4;
        std::fputs("pronto\n", stdout);
        std::fflush(stdout);
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 100);
            QThread::msleep(20);
        }
    });
}
