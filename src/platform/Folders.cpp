#include "platform/Folders.h"

#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {

namespace {

[[noreturn]] void throwSystemError(int code)
{
    throw Error(SystemErrorSentence(code));
}

// ChangeFileExt: everything from the last dot of the file name on is
// replaced; a name without dot gets the extension appended.
QString changeFileExt(const QString &path, const QString &ext)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= nameStart)
        return path.left(dot) + ext;
    return path + ext;
}

// Reserves a fresh "~XXXX.TMP" in folder by creating it empty, the way the
// system's temporary-name service does: numbers 1 to FFFF, starting at a
// random one, the first name that can be created exclusively wins.
QString reserveTempName(const QString &folder)
{
    constexpr quint32 count = 0xFFFF;
    const quint32 start = QRandomGenerator::global()->bounded(count);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 number = (start + i) % count + 1;
        const QString name =
            JoinPath(folder, QStringLiteral("~%1.TMP").arg(number, 0, 16).toUpper());
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            throwSystemError(errno);
    }
    throwSystemError(EEXIST);
}

// The system temporary folder. QDir::tempPath() answers empty text when
// $TMPDIR names a folder that does not exist; the folder is then still the
// one named, so that creating in it fails with the system's own reason
// instead of landing in the root folder.
QString systemTempFolder()
{
    const QString canonical = QDir::tempPath();
    if (!canonical.isEmpty())
        return canonical;
    const QString named = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(named.isEmpty() ? QStringLiteral("/tmp") : named);
}

} // namespace

QString GetTempFileWithExt(const QString &ext)
{
    for (;;) {
        const QString name = changeFileExt(reserveTempName(GetTempDir()), ext);
        struct stat st;
        // Any entry counts as taken, a dangling symbolic link too.
        if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
            return name;
    }
}

QString GetSpecialFolder(int csidl)
{
    if (csidl != CsidlAppData)
        return {};
    // The base-directory rule: a relative value is to be ignored.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = JoinPath(QDir::homePath(), QStringLiteral(".config"));
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString EnsurePrivateFolder(const QString &folder, const QString &notOwned,
                            const std::function<void(int)> &systemError)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        systemError(errno);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        systemError(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw Error(notOwned);
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        systemError(errno);
    return folder;
}

QString GetTempDir()
{
    // Files with fixed names (the joined print) go in here, so the folder is
    // private: created 0700, and taken over only when it is this user's own
    // real folder, never through a symbolic link planted by someone else.
    const QString folder = JoinPath(
        systemTempFolder(), QStringLiteral("vx9-%1").arg(static_cast<qulonglong>(::getuid())));
    return EnsurePrivateFolder(folder,
                               QStringLiteral("La cartella temporanea \"%1\" non è una cartella "
                                              "dell'utente: impossibile usarla.")
                                   .arg(folder),
                               [](int error) { throwSystemError(error); });
}

QString programDir()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? dir : canonical;
}

QString userDataDir()
{
    return JoinPath(GetSpecialFolder(CsidlAppData), QStringLiteral("VX9"));
}

} // namespace vx9
