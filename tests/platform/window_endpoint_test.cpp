#include "platform/CompanionLink.h"
#include "platform/MessageBus.h"
#include "platform/RuntimeDir.h"

#include "platform/PlatformTest.h"

#include <QLocalSocket>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace vx9 {
namespace {

using test::Peer;
using test::PlatformTest;
using test::runUntil;

class WindowEndpointTest : public PlatformTest
{
protected:
    WindowEndpointTest()
    {
        QObject::connect(&endpoint, &WindowEndpoint::messageReceived,
                         [this](const BusMessage &m) { received.push_back(m); });
    }

    WindowEndpoint endpoint;
    std::vector<BusMessage> received;
};

TEST_F(WindowEndpointTest, ListensOnItsHandleUntilDestroyed)
{
    const quint32 handle = [] {
        WindowEndpoint window;
        EXPECT_NE(window.handle(), 0u);
        EXPECT_EQ(QFileInfo(busEndpointPath(window.handle())).fileName(),
                  QStringLiteral("hwnd-%1").arg(window.handle()));
        EXPECT_TRUE(QFileInfo::exists(busEndpointPath(window.handle())));
        return window.handle();
    }();
    EXPECT_FALSE(QFileInfo::exists(busEndpointPath(handle)));
    EXPECT_NE(endpoint.handle(), handle);
}

TEST_F(WindowEndpointTest, SendToItselfIsHandledBeforeItReturns)
{
    const BusMessage message{WM_COPYDATA, endpoint.handle(), 2, QByteArray("x\0", 2)};
    EXPECT_TRUE(SendBusMessage(endpoint.handle(), message));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], message);
}

// Hands out the given handles one after the other.
std::function<quint32()> handles(std::vector<quint32> list)
{
    return [list, next = size_t(0)]() mutable { return list.at(next++); };
}

// A socket file nobody listens on, as a program that crashed leaves it.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_F(WindowEndpointTest, SkipsLiveEndpointsAndReusesStaleOnes)
{
    const quint32 live = endpoint.handle();
    const quint32 stale = live ^ 0x5A5A5A5A;
    leaveStaleSocket(busEndpointPath(stale));
    ASSERT_TRUE(QFileInfo::exists(busEndpointPath(stale)));
    EXPECT_FALSE(SendBusMessage(stale, BusMessage{WM_VX9_FOREGROUND, 0, 0, {}}));

    WindowEndpoint second(handles({0, live, stale}));
    EXPECT_EQ(second.handle(), stale);
    EXPECT_TRUE(SendBusMessage(stale, BusMessage{WM_VX9_FOREGROUND, 0, 0, {}}));
    // The live endpoint was left alone.
    EXPECT_TRUE(SendBusMessage(live, BusMessage{WM_VX9_FOREGROUND, 0, 0, {}}));
    EXPECT_EQ(received.size(), 1u);
}

// A window may close in answer to a message: the connection then ends
// without an acknowledgement.
TEST_F(WindowEndpointTest, HandlerMayDestroyItsEndpoint)
{
    auto *window = new WindowEndpoint;
    const quint32 handle = window->handle();
    QObject::connect(window, &WindowEndpoint::messageReceived, [window] { delete window; });
    EXPECT_FALSE(SendBusMessage(handle, BusMessage{WM_VX9_FOREGROUND, 0, 0, {}}));
    EXPECT_FALSE(QFileInfo::exists(busEndpointPath(handle)));
}

TEST_F(WindowEndpointTest, NoEndpointMeansNoOp)
{
    const BusMessage message{WM_VX9_FOREGROUND, 0, 0, {}};
    EXPECT_FALSE(SendBusMessage(0, message));
    const quint32 missing = endpoint.handle() + 1;
    EXPECT_FALSE(QFileInfo::exists(busEndpointPath(missing)));
    EXPECT_FALSE(SendBusMessage(missing, message));
    EXPECT_TRUE(received.empty());
}

// --- what the receiver accepts ---------------------------------------------

