#include "platform/NamedLock.h"

#include "platform/RuntimeDir.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx9 {

namespace {

// Keeps well within the 255 bytes a file name may have.
constexpr qsizetype kMaxEncodedName = 200;

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

[[noreturn]] void throwLockError(const QString &path, int code)
{
    throw Error(QStringLiteral("Impossibile usare il file di blocco \"%1\": %2.")
                    .arg(path, SystemErrorText(code)));
}

} // namespace

QString NamedLock::fileName(const QByteArray &name)
{
    QByteArray encoded;
    encoded.reserve(name.size());
    for (const char c : name) {
        if (keptAsIs(c)) {
            encoded += c;
        } else {
            encoded += '_';
            encoded += QByteArray(1, c).toHex().toUpper();
        }
    }
    // The two prefixes differ in their sixth character, so a digest name can
    // never equal an encoded one.
    if (encoded.size() > kMaxEncodedName)
        return QStringLiteral("mutexh-") +
               QString::fromLatin1(
                   QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex());
    return QStringLiteral("mutex-") + QString::fromLatin1(encoded);
}

std::unique_ptr<NamedLock> NamedLock::create(const QByteArray &name, bool &alreadyExists)
{
    const QString path = JoinPath(runtimeDir(), fileName(name));
    // Close-on-exec: a program we start must not keep our lock alive after
    // we end. The file itself stays: removing it would let a later process
    // lock a new file while the holder still owns the old one.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throwLockError(path, errno);
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EWOULDBLOCK) {
        const int code = errno;
        ::close(fd);
        throwLockError(path, code);
    }
    alreadyExists = result != 0;
    return std::unique_ptr<NamedLock>(new NamedLock(fd, path, !alreadyExists));
}

NamedLock::NamedLock(int fd, QString path, bool owned)
    : fd_(fd), path_(std::move(path)), owned_(owned)
{}

NamedLock::~NamedLock()
{
    ::close(fd_);
}

} // namespace vx9
