#include "util/DocumentiRecenti.h"

#include "util/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vx9 {

namespace {

// The list's file is small: whatever it holds beyond this is not a list of
// ours and is not read.
constexpr qint64 kFileMassimo = bound::kNote;

// Two names of one document are the same entry.
bool stesso(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

DocumentiRecenti::DocumentiRecenti(const QString &file) : file_(file) {}

QStringList DocumentiRecenti::elenco(QString *problema) const
{
    if (problema)
        problema->clear();
    if (file_.isEmpty())
        return {};
    QString reason;
    bool missing = false;
    const std::optional<QByteArray> bytes =
        ReadBoundedFile(file_, kFileMassimo, &reason, &missing, BoundedFile::Beyond::Cut);
    if (!bytes) {
        if (problema && !missing)
            *problema = UnreadableFileMessage(file_, reason);
        return {};
    }
    QStringList out;
    for (const QByteArray &line : bytes->split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        if (QDir::isAbsolutePath(path) && !out.contains(path))
            out << path;
        if (out.size() == kMassimo)
            break;
    }
    return out;
}

void DocumentiRecenti::aggiungi(const QString &path)
{
    // One path a line: a name that would part its line is not kept.
    if (path.contains(u'\n') || path.contains(u'\r'))
        return;
    const QString assoluto = QFileInfo(path).absoluteFilePath();
    QStringList nuovo{assoluto};
    for (const QString &p : elenco())
        if (!stesso(p, assoluto) && nuovo.size() < kMassimo)
            nuovo << p;
    scrivi(nuovo);
}

void DocumentiRecenti::togli(const QString &path)
{
    QStringList nuovo = elenco();
    nuovo.removeIf([&path](const QString &p) { return stesso(p, path); });
    scrivi(nuovo);
}

void DocumentiRecenti::scrivi(const QStringList &elenco) const
{
    if (file_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString &p : elenco)
        f.write(p.toUtf8() + '\n');
    f.commit();
}

} // namespace vx9
