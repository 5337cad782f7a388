#include "platform/WindowEndpoint.h"

#include "util/Error.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {

namespace {

// Tries this many random handles before giving up; with 2^32 numbers a
// clash is already rare, so failing them all means something else is wrong.
constexpr int kHandleAttempts = 64;

quint32 randomHandle()
{
    quint32 handle = 0;
    while (handle == 0)
        handle = QRandomGenerator::global()->generate();
    return handle;
}

// True when a program listens on the socket file at path.
bool endpointAnswers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    // A full backlog leaves the connection pending: someone is there.
    const bool answers = probe.state() != QLocalSocket::UnconnectedState;
    probe.abort();
    return answers;
}

bool peerIsThisUser(qintptr descriptor)
{
    struct ucred credentials
    {
    };
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

void drop(QLocalSocket *socket)
{
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

} // namespace

WindowEndpoint::WindowEndpoint(QObject *parent) : WindowEndpoint(randomHandle, parent) {}

WindowEndpoint::WindowEndpoint(const std::function<quint32()> &pickHandle, QObject *parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    // No access options: with them the server binds elsewhere and renames
    // the socket into place, over a live endpoint of the same name. The
    // private folder already keeps other users out.
    QString lastError;
    for (int attempt = 0; attempt < kHandleAttempts; ++attempt) {
        const quint32 handle = pickHandle();
        if (handle == 0)
            continue;
        const QString path = busEndpointPath(handle);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            if (endpointAnswers(path))
                continue;
            // Left behind by a program that ended without closing it.
            QFile::remove(path);
        }
        if (server_->listen(path)) {
            handle_ = handle;
            break;
        }
        // Another program may have taken the same name a moment ago.
        lastError = server_->errorString();
        if (server_->serverError() != QAbstractSocket::AddressInUseError)
            break;
    }
    if (handle_ == 0)
        throw Error(QStringLiteral("Impossibile aprire il canale dei messaggi tra programmi: %1")
                        .arg(lastError));
    connect(server_, &QLocalServer::newConnection, this, &WindowEndpoint::acceptConnections);
}

WindowEndpoint::~WindowEndpoint()
{
    // QLocalServer removes its socket file on close.
    server_->close();
}

void WindowEndpoint::acceptConnections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection())
        accept(socket);
}

void WindowEndpoint::accept(QLocalSocket *socket)
{
    if (!peerIsThisUser(socket->socketDescriptor())) {
        drop(socket);
        return;
    }
    // A sender that connects and then stays silent must not hold the
    // connection forever.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { drop(socket); });
    deadline->start(frameTimeoutMs_);

    auto reader = std::make_shared<BusFrameReader>();
    auto readAvailable = [this, socket, deadline, reader] {
        switch (reader->feed(socket->readAll())) {
        case BusFrameReader::State::Incomplete:
            return;
        case BusFrameReader::State::Invalid:
            drop(socket);
            return;
        case BusFrameReader::State::Complete: {
            // Taken before this slot is disconnected, which may free the reader.
            const BusMessage message = reader->message();
            deadline->stop();
            disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
            deliver(socket, message);
            return;
        }
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, readAvailable);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0)
        readAvailable();
}

void WindowEndpoint::deliver(QLocalSocket *socket, const BusMessage &message)
{
    // A handler may wait in an event loop of its own (a send of its own
    // included); the peer may give up meanwhile, or the window close, and
    // the socket be gone when the handler returns.
    QPointer<QLocalSocket> alive(socket);
    Q_EMIT messageReceived(message);
    if (!alive)
        return;
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    socket->write(QByteArray(1, '\0'));
    // Closes once the byte is written; "disconnected" then deletes the socket.
    socket->disconnectFromServer();
}

} // namespace vx9
