#include "BoxAnswerer.h"

#include "platform/MessageBus.h"
#include "platform/Programs.h"
#include "shell/QtDialogs.h"
#include "shell/TApplication.h"
#include "support/EnvGuard.h"
#include "util/Util.h"
#include "util/WaitLoop.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <csignal>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// The window program's rules for input during a wait, for one test.
struct WaitRules
{
    WaitRules()
    {
        TApplication::showBusyWhileWaiting();
        TApplication::letBoxesAnswerDuringWaits();
    }
    ~WaitRules()
    {
        setWaitIndicator({});
        setWaitInputGate({});
    }
};

// A peer that takes every message and never acknowledges one.
struct SilentPeer
{
    SilentPeer()
    {
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket *s = server.nextPendingConnection()) {
                s->setParent(&server);
                QObject::connect(s, &QLocalSocket::disconnected, [this] { ++closed; });
            }
        });
        listening = server.listen(busEndpointPath(kHandle));
    }
    static constexpr quint32 kHandle = 4343;
    QTemporaryDir runtime;
    EnvGuard env{"XDG_RUNTIME_DIR", runtime.path()};
    QLocalServer server;
    bool listening = false;
    int closed = 0; // connections the sender gave up
};

// The two waits of the program: for an outside program, for a peer.
void waitForAProgram()
{
    ASSERT_TRUE(RunAndWaitInEventLoop(QStringLiteral("/bin/sleep"), QStringLiteral("0.2"), 0));
}
void waitForAPeer()
{
    SilentPeer peer;
    ASSERT_TRUE(peer.listening);
    EXPECT_FALSE(SendBusMessage(SilentPeer::kHandle, BusMessage{WM_COPYDATA, 1, 1, "x"}, 200));
}

// A box opens during a wait (the reply of a peer refused, a document that
// does not exist): the user answers it with the keyboard or the mouse, as
// at any other time, and the wait goes on to its end.
TEST(Waiting, ABoxOpenedDuringAWaitTakesTheUsersAnswer)
{
    using Button = Dialogs::Button;
    struct Case
    {
        const char *how;
        Button defaultButton;
        BoxAnswerer::Action act;
        Button expected;
    };
    const Case cases[] = {
        {"Invio", Button::Yes, [](QMessageBox &b) { BoxAnswerer::type(b, Qt::Key_Return); },
         Button::Yes},
        {"Esc", Button::Yes, [](QMessageBox &b) { BoxAnswerer::type(b, Qt::Key_Escape); },
         Button::No},
        {"clic su Sì", Button::No,
         [](QMessageBox &b) { QTest::mouseClick(b.button(QMessageBox::Yes), Qt::LeftButton); },
         Button::Yes},
    };
    const std::pair<const char *, void (*)()> waits[] = {{"programma", waitForAProgram},
                                                         {"messaggio", waitForAPeer}};
    WaitRules rules;
    QtDialogs dialogs;
    for (const auto &[wait, run] : waits) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(wait) + ", " + c.how);
            BoxAnswerer user(c.act);
            std::optional<Button> answer;
            QTimer::singleShot(0, [&] {
                answer = dialogs.confirm(QStringLiteral("Proseguire?"), c.defaultButton);
            });
            run();
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(user.duringWaits, 1);
            EXPECT_EQ(user.answered, 1);
            EXPECT_EQ(user.unanswered, 0);
            EXPECT_EQ(*answer, c.expected);
            EXPECT_FALSE(isWaiting());
        }
    }
}