QByteArray word(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray header(const char *magic, quint32 message, quint32 length)
{
    return QByteArray(magic, 4) + word(message) + word(1) + word(2) + word(length);
}

struct FrameCase
{
    const char *name;
    QByteArray bytes;
    bool handled;
};

void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameRefusalTest : public WindowEndpointTest, public ::testing::WithParamInterface<FrameCase>
{
};

// A handled frame gets the acknowledgement 0; a refused one gets its
// connection closed without an answer, and no handler runs.
TEST_P(FrameRefusalTest, AcknowledgesOnlyFramesItHandles)
{
    endpoint.setFrameTimeout(100);
    QLocalSocket sender;
    sender.connectToServer(busEndpointPath(endpoint.handle()));
    ASSERT_EQ(sender.state(), QLocalSocket::ConnectedState);
    sender.write(GetParam().bytes);
    EXPECT_TRUE(runUntil([&] {
        return sender.bytesAvailable() > 0 || sender.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_EQ(sender.readAll(), GetParam().handled ? QByteArray(1, '\0') : QByteArray());
    EXPECT_EQ(received.size(), GetParam().handled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameRefusalTest,
    ::testing::Values(
        FrameCase{"copy_data", header("VX9M", WM_COPYDATA, 2) + "ok", true},
        FrameCase{"foreground", header("VX9M", WM_VX9_FOREGROUND, 0), true},
        FrameCase{"wrong_magic", header("VX8M", WM_COPYDATA, 2) + "ok", false},
        FrameCase{"unknown_message", header("VX9M", 0x0010, 0), false},
        FrameCase{"length_over_limit", header("VX9M", WM_COPYDATA, kBusMaxData + 1), false},
        FrameCase{"partial_frame_then_silence", header("VX9M", WM_COPYDATA, 10) + "abc", false},
        FrameCase{"nothing_then_silence", QByteArray(), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowEndpointTest, SilentSenderDoesNotHoldUpOthers)
{
    // Far beyond the test's length, so only the other sender can be handled.
    endpoint.setFrameTimeout(10 * 60 * 1000);
    QLocalSocket silent;
    silent.connectToServer(busEndpointPath(endpoint.handle()));
    silent.write(header("VX9M", WM_COPYDATA, 100));

    Peer other({"send", QString::number(endpoint.handle()), QString::number(WM_COPYDATA), "3",
                "from the other"});
    EXPECT_EQ(other.line("sent"), "1");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, "from the other");
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
}

// A handler that makes a synchronous send of its own has the messages that
// come meanwhile handled, as the companion's reply from inside its handler.
TEST_F(WindowEndpointTest, AHandlerWaitingForItsOwnSendHasOthersHandled)
{
    WindowEndpoint other;
    bool answered = false;
    QObject::connect(&other, &WindowEndpoint::messageReceived, [&](const BusMessage &m) {
        answered = SendBusMessage(m.wParam, BusMessage{WM_COPYDATA, other.handle(), 2, "re"});
    });
    EXPECT_TRUE(SendBusMessage(other.handle(), BusMessage{WM_COPYDATA, endpoint.handle(), 2, "q"}));
    EXPECT_TRUE(answered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, "re");
}

// --- one message at a time, never inside the connection's signal ----------

// Lets the event loop run for a while, as a box open on the screen does.
void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first message's handler opens a modal box: it runs whileOpen from an
// event loop of its own, as a box waits there for the user.
class ModalHandlerTest : public PlatformTest
{
protected:
    ModalHandlerTest()
    {
        QObject::connect(&endpoint, &WindowEndpoint::messageReceived, [this](const BusMessage &m) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            order.push_back(m.data);
            if (order.size() == 1) {
                QEventLoop box;
                QTimer::singleShot(0, &box, [&] {
                    whileOpen();
                    box.quit();
                });
                box.exec();
            }
            --depth;
        });
    }

    // An in-process sender with its frame written.
    std::unique_ptr<QLocalSocket> send(const QByteArray &data)
    {
        auto sender = std::make_unique<QLocalSocket>();
        sender->connectToServer(busEndpointPath(endpoint.handle()));
        EXPECT_EQ(sender->state(), QLocalSocket::ConnectedState);
        sender->write(encodeBusFrame(BusMessage{WM_COPYDATA, 0, 2, data}));
        return sender;
    }

    bool idle() const { return depth == 0 && WindowEndpoint::waitingMessages() == 0; }

    WindowEndpoint endpoint;
    std::function<void()> whileOpen;
    int depth = 0;
    int maxDepth = 0;
    std::vector<QByteArray> order;
};

// The peer hangs up while the box is open: its connection goes, and the
// program with it when the handler runs inside the connection's signal.
TEST_F(ModalHandlerTest, SenderHangingUpWhileTheBoxIsOpen)
{
    auto sender = send("first");
    whileOpen = [&] {
        sender->abort();
        // Long enough for the hang-up to be seen and the connection deleted.
        spin(200);
    };
    ASSERT_TRUE(runUntil([&] { return !order.empty() && idle(); }));
    EXPECT_EQ(order, std::vector<QByteArray>{"first"});
    // The endpoint still answers.
    EXPECT_TRUE(SendBusMessage(endpoint.handle(), BusMessage{WM_COPYDATA, 0, 2, "after"}));
    EXPECT_EQ(order.back(), "after");
}

// Messages that come while the box is open wait for it, in the order they
// came; each sender has its answer after its own message was handled. Past
// a few connections of one process, new ones are closed unanswered.
TEST_F(ModalHandlerTest, MessagesWaitForTheOpenBoxInOrder)
{
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    bool refused = false;
    bool answeredEarly = false;
    whileOpen = [&] {
        for (const char *data : {"B", "C", "D"}) {
            const int before = WindowEndpoint::waitingMessages();
            senders.push_back(send(data));
            ASSERT_TRUE(runUntil([&] { return WindowEndpoint::waitingMessages() == before + 1; }));
        }
        senders.push_back(send("E")); // a fifth connection of this process
        refused =
            runUntil([&] { return senders.back()->state() == QLocalSocket::UnconnectedState; });
        answeredEarly = senders[0]->bytesAvailable() > 0;
    };
    senders.push_back(send("A"));
    ASSERT_TRUE(runUntil([&] { return order.size() == 4 && idle(); }));
    EXPECT_TRUE(refused);
    EXPECT_FALSE(answeredEarly);
    EXPECT_EQ(order, (std::vector<QByteArray>{"A", "B", "C", "D"}));
    EXPECT_EQ(maxDepth, 1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(runUntil([&] { return senders[i]->bytesAvailable() > 0; })) << i;
        EXPECT_EQ(senders[i]->readAll(), QByteArray(1, '\0')) << i;
    }
}

// Many programs send at once while the box is open: every one is answered
// once it closes, and no handler ran inside another.
TEST_F(ModalHandlerTest, ManySendersWhileTheBoxIsOpen)
{
    std::vector<std::unique_ptr<Peer>> peers;
    bool answering = false;
    whileOpen = [&] {
        for (int i = 0; i < 6; ++i)
            peers.push_back(std::make_unique<Peer>(
                QStringList{"send", QString::number(endpoint.handle()),
                            QString::number(WM_COPYDATA), "3", QString::number(i)}));
        ASSERT_TRUE(runUntil([&] { return WindowEndpoint::waitingMessages() == 6; }));
        answering = endpointAnswers(endpoint.handle());
    };
    auto first = send("first");
    ASSERT_TRUE(runUntil([&] { return peers.size() == 6 && idle(); }));
    EXPECT_TRUE(answering);
    for (auto &peer : peers)
        EXPECT_EQ(peer->line("sent"), "1");
    EXPECT_EQ(order.size(), 7u);
    EXPECT_EQ(maxDepth, 1);
}

// What waits is bounded in bytes too: the data of two frames of the largest
// size, and nothing beyond.
TEST_F(ModalHandlerTest, HeldBytesAreBounded)
{
    std::unique_ptr<QLocalSocket> second, third;
    bool refused = false;
    whileOpen = [&] {
        second = send(QByteArray(kBusMaxData, 'b'));
        ASSERT_TRUE(runUntil([&] { return WindowEndpoint::waitingMessages() == 1; }));
        third = send("c");
        refused = runUntil([&] { return third->state() == QLocalSocket::UnconnectedState; });
    };
    auto first = send(QByteArray(kBusMaxData, 'a'));
    ASSERT_TRUE(runUntil([&] { return order.size() == 2 && idle(); }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(order[1].size(), kBusMaxData);
    // The room is given back once they are handled.
    EXPECT_TRUE(SendBusMessage(endpoint.handle(), BusMessage{WM_COPYDATA, 0, 2, "d"}));
    EXPECT_EQ(order.back(), "d");
}

} // namespace
} // namespace vx9
