#include "platform/MessageBus.h"
#include "platform/RuntimeDir.h"

#include "platform/PlatformTest.h"

#include <QLocalSocket>
#include <QtEndian>

#include <cstring>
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

} // namespace
} // namespace vx9
