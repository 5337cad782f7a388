#include "platform/MessageBus.h"

#include "util/WaitLoop.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

namespace vx9 {

bool SendBusMessage(quint32 handle, const BusMessage &message, int timeoutMs)
{
    if (handle == 0)
        return false;
    QLocalSocket socket;
    // Connecting to a local socket answers at once, so a handle without a
    // listening endpoint costs nothing.
    socket.connectToServer(busEndpointPath(handle));
    if (socket.state() == QLocalSocket::UnconnectedState)
        return false;

    const BusSendScope sending;
    QEventLoop loop;
    bool acknowledged = false;
    const QByteArray frame = encodeBusFrame(message);
    auto writeFrame = [&] { socket.write(frame); };
    auto readAnswer = [&] {
        if (socket.bytesAvailable() > 0) {
            char answer = 1;
            socket.getChar(&answer);
            acknowledged = answer == 0;
            loop.quit();
        }
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, writeFrame);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, readAnswer);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        // The receiver closing after its answer is no failure.
        readAnswer();
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Given up at once, also while a box opened during the wait holds
        // its end back: the peer learns it from the closed connection.
        readAnswer();
        if (!acknowledged)
            socket.abort();
        loop.quit();
    });
    timer.start(timeoutMs);
    if (socket.state() == QLocalSocket::ConnectedState)
        writeFrame();
    execWaitLoop(loop);
    if (!acknowledged)
        readAnswer();
    socket.abort();
    return acknowledged;
}

} // namespace vx9
