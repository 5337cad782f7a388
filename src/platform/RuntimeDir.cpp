#include "platform/RuntimeDir.h"

#include "platform/Folders.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QDir>
#include <QFile>

#include <sys/un.h>

namespace vx9 {

namespace {

[[noreturn]] void throwFolderError(const QString &folder, int code)
{
    throw Error(QStringLiteral("Impossibile creare la cartella \"%1\": %2")
                    .arg(folder, SystemErrorText(code)));
}

// The longest endpoint name, "hwnd-" and a 32-bit number.
constexpr qsizetype kLongestEndpointName = 15;

// A socket address holds a path of this many bytes at most.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

bool roomForEndpoints(const QString &folder)
{
    return QFile::encodeName(folder).size() + 1 + kLongestEndpointName <= kMaxSocketPath;
}

// The runtime folder when $XDG_RUNTIME_DIR is not used.
QString temporaryRuntimeDir()
{
    return JoinPath(GetTempDir(), QStringLiteral("run"));
}

QString privateFolder(const QString &folder)
{
    // Whoever can write here can take our lock or listen in our place.
    return EnsurePrivateFolder(folder,
                               QStringLiteral("La cartella \"%1\" non è una cartella dell'utente: "
                                              "impossibile usarla per comunicare tra programmi.")
                                   .arg(folder),
                               [&folder](int error) { throwFolderError(folder, error); });
}

} // namespace

QString runtimeDir()
{
    // The base-directory rule: a relative value is to be ignored. It would
    // also make the endpoints depend on the working folder.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return privateFolder(!xdg.isEmpty() && QDir::isAbsolutePath(xdg)
                             ? JoinPath(xdg, QStringLiteral("vx9"))
                             : temporaryRuntimeDir());
}

QString busDir()
{
    const QString folder = runtimeDir();
    if (roomForEndpoints(folder))
        return folder;
    const QString shorter = privateFolder(temporaryRuntimeDir());
    if (roomForEndpoints(shorter))
        return shorter;
    throw Error(QStringLiteral("Impossibile comunicare tra programmi: il percorso della cartella "
                               "\"%1\" è troppo lungo per i canali dei messaggi.")
                    .arg(folder));
}

} // namespace vx9