// Only the box takes the user's input: the windows open when the wait began
// and a window opened during it that is no box take none, then or after.
TEST(Waiting, WhileABoxIsOpenOtherWindowsStillTakeNoInput)
{
    WaitRules rules;
    QWidget before;
    auto *beforeEdit = new QLineEdit(&before);
    before.show();
    QWidget later;
    auto *laterEdit = new QLineEdit(&later);
    QtDialogs dialogs;
    BoxAnswerer user([&](QMessageBox &box) {
        QTest::keyClicks(beforeEdit, QStringLiteral("abc"));
        QTest::keyClicks(laterEdit, QStringLiteral("def"));
        QTest::mouseClick(laterEdit, Qt::LeftButton);
        BoxAnswerer::type(box, Qt::Key_Return);
    });
    QTimer::singleShot(0, [&] {
        later.show();
        dialogs.information(QStringLiteral("Il documento \"x.DCX\" non esiste."));
    });
    waitForAProgram();
    QApplication::processEvents();
    EXPECT_EQ(user.answered, 1);
    EXPECT_TRUE(beforeEdit->text().isEmpty());
    EXPECT_TRUE(laterEdit->text().isEmpty());
}

// The pid a shell wrote in file; 0 while it has not.
pid_t writtenPid(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}

// Ended (a zombie waiting to be reaped counts), or gone.
bool ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// A program that does not end in its time is stopped then, also while a
// box opened during the wait is waiting for the user.
TEST(Waiting, TheTimeLimitOfAProgramStopsItWhileABoxIsOpen)
{
    WaitRules rules;
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QtDialogs dialogs;
    pid_t pid = 0;
    bool stoppedUnderTheBox = false;
    BoxAnswerer user([](QMessageBox &box) { BoxAnswerer::type(box, Qt::Key_Return); },
                     [&] {
                         if (pid == 0)
                             pid = writtenPid(pidFile);
                         stoppedUnderTheBox = pid > 0 && ended(pid);
                         return stoppedUnderTheBox;
                     });
    QTimer::singleShot(0, [&] { dialogs.error(QStringLiteral("Errore durante l'attesa")); });
    const RunOutcome outcome = RunAndWaitAtMost(
        QStringLiteral("/bin/sh"),
        QStringLiteral("-c \"echo $$ > '%1'; exec sleep 60\"").arg(pidFile), 0, 100);
    EXPECT_EQ(outcome, RunOutcome::TimedOut);
    EXPECT_EQ(user.answered, 1);
    EXPECT_EQ(user.neverReady, 0);
    EXPECT_TRUE(stoppedUnderTheBox);
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "reaped after the wait";
}

// The same for a peer that never acknowledges: the send gives up in its
// time, and the peer learns it, while the box waits for the user.
TEST(Waiting, TheTimeLimitOfASendActsWhileABoxIsOpen)
{
    WaitRules rules;
    SilentPeer peer;
    ASSERT_TRUE(peer.listening);
    QtDialogs dialogs;
    BoxAnswerer user([](QMessageBox &box) { BoxAnswerer::type(box, Qt::Key_Return); },
                     [&] { return peer.closed > 0; });
    QTimer::singleShot(0, [&] { dialogs.error(QStringLiteral("Errore durante l'attesa")); });
    EXPECT_FALSE(SendBusMessage(SilentPeer::kHandle, BusMessage{WM_COPYDATA, 1, 1, "x"}, 100));
    EXPECT_EQ(user.answered, 1);
    EXPECT_EQ(user.neverReady, 0);
}

// While the program waits for another one (the viewer of an attachment, the
// companion), the user clicks and types: none of it is carried out, then or
// when the wait ends, and the pointer says the program is busy.
TEST(Waiting, TheUsersInputDuringAWaitIsDroppedUnderTheBusyPointer)
{
    TApplication::showBusyWhileWaiting();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Elimina"), &window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    Qt::CursorShape during = Qt::ArrowCursor;
    bool waiting = false;
    QTimer::singleShot(100, [&] {
        waiting = isWaiting();
        if (const QCursor *c = QGuiApplication::overrideCursor())
            during = c->shape();
        QTest::mouseClick(button, Qt::LeftButton);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("abc"));
    });
    ASSERT_TRUE(RunAndWaitInEventLoop(QStringLiteral("/bin/sleep"), QStringLiteral("0.5"), 0));
    QApplication::processEvents();

    EXPECT_TRUE(waiting);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(isWaiting());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The same input once the wait is over is carried out.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    setWaitIndicator({});
}

} // namespace
