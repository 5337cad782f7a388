#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The frames of the message bus that stands in for window messages between
// programs. The layout is shared with the companion program, byte for byte:
// magic "VX9M", message, word parameter, dwData, cbData (unsigned 32-bit
// little-endian each), then cbData bytes.
namespace vx9 {

constexpr quint32 WM_COPYDATA = 0x004A;       // copy-data
constexpr quint32 WM_VX9_FOREGROUND = 0x8001; // bring your window to the foreground
constexpr quint32 WM_VX9_OPEN = 0x8002; // open these documents (our own, never the companion's)

// Largest number of data bytes a frame may carry.
constexpr quint32 kBusMaxData = 64u * 1024 * 1024;
constexpr qsizetype kBusHeaderSize = 20;

struct BusMessage
{
    quint32 message = 0;
    quint32 wParam = 0; // copy-data: the handle of the sending window
    quint32 dwData = 0; // copy-data: kind of data
    QByteArray data;

    friend bool operator==(const BusMessage &, const BusMessage &) = default;
};

// The bytes a sender writes for message. The caller keeps data within
// kBusMaxData.
QByteArray encodeBusFrame(const BusMessage &message);

// Reads one frame from bytes arriving in pieces. A frame is refused as soon
// as its beginning shows it cannot be one we handle: wrong magic, a message
// other than WM_COPYDATA and WM_VX9_FOREGROUND, more than kBusMaxData bytes.
class BusFrameReader
{
public:
    enum class State { Incomplete, Complete, Invalid };

    // Adds bytes and answers the state. Once complete or invalid, further
    // bytes are ignored (one message per connection).
    State feed(QByteArrayView bytes);

    State state() const { return state_; }
    // The message read; meaningful only when the state is Complete.
    const BusMessage &message() const { return message_; }
    // Bytes the whole frame takes, header included, once the header has
    // arrived (and was not refused); -1 before.
    qsizetype frameSize() const { return frameSize_; }
    // Bytes still to come before the next check: the rest of the header
    // while it is incomplete, then the rest of the frame.
    qsizetype missing() const;

private:
    State check();

    QByteArray buffer_;
    qsizetype frameSize_ = -1;
    State state_ = State::Incomplete;
    BusMessage message_;
};

// The data of WM_VX9_OPEN: each path in UTF-8, ended by a zero byte.
QByteArray encodeDocumentPaths(const QStringList &paths);
// Most paths one WM_VX9_OPEN opens: each is a tab of the window.
constexpr qsizetype kMaxDocumentPaths = 64;
// The paths of WM_VX9_OPEN's data, in order: only absolute ones, at most
// kMaxDocumentPaths; a path without its closing zero byte is dropped.
QStringList decodeDocumentPaths(const QByteArray &data);

// The socket path of the endpoint of a window handle: "hwnd-<handle>" in the
// folder of the endpoints (created when missing; see busDir()).
QString busEndpointPath(quint32 handle);

} // namespace vx9
