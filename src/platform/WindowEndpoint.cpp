#include "platform/WindowEndpoint.h"

#include "platform/RuntimeDir.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <cerrno>
#include <deque>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Who is at the other end of a connection: its process and user.
struct PeerCredentials
{
    bool known = false;
    pid_t pid = 0;
    uid_t uid = 0;
};

PeerCredentials peerCredentials(qintptr descriptor)
{
    struct ucred credentials
    {
    };
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return {};
    return {true, credentials.pid, credentials.uid};
}

// Qt keeps no error code for a server that cannot listen, only its kind.
QString listenErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return SystemErrorText(EADDRINUSE);
    case QAbstractSocket::SocketAccessError:
        return SystemErrorText(EACCES);
    case QAbstractSocket::SocketResourceError:
        return SystemErrorText(EMFILE);
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("nome del canale non valido");
    default:
        return QStringLiteral("errore %1").arg(int(error));
    }
}

void drop(QLocalSocket *socket)
{
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

// A peer has no reason to hold more connections than the one of its
// synchronous send; a few leave room for a liveness probe beside it.
constexpr int kMaxConnectionsPerPeer = 4;
// The data of two frames of the largest size fit; companion replies are far
// smaller.
constexpr qsizetype kMaxHeldBytes = qsizetype(128) * 1024 * 1024;
// How much of a connection's bytes Qt may read ahead of the frame reader.
constexpr qint64 kReadAhead = 64 * 1024;

} // namespace

// Hands the frames read by every endpoint of the program to their handlers,
// one at a time and in order, each from an event of its own; and keeps the
// count of what the connections hold.
class BusDispatcher
{
public:
    static BusDispatcher &instance()
    {
        static BusDispatcher dispatcher;
        return dispatcher;
    }

    // One connection's part of what is held: counted from its acceptance
    // until it ends or its message has been handled, whichever is later.
    class Share
    {
    public:
        explicit Share(pid_t pid) : pid_(pid) { ++instance().connections_[pid]; }
        ~Share()
        {
            BusDispatcher &bus = instance();
            bus.heldBytes_ -= bytes_;
            if (--bus.connections_[pid_] <= 0)
                bus.connections_.remove(pid_);
        }
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;

        // Takes room for the data of a frame, once; false when there is none.
        bool reserve(qsizetype bytes)
        {
            BusDispatcher &bus = instance();
            if (bytes > kMaxHeldBytes - bus.heldBytes_)
                return false;
            bus.heldBytes_ += bytes;
            bytes_ += bytes;
            weighed_ = true;
            return true;
        }
        bool weighed() const { return weighed_; }

    private:
        pid_t pid_;
        qsizetype bytes_ = 0;
        bool weighed_ = false;
    };

    int connectionsOf(pid_t pid) const { return connections_.value(pid); }
    int waiting() const { return int(queue_.size()); }

    // A synchronous send begins or ends.
    void beginSend()
    {
        ++sending_;
        schedule();
    }
    void endSend() { --sending_; }

    void enqueue(WindowEndpoint *endpoint, QLocalSocket *socket, const BusMessage &message,
                 std::shared_ptr<Share> share)
    {
        queue_.push_back(Pending{endpoint, socket, message, std::move(share)});
        schedule();
    }

private:
    struct Pending
    {
        QPointer<WindowEndpoint> endpoint;
        QPointer<QLocalSocket> socket;
        BusMessage message;
        std::shared_ptr<Share> share;
    };

    BusDispatcher() = default;
    ~BusDispatcher() { queue_.clear(); }

    // A message may be handled now: no handler runs, or the innermost one
    // waits for a send it made.
    bool free() const { return running_.empty() || sending_ > running_.back(); }

