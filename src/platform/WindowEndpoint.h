#pragma once

#include "platform/BusFrame.h"

#include <QObject>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace vx9 {

// One window handle with its endpoint on the message bus: the socket
// "hwnd-<handle>" in the runtime folder, listened to on the thread that
// creates the object (the user-interface thread). Nothing here ever blocks
// that thread: frames are read as their bytes arrive.
//
// A frame read whole is taken out of its connection and handled later from
// the event loop, never inside the connection's own signal: a handler may
// open a modal box, and the peer may hang up meanwhile. The messages of all
// the endpoints of the program are handled one at a time, in the order they
// arrived: one that comes while a handler still runs waits for it, unless
// that handler waits for a synchronous send of its own (see BusSendScope).
// What waits is bounded: a few connections per peer process and 128 MiB of
// frames in all; beyond that new connections are closed unread.
class WindowEndpoint : public QObject
{
    Q_OBJECT
public:
    // Picks a random handle other than 0 whose endpoint is free (a socket
    // file nobody answers on is removed and reused). Throws vx9::Error when
    // no endpoint can be opened.
    explicit WindowEndpoint(QObject *parent = nullptr);
    // The same with the candidate handles drawn from pickHandle (never 0),
    // for tests that need to know the handles tried.
    explicit WindowEndpoint(const std::function<quint32()> &pickHandle, QObject *parent = nullptr);
    // Closes the endpoint and removes its socket file.
    ~WindowEndpoint() override;

    quint32 handle() const { return handle_; }

    // How long a sender may take to deliver its whole frame before the
    // connection is dropped; 5 s unless changed. Applies to connections
    // accepted afterwards.
    void setFrameTimeout(int milliseconds) { frameTimeoutMs_ = milliseconds; }

    // Messages of all the program's endpoints read whole and waiting for
    // their handler.
    static int waitingMessages();

Q_SIGNALS:
    // Emitted for each accepted message, from the event loop. The sender's
    // acknowledgement is written after the connected slots return, so a
    // sender waiting for it knows the message has been handled.
    void messageReceived(const vx9::BusMessage &message);

private:
    friend class BusDispatcher;

    void acceptConnections();
    void accept(QLocalSocket *socket);
    void deliver(QLocalSocket *socket, const BusMessage &message);

    QLocalServer *server_;
    quint32 handle_ = 0;
    int frameTimeoutMs_ = 5000;
};

// Lives while a synchronous send waits for its acknowledgement. Meanwhile
// the messages that reach this program are handled, even inside the handler
// of another message, as the window system does for a thread that waits for
// its own send: the peer may answer before it acknowledges, and would wait
// for that answer to be handled.
class BusSendScope
{
public:
    BusSendScope();
    ~BusSendScope();
    BusSendScope(const BusSendScope &) = delete;
    BusSendScope &operator=(const BusSendScope &) = delete;
};

} // namespace vx9
