#pragma once

// Things that may stand where the program expects one of its files: a
// folder, a FIFO nobody writes to, a link to an endless device, a file far
// beyond its kind's size. Each is made at `path`, replacing what was there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace vx9::test {

enum class Hostile { Folder, Fifo, EndlessDevice, Oversized };

inline const char *hostileName(Hostile h)
{
    switch (h) {
    case Hostile::Folder:
        return "folder";
    case Hostile::Fifo:
        return "fifo";
    case Hostile::EndlessDevice:
        return "/dev/zero";
    case Hostile::Oversized:
        return "oversized";
    }
    return "";
}

// The reason the program gives for each.
inline QString hostileReason(Hostile h)
{
    switch (h) {
    case Hostile::Folder:
        return QStringLiteral("è una cartella");
    case Hostile::Fifo:
    case Hostile::EndlessDevice:
        return QStringLiteral("non è un file regolare");
    case Hostile::Oversized:
        return QStringLiteral("è più grande di");
    }
    return {};
}

constexpr Hostile kEveryHostile[] = {Hostile::Folder, Hostile::Fifo, Hostile::EndlessDevice,
                                     Hostile::Oversized};

// `oversized`: the size of the oversized file (sparse: it costs no disk).
inline bool makeHostile(const QString &path, Hostile h, qint64 oversized = 0)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    switch (h) {
    case Hostile::Folder:
        return QDir().mkpath(path);
    case Hostile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Hostile::EndlessDevice:
        return ::symlink("/dev/zero", name.constData()) == 0;
    case Hostile::Oversized: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(oversized);
    }
    }
    return false;
}

} // namespace vx9::test