    void schedule()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (scheduled_ || !free() || queue_.empty() || !app)
            return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            app,
            [this] {
                scheduled_ = false;
                runNext();
            },
            Qt::QueuedConnection);
    }

    void runNext()
    {
        while (free() && !queue_.empty()) {
            const Pending next = std::move(queue_.front());
            queue_.pop_front();
            if (!next.endpoint)
                continue; // its window has closed
            running_.push_back(sending_);
            // Also when the handler throws: the next message must not wait
            // for ever.
            const auto done = qScopeGuard([this] {
                running_.pop_back();
                schedule();
            });
            next.endpoint->deliver(next.socket, next.message);
            return;
        }
    }

    QHash<pid_t, int> connections_;
    qsizetype heldBytes_ = 0;
    std::deque<Pending> queue_;
    // For each handler running, innermost last: the sends that waited when
    // it began.
    std::vector<int> running_;
    int sending_ = 0;
    bool scheduled_ = false;
};

BusSendScope::BusSendScope()
{
    BusDispatcher::instance().beginSend();
}

BusSendScope::~BusSendScope()
{
    BusDispatcher::instance().endSend();
}

WindowEndpoint::WindowEndpoint(QObject *parent) : WindowEndpoint(randomHandle, parent) {}

WindowEndpoint::WindowEndpoint(const std::function<quint32()> &pickHandle, QObject *parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    // No access options: with them the server binds elsewhere and renames
    // the socket into place, over a live endpoint of the same name. The
    // private folder already keeps other users out.
    QString lastError = QStringLiteral("nessun numero di finestra libero");
    QString lastPath = busDir();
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
        lastPath = path;
        lastError = listenErrorText(server_->serverError());
        if (server_->serverError() != QAbstractSocket::AddressInUseError)
            break;
    }
    if (handle_ == 0)
        throw Error(
            QStringLiteral("Impossibile aprire il canale dei messaggi tra programmi \"%1\": %2.")
                .arg(lastPath, lastError));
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
    const PeerCredentials peer = peerCredentials(socket->socketDescriptor());
    BusDispatcher &bus = BusDispatcher::instance();
    if (!peer.known || peer.uid != ::getuid() ||
        bus.connectionsOf(peer.pid) >= kMaxConnectionsPerPeer) {
        drop(socket);
        return;
    }
    auto share = std::make_shared<BusDispatcher::Share>(peer.pid);
    // The frame reader takes the bytes as they come; Qt must not gather a
    // whole frame before its length has been weighed against the limits.
    socket->setReadBufferSize(kReadAhead);

    // A sender that connects and then stays silent must not hold the
    // connection forever.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { drop(socket); });
    deadline->start(frameTimeoutMs_);

    auto reader = std::make_shared<BusFrameReader>();
    // Only reads: the message is handled later, from the event loop, once
    // this signal has returned.
    auto readAvailable = [this, socket, deadline, reader, share] {
        while (socket->bytesAvailable() > 0) {
            // Never more than is there: read() sets aside all it is asked for.
            const BusFrameReader::State state = reader->feed(
                socket->read(qMin<qint64>(reader->missing(), socket->bytesAvailable())));
            if (state == BusFrameReader::State::Invalid ||
                (reader->frameSize() >= 0 && !share->weighed() &&
                 !share->reserve(reader->frameSize() - kBusHeaderSize))) {
                drop(socket);
                return;
            }
            if (state == BusFrameReader::State::Complete) {
                deadline->stop();
                // Copied first: disconnecting frees this slot's captures.
                const BusMessage message = reader->message();
                const std::shared_ptr<BusDispatcher::Share> held = share;
                disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
                BusDispatcher::instance().enqueue(this, socket, message, held);
                return;
            }
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, readAvailable);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0)
        readAvailable();
}

int WindowEndpoint::waitingMessages()
{
    return BusDispatcher::instance().waiting();
}

void WindowEndpoint::deliver(QLocalSocket *socket, const BusMessage &message)
{
    // The handler may wait in an event loop of its own (a modal box, a send
    // of its own); the peer may hang up meanwhile, or the window close, and
    // the socket be gone when the handler returns. A peer gone before its
    // message was handled still has it handled, without an answer.
    QPointer<QLocalSocket> alive(socket);
    Q_EMIT messageReceived(message);
    if (!alive)
        return;
    if (alive->state() != QLocalSocket::ConnectedState) {
        alive->deleteLater();
        return;
    }
    alive->write(QByteArray(1, '\0'));
    // Closes once the byte is written; "disconnected" then deletes the socket.
    alive->disconnectFromServer();
}

} // namespace vx9
