#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vx9 {

// Size bounds of the files the program reads from its own and the user's
// folders, each fitting its kind with ample room.
namespace bound {
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
// Settings and instance files (company data, logo path, lock name, handle).
constexpr qint64 kSettings = 256 * kKiB;
// Lists and notes of a few lines (recent documents, recovery notes).
constexpr qint64 kNote = 64 * kKiB;
// Certificate templates, report layouts, CSV exchange texts.
constexpr qint64 kText = 64 * kMiB;
// Pictures (logo, signatures, thumbnails) and reference caches.
constexpr qint64 kPicture = 64 * kMiB;
constexpr qint64 kCache = 256 * kMiB;
// Workbooks of the reference data.
constexpr qint64 kWorkbook = 256 * kMiB;
// Attached PDF files.
constexpr qint64 kAttachment = 1024 * kMiB;
// A document file, attachments included.
constexpr qint64 kDocument = 2048 * kMiB;
} // namespace bound

// A file of the program's or the user's folders, opened for reading as
// outside input: without blocking (a FIFO or a device named in its place
// never holds the program up), refused when it is not a regular file or is
// larger than its kind allows, and never read beyond that bound even when it
// grows while it is read.
class BoundedFile
{
public:
    // What a file beyond its bound gets: refused, or read up to the bound
    // (lists whose first lines are all they need).
    enum class Beyond { Refuse, Cut };

    BoundedFile() = default;
    ~BoundedFile();
    BoundedFile(const BoundedFile &) = delete;
    BoundedFile &operator=(const BoundedFile &) = delete;

    // False when the file cannot be opened or is refused; reason() says why.
    bool open(const QString &path, qint64 maxSize, Beyond beyond = Beyond::Refuse);
    // The size the file had when it was opened (no more than the bound when
    // cut).
    qint64 size() const { return size_; }
    // Reads up to `max` bytes; 0 at the end, -1 on a failure (reason()).
    // A file that has grown past its bound fails here.
    qint64 read(char *dst, qint64 max);
    // Reads what is left, up to the bound; nothing on a failure (reason()).
    std::optional<QByteArray> readRest();
    // Back to the beginning, to read the file once more.
    bool rewind();
    void close();

    // Why the last operation failed, worded to follow a colon: "non esiste",
    // "è una cartella", "non è un file regolare", "è più grande di 1 MiB",
    // or the system's reason.
    QString reason() const { return reason_; }
    // The file was not there (nor could be: a part of the path is a file):
    // for files that may well be missing.
    bool missing() const { return missing_; }

private:
    bool fail(const QString &reason);

    int fd_ = -1;
    qint64 size_ = 0;
    qint64 maxSize_ = 0;
    qint64 done_ = 0;
    Beyond beyond_ = Beyond::Refuse;
    QString reason_;
    bool missing_ = false;
};

// Reads the whole file with BoundedFile; nothing when it cannot be read or
// is refused, with the reason and whether it was missing.
std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 maxSize,
                                          QString *reason = nullptr, bool *missing = nullptr,
                                          BoundedFile::Beyond beyond = BoundedFile::Beyond::Refuse);

// The message that tells the user a file was not read:
// "Impossibile leggere il file PATH: REASON."
QString UnreadableFileMessage(const QString &path, const QString &reason);

// A size for the user: "64 KiB", "1 MiB", "2 GiB".
QString SizeText(qint64 bytes);

} // namespace vx9
