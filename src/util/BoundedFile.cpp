/*
 * Reads a regular file through a raw POSIX descriptor under a byte limit fixed at opening. open()
 * resets the state and checks the file's type and size, read() counts what it delivers against the
 * limit, and readRest() loops over read() until it returns 0. Failures after a successful ::open
 * go through fail(), which records the reason and closes the descriptor, so a later read() returns
 * -1 with that reason still in place. ReadBoundedFile wraps the whole sequence for one-shot use.
 */
#include "util/BoundedFile.h"

#include "util/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {

BoundedFile::~BoundedFile()
{
    close();
}

void BoundedFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // The -1 makes a second close harmless, as when the destructor runs after fail().
    fd_ = -1;
}

// Callers build the reason from errno before this runs, so the close here cannot change the text.
bool BoundedFile::fail(const QString &reason)
{
    reason_ = reason;
    close();
    return false;
}

bool BoundedFile::open(const QString &path, qint64 maxSize, Beyond beyond)
{
    close();
    beyond_ = beyond;
    size_ = done_ = 0;
    maxSize_ = maxSize;
    missing_ = false;
    reason_.clear();
    if (path.isEmpty()) {
        missing_ = true;
        return fail(QStringLiteral("non esiste"));
    }
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: opening a FIFO for reading would wait for a writer.
    do {
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const int code = errno;
        if (code == ENOENT) {
            missing_ = true;
            return fail(QStringLiteral("non esiste"));
        }
        // A path through a file cannot hold one either.
        missing_ = code == ENOTDIR;
        return fail(SystemErrorText(code));
    }
    struct stat st;
    // Asks the open descriptor, not the path, so the checks apply to the very file that will be
    // read.
    if (::fstat(fd_, &st) != 0)
        return fail(SystemErrorText(errno));
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("è una cartella"));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("non è un file regolare"));
    if (st.st_size > maxSize && beyond_ == Beyond::Refuse)
        return fail(QStringLiteral("è più grande di %1").arg(SizeText(maxSize)));
    // A regular file reads the same either way; reads wait for the disk
    // as usual.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = std::min(qint64(st.st_size), maxSize);
    return true;
}

qint64 BoundedFile::read(char *dst, qint64 max)
{
    if (fd_ < 0) {
        if (reason_.isEmpty())
            reason_ = SystemErrorText(EBADF);
        return -1;
    }
    // One byte beyond the bound is asked for, so that growth is seen.
    const qint64 room = maxSize_ - done_ + (beyond_ == Beyond::Refuse ? 1 : 0);
    // With a bound of 10 and 10 bytes done, Refuse still asks for 1 byte, while Cut has room 0 and
    // returns 0 as at the end.
    const qint64 want = std::min(max, room);
    if (want <= 0)
        return 0;
    ssize_t n;
    do {
        n = ::read(fd_, dst, size_t(want));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(SystemErrorText(errno));
        return -1;
    }
    done_ += n;
    if (done_ > maxSize_) {
        fail(QStringLiteral("è più grande di %1").arg(SizeText(maxSize_)));
        return -1;
    }
    return qint64(n);
}

bool BoundedFile::rewind()
{
    if (fd_ < 0)
        return false;
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        return fail(SystemErrorText(errno));
    done_ = 0;
    return true;
}

std::optional<QByteArray> BoundedFile::readRest()
{
    QByteArray out;
    // The size seen at opening, and more as long as the file goes on.
    qint64 capacity = std::max<qint64>(size_ - done_, 0) + 1;
    for (;;) {
        // A 100-byte file starts with capacity 101: the first read normally brings 100 bytes, the
        // next returns 0 and ends the loop. Capacity must stay above 0, or read() would return 0
        // and pass for the end.
        const qint64 used = out.size();
        out.resize(used + capacity);
        const qint64 n = read(out.data() + used, capacity);
        if (n < 0)
            return std::nullopt;
        out.resize(used + n);
        if (n == 0)
            return out;
        // Doubling: linear in the bytes read.
        capacity = std::min<qint64>(std::max<qint64>(out.size(), 64 * 1024), maxSize_ + 1);
    }
}

std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 maxSize, QString *reason,
                                          bool *missing, BoundedFile::Beyond beyond)
{
    BoundedFile file;
    std::optional<QByteArray> bytes;
    if (file.open(path, maxSize, beyond))
        bytes = file.readRest();
    if (reason)
        *reason = file.reason();
    if (missing)
        *missing = file.missing();
    return bytes;
}

QString UnreadableFileMessage(const QString &path, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path stays as it
    // is.
    return QStringLiteral("Impossibile leggere il file %1: %2.").arg(path, reason);
}

QString SizeText(qint64 bytes)
{
    static const char *const kUnits[] = {"byte", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    qint64 value = bytes;
    // Divides only while nothing is lost: 65536 gives "64 KiB", but 1536 stays "1536 byte".
    while (unit < 4 && value >= 1024 && value % 1024 == 0) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value).arg(QLatin1String(kUnits[unit]));
}

} // namespace vx9
