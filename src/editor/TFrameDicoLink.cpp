// Attached files of the document: PDF files dropped on the cards of the page
// "Link esterni" and opened again in the desktop's viewer.

#include "editor/Pagelink.h"
#include "editor/TFrameDico.h"
#include "platform/Folders.h"
#include "platform/Programs.h"
#include "util/BoundedFile.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"
#include "widgets/DataCardView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx9 {

namespace {

const QString kGhostscriptArguments =
    QStringLiteral("-dNOPAUSE -dBATCH -sDEVICE=jpeg -dFirstPage=1 -dLastPage=1 -dDEVICEWIDTH=150 "
                   "-dDEVICEHEIGHT=212 -dPDFFitPage");

// Only a to z change: the name must read the same whatever the locale.
QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// From the last dot of the file name on, the dot included; empty without one.
QString fileExt(const QString &path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// One argument of an argument text, in double quotes, read back unchanged by
// the command-line splitter: a quote inside the path or backslashes before
// the closing quote must not end the argument or start another one.
QString quoted(const QString &argument)
{
    QString out = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
        } else if (c == u'"') {
            out += QString(backslashes + 1, u'\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        out += c;
    }
    out += QString(backslashes, u'\\');
    out += u'"';
    return out;
}

QByteArray readWhole(const QString &path)
{
    // A file dropped or chosen by the user: only a regular file, within the
    // bound of an attachment.
    QString reason;
    std::optional<QByteArray> bytes = ReadBoundedFile(path, bound::kAttachment, &reason);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere il file \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(path), reason));
    return *std::move(bytes);
}

// The picture of the first page of pdf, made by the Ghostscript installed
// under the program folder; empty when there is none, it wrote nothing or
// it did not end within timeoutMs (timedOut is then set).
QByteArray thumbnail(const QString &programFolder, const QString &workFolder, const QString &pdf,
                     int timeoutMs, bool &timedOut)
{
    const QString gsFolder =
        JoinPath(JoinPath(programFolder, QStringLiteral("gs")), QStringLiteral("bin"));
    const QString gs = JoinPath(gsFolder, QStringLiteral("gs"));
    if (!FileOrDirExists(gsFolder) || !FileOrDirExists(gs))
        return {};
    QDir().mkpath(workFolder);
    const QString image = JoinPath(workFolder, QStringLiteral("Image.jpg"));
    // A picture left by an earlier drop that broke off would be taken for
    // this file's.
    QFile::remove(image);
    // A PDF may hold a program that never ends: Ghostscript is stopped then,
    // and what it may have begun to write is no picture.
    const RunOutcome run =
        RunAndWaitAtMost(gs,
                         kGhostscriptArguments + u' ' + QStringLiteral("-sOutputFile=") +
                             quoted(image) + u' ' + quoted(pdf),
                         ShowHidden, timeoutMs);
    timedOut = run == RunOutcome::TimedOut;
    if (timedOut || !FileOrDirExists(image)) {
        QFile::remove(image);
        return {};
    }
    QByteArray bytes = ReadBoundedFile(image, bound::kPicture).value_or(QByteArray());
    QFile::remove(image);
    return bytes;
}

} // namespace

void TFrameDico::DropFileTarget1Drop(const QStringList &Files, Qt::DropAction &Effect)
{
    if (!Dati)
        return;
    if (Files.size() != 1 || asciiUpper(fileExt(Files.first())) != QLatin1String(".PDF")) {
        Effect = Qt::IgnoreAction;
        return;
    }
    // Absolute, so that no name can pass for an option of Ghostscript.
    const QString file = QFileInfo(Files.first()).absoluteFilePath();
    MemTable &link = Dati->Link;
    bool noPicture = false;
    runCommand([&] {
        link.appendRecord([&] {
            link.field(QStringLiteral("Link")).setString(asciiUpper(fileName(file)));
            link.field(QStringLiteral("Contenuto")).setBytes(readWhole(file));
            const QByteArray image =
                thumbnail(Dati->programDir(), userDataDir(), file, ghostscriptTimeoutMs, noPicture);
            if (!image.isEmpty())
                link.field(QStringLiteral("Image")).setBytes(image);
        });
    });
    if (noPicture)
        dialogs_.information(
            QStringLiteral("Non è stato possibile creare l'immagine della prima pagina di \"%1\": "
                           "il file è stato allegato senza immagine.")
                .arg(fileName(file)));
}

void TFrameDico::EliminaAllegato(int row)
{
    if (!Dati || !Pagelink)
        return;
    runCommand([&] {
        if (!Pagelink->cxGridDBCardView1->setCurrentCard(row))
            return;
        const QString nome = Dati->Link.field(QStringLiteral("Link")).asString();
        const QString question =
            QStringLiteral("Eliminare l'allegato \"%1\" dal documento?").arg(nome) + QChar(13) +
            QStringLiteral("Il file sul disco non viene cancellato.");
        if (dialogs_.confirm(question, Dialogs::Button::No) != Dialogs::Button::Yes)
            return;
        DSLink.deleteRecord();
    });
}

void TFrameDico::cxGridDBCardView1CellDblClick()
{
    if (!Dati || Dati->Link.isEmpty())
        return;
    runCommand([this] {
        const QString temp = GetTempFileWithExt(QStringLiteral(".pdf"));
        // The name reserved for it beside it: same name, extension ".TMP".
        const QString reservation =
            temp.left(temp.size() - QStringLiteral(".pdf").size()) + QStringLiteral(".TMP");
        {
            QFile file(temp);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(Dati->Link.field(QStringLiteral("Contenuto")).asBytes());
        }
        const auto rimuovi = [temp, reservation] {
            QFile::remove(temp);
            QFile::remove(reservation);
        };
        // The viewer stays open for as long as the user likes, and the
        // program goes on meanwhile: the file goes when the viewer ends.
        if (!FileOrDirExists(temp) ||
            !StartWatched(FindAssociatedCommand(temp), ShowNormal, rimuovi))
            rimuovi();
    });
}

} // namespace vx9
