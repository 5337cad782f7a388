#include "platform/MessageBus.h"

#include "platform/PlatformTest.h"

#include <vector>

namespace vx9 {
namespace {

using test::Peer;
using test::PlatformTest;

class MessageBusTest : public PlatformTest
{
};

// The companion's way: a request goes out, and the answer comes back from
// inside the handler of the request, while the sender still waits for its
// acknowledgement.
TEST_F(MessageBusTest, ReplyFromInsideTheHandlerArrivesWhileTheSenderWaits)
{
    Peer echo({"echo"});
    const std::optional<QString> echoHandle = echo.line("ready");
    ASSERT_TRUE(echoHandle);

    WindowEndpoint frame;
    bool waiting = false;
    std::vector<BusMessage> replies;
    bool repliedWhileWaiting = false;
    QObject::connect(&frame, &WindowEndpoint::messageReceived, [&](const BusMessage &m) {
        replies.push_back(m);
        repliedWhileWaiting = waiting;
    });

    waiting = true;
    const bool sent =
        SendBusMessage(echoHandle->toUInt(), BusMessage{WM_COPYDATA, frame.handle(), 2, "request"});
    waiting = false;
    EXPECT_TRUE(sent);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(repliedWhileWaiting);
    EXPECT_EQ(replies[0], (BusMessage{WM_COPYDATA, echoHandle->toUInt(), 2, "re:request"}));
    EXPECT_EQ(echo.line("replied"), "1");
}

} // namespace
} // namespace vx9
