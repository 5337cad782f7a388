/*
 * Turns errno values and Qt file errors into short Italian reasons that can follow a colon in a
 * message. One table of errno wordings is the base: the other functions first try to find a code,
 * either by matching Qt's text back to it or by asking the path with stat and access, and then
 * look it up there. For a file, the Qt error kind chooses the wording only when no code is
 * matched. The path is examined after the failure, so the reason describes what is there at that
 * moment. Nothing is kept between calls.
 */
#include "util/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {

QString SystemErrorText(int code)
{
    // Codes that come to the same thing for the user share one text: EBUSY and ETXTBSY both read
    // as in use, ENFILE and EMFILE both as too many open files. Each branch, the default included,
    // returns a text that is not empty, and SystemErrorSentence relies on that.
    switch (code) {
    case EPERM:
        return QStringLiteral("operazione non consentita");
    case ENOENT:
        return QStringLiteral("il file o la cartella non esiste");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul dispositivo");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("il dispositivo non esiste");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EACCES:
        return QStringLiteral("permesso negato");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file o il dispositivo è in uso");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case EXDEV:
        return QStringLiteral("impossibile spostare il file su un altro disco");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("è una cartella");
    case EINVAL:
        return QStringLiteral("argomento non valido");
    case ENFILE:
    case EMFILE:
        return QStringLiteral("troppi file aperti");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("il file è troppo grande");
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    case EDQUOT:
        return QStringLiteral("quota del disco superata");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case ELOOP:
        return QStringLiteral("troppi livelli di collegamenti simbolici");
    case ENOTEMPTY:
        return QStringLiteral("la cartella non è vuota");
    case EAGAIN:
        return QStringLiteral("risorsa temporaneamente non disponibile");
    case EINTR:
        return QStringLiteral("operazione interrotta");
    case EBADF:
        return QStringLiteral("descrittore di file non valido");
    case ESTALE:
        return QStringLiteral("il file non è più disponibile sul disco di rete");
    case EADDRINUSE:
        return QStringLiteral("indirizzo già in uso");
    case ECONNREFUSED:
        return QStringLiteral("connessione rifiutata");
    case ETIMEDOUT:
        return QStringLiteral("tempo scaduto");
    default:
        // Rare codes keep the system's own words beside their number.
        return QStringLiteral("errore di sistema %1 (%2)")
            .arg(code)
            .arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}

QString SystemErrorSentence(int code)
{
    QString text = SystemErrorText(code);
    // Index 0 is written without a length check, which holds because SystemErrorText has no empty
    // result. toUpper also covers the accented start: EISDIR gives "È una cartella."
    text[0] = text[0].toUpper();
    return text + u'.';
}

QString PathErrorText(const QString &fileName, FileAccess access)
{
    const QByteArray path = QFile::encodeName(fileName);
    const bool writing = access == FileAccess::Write;
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        // Copied at once, because the calls that follow may overwrite errno.
        const int code = errno;
        // For reading, a missing file is the answer. For writing it is normal, since the file
        // would be created, and the check moves on to the folder. Other codes, such as ENOTDIR or
        // ELOOP, are final in both cases.
        if (code != ENOENT || !writing)
            return SystemErrorText(code);
        // A new file: its folder decides.
        const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
        if (::stat(folder.constData(), &st) != 0)
            return errno == ENOENT ? QStringLiteral("la cartella non esiste")
                                   : SystemErrorText(errno);
        if (::access(folder.constData(), W_OK) != 0)
            return SystemErrorText(errno);
        return {};
    }
    // stat follows symbolic links, so a link to a folder is caught here too. The test has to come
    // before access(), because a readable folder would pass R_OK and seem to have no problem.
    if (S_ISDIR(st.st_mode))
        return SystemErrorText(EISDIR);
    if (::access(path.constData(), writing ? W_OK : R_OK) != 0)
        return SystemErrorText(errno);
    // An empty result makes FileErrorText fall back on the Qt error kind.
    return {};
}

QString FileErrorText(const QFileDevice &file, FileAccess access)
{
    // Qt words most file errors with the system's own text for the code;
    // taken back to its code, it gets the program's words.
    const QString said = file.errorString();
    // The first code whose text equals Qt's wins: "Permission denied" matches EACCES and becomes
    // "permesso negato". Both texts are made in the same process, so they agree in any system
    // language. A text that matches none of the codes 1 to 133 goes on to the switch.
    for (int code = 1; code < 134; ++code)
        if (said == qt_error_string(code))
            return SystemErrorText(code);
    switch (file.error()) {
    case QFileDevice::NoError:
        return QStringLiteral("errore sconosciuto");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: {
        // Qt keeps no error code; the path asked again tells the reason.
        const QString reason = PathErrorText(file.fileName(), access);
        if (!reason.isEmpty())
            return reason;
        return file.error() == QFileDevice::PermissionsError
                   ? SystemErrorText(EACCES)
                   : QStringLiteral("impossibile aprirlo");
    }
    case QFileDevice::ReadError:
        return QStringLiteral("errore di lettura");
    case QFileDevice::WriteError:
        return QStringLiteral("errore di scrittura (il disco potrebbe essere pieno)");
    case QFileDevice::ResourceError:
        return QStringLiteral("risorse esaurite (disco pieno o troppi file aperti)");
    case QFileDevice::AbortError:
        return QStringLiteral("operazione annullata");
    case QFileDevice::TimeOutError:
        return SystemErrorText(ETIMEDOUT);
    case QFileDevice::RemoveError:
        return QStringLiteral("impossibile eliminarlo");
    case QFileDevice::RenameError:
        return QStringLiteral("impossibile rinominarlo");
    case QFileDevice::PositionError:
        return QStringLiteral("errore di posizionamento nel file");
    case QFileDevice::ResizeError:
        return QStringLiteral("impossibile cambiarne la dimensione");
    case QFileDevice::CopyError:
        return QStringLiteral("impossibile copiarlo");
    // These kinds carry no reason of their own and share the last return.
    case QFileDevice::UnspecifiedError:
    case QFileDevice::FatalError:
        break;
    }
    return QStringLiteral("errore sconosciuto");
}

QString DeviceErrorText(const QIODevice &device, FileAccess access)
{
    // The cast gives null for a device that is not a QFileDevice; that one keeps its own text, in
    // whatever language it has.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return FileErrorText(*file, access);
    return device.errorString();
}

} // namespace vx9
