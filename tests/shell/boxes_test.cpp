#include "BoxAnswerer.h"

#include "editor/GuardedTabWidget.h"
#include "editor/TFrameDico.h"
#include "shell/QtDialogs.h"
#include "shell/TApplication.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "support/CompanionData.h"
#include "support/EnvGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// "Recupera da VX9" with the stand-in companion of vx9dico-tool, which sends
// its reply from inside the handling of the request, before it takes the
// request: the boxes the reply raises open while the frame waits.
class RecuperaConVX9 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TApplication::showBusyWhileWaiting();
        TApplication::letBoxesAnswerDuringWaits();
    }
    void TearDown() override
    {
        if (companion.state() != QProcess::NotRunning) {
            companion.terminate();
            companion.waitForFinished();
        }
        setWaitIndicator({});
        setWaitInputGate({});
    }

    // Starts the companion with csv as its declaration data and waits until
    // it listens.
    void startCompanion(const QByteArray &csv)
    {
        const QString file = root.filePath(QStringLiteral("dichiarazione.csv"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        companion.start(QStringLiteral(VX9_PROGRAM_DIR "/vx9dico-tool"),
                        {QStringLiteral("companion"), QStringLiteral("--dichiarazione"), file});
        ASSERT_TRUE(companion.waitForStarted());
        while (!said.contains("VX9 in ascolto") && companion.waitForReadyRead())
            said += companion.readAllStandardOutput();
        ASSERT_TRUE(said.contains("VX9 in ascolto")) << said.constData();
    }

    QTemporaryDir root;
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard config{"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))};
    QProcess companion;
    QByteArray said;
};

// The reply lacks a column: its refusal is in a box the user closes with
// Enter; the request then ends, taken by the companion, and the declaration
// keeps what it held.
TEST_F(RecuperaConVX9, TheRefusalOfAReplyIsABoxTheUserCloses)
{
    startCompanion(vx9::test::companionCsv({"Committente", "Comune", "Indirizzo", "TipoImpianto"},
                                           {{"Bianchi", "Roma", "Via Po 3", "Civile"}}));
    // The question before the request is answered Yes with the mouse, every
    // other box with Enter.
    BoxAnswerer user([](QMessageBox &box) {
        if (QAbstractButton *yes = box.button(QMessageBox::Yes))
            QTest::mouseClick(yes, Qt::LeftButton);
        else
            BoxAnswerer::type(box, Qt::Key_Return);
    });
    QtDialogs dialogs;
    TFMainDico window(dialogs, QString(), root.path());
    window.show();
    TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
    ASSERT_NE(frame, nullptr);
    frame->DSFrontespizio.edit();
    frame->Dati->TFrontespizio.field(QStringLiteral("DichiarazioneDiConformita")).setBoolean(true);
    frame->DSFrontespizio.post();
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::DichiarazioneDiConformita));
    ASSERT_EQ(frame->AdvOfficePager1->currentIndex(),
              int(PaginaDocumento::DichiarazioneDiConformita));
    MemTable &dico = frame->Dati->TDico;
    dico.edit();
    dico.field(QStringLiteral("Committente")).setString(QStringLiteral("Rossi"));
    dico.post();
    const qsizetype before = user.texts.size();
    const int waitedBefore = user.duringWaits;

    frame->RecuperaDaVX9->trigger();

    const QStringList boxes = user.texts.mid(before);
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Vuoi veramente risincronizzare?")));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("DescrLavori"))) << boxes[1].toStdString();
    EXPECT_EQ(user.duringWaits - waitedBefore, 1);
    EXPECT_EQ(user.unanswered, 0);
    EXPECT_EQ(dico.field(QStringLiteral("Committente")).asString(), QStringLiteral("Rossi"));

    // The companion had its reply handled, then took the request.
    said += companion.readAllStandardOutput();
    while (!said.contains("risposta") && companion.waitForReadyRead())
        said += companion.readAllStandardOutput();
    EXPECT_TRUE(said.contains("richiesta tipo 3 da ")) << said.constData();
    EXPECT_TRUE(said.contains("risposta inviata")) << said.constData();
}

// Opening a file that is no document: the box that says so is not covered
// by the progress window of the opening, and the user closes it with Enter.
TEST(Boxes, TheBoxOfAFailedOpenIsNotCoveredByTheProgress)
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("rotto.DCX"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un documento");
    f.close();
    int covered = -1;
    BoxAnswerer user([&](QMessageBox &box) {
        if (box.text().startsWith(QStringLiteral("Formato documento non valido:"))) {
            covered = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                covered += w->objectName() == QStringLiteral("FProgress") && w->isVisible();
        }
        BoxAnswerer::type(box, Qt::Key_Return);
    });
    QtDialogs dialogs;
    TFMainDico window(dialogs, QString(), root.path());
    window.show();
    const int tabs = window.Dichiarazioni->count();
    window.apriDocumenti({file});
    EXPECT_EQ(covered, 0) << user.texts.join(u'\n').toStdString();
    EXPECT_EQ(user.unanswered, 0);
    EXPECT_EQ(window.Dichiarazioni->count(), tabs);
}

} // namespace
