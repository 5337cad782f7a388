/*
 * Writes and reads a document's tables as one XML file. Live tables go through writeSections() and
 * snapshots through scriviIstantanea(); both follow the order of documentSections() and put the
 * same opening and closing text around the datapackets. Saving to a path uses a QSaveFile, so the
 * target is replaced only at commit(), and Salva() changes the name and flag only after that.
 * Apri() and ApriDati() share load(), which parses the whole text first and then fills the tables
 * one by one, so a bad section costs only its own table.
 */
#include "docfile/Document.h"

#include "docfile/Progress.h"
#include "docfile/XML2DataSet.h"
#include "document/TDati.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QSaveFile>
#include <pugixml.hpp>

namespace vx9 {

namespace {

constexpr int kSteps = 9;

// Messages of the sections that cannot be read, in file order.
const char *const kSectionMessages[] = {
    "Impossibile caricare il frontespizio del documento",
    "Impossibile caricare la dichiarazione del documento",
    "Impossibile caricare la rispondenza del documento",
    "Impossibile caricare la nota materiale del documento",
    "Impossibile caricare la nota materiale del documento",
    "Impossibile caricare le relazioni del documento",
    "Impossibile caricare i quadri del documento",
    "Impossibile caricare i link del documento",
};

// Hides the display on each way out of the scope, a thrown save error included.
struct HideProgress
{
    Progress &progress;
    ~HideProgress() { progress.Nascondi(); }
};

// The edit in progress is cancelled before the records are removed. Errors stop here because
// load() calls this while already handling a failure and must not raise.
void emptyQuietly(MemTable &table)
{
    try {
        table.cancel();
        table.emptyTable();
    } catch (...) {
        // A table that cannot even be emptied keeps what it has.
    }
}

// Why a document file did not open, with its name: a file that is read but
// holds no document keeps the program's words for it.
QString unreadableMessage(const QString &fileName, const QString &reason)
{
    // An empty reason means that the parser gave none, as with ApriDati(), or that something other
    // than a std::exception was thrown; both are told as a wrong format.
    if (reason.isEmpty() || reason == notADocumentReason())
        return QStringLiteral("Formato documento non valido: %1 %2.")
            .arg(fileName, notADocumentReason());
    return QStringLiteral("Impossibile aprire il file %1: %2.").arg(fileName, reason);
}

Error saveError(const QString &fileName, const QString &reason)
{
    return Error(QStringLiteral("Impossibile salvare il file %1: %2").arg(fileName, reason));
}

// What comes before the first section and after the last.
const QByteArray kIntestazione =
    QByteArrayLiteral("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VX9_Dico>");
const QByteArray kChiusura = QByteArrayLiteral("</VX9_Dico>\n");

void writeSections(TDati &dati, QIODevice &out, const DatapacketWriter::Clock &clock,
                   Progress *progress)
{
    DatapacketWriter writer(out);
    writer.setClock(clock);
    writer.writeRaw(kIntestazione);
    // A record rule that refuses a pending edit ends the loop here, with the earlier sections
    // already sent to the device. Salva() then never reaches commit(), so the target file keeps
    // its old content.
    for (const TDati::Section &s : dati.documentSections()) {
        // Storing the edit in progress runs the record rules: their errors
        // reach the caller as they are.
        s.table->storePending();
        // The writer puts back the current record it finds, so this move is what leaves each table
        // on its first record after a save.
        s.table->first();
        const QByteArray element(s.element);
        writer.writeRaw('<' + element + '>');
        writer.write(*s.table);
        writer.writeRaw("</" + element + '>');
        if (progress)
            progress->Incrementa(1);
    }
    writer.writeRaw(kChiusura);
    // The last text may still be in the writer's buffer. Flushing here makes a refused write raise
    // WriteError while the caller can still give up the file.
    writer.flush();
}

} // namespace

QString DocumentFile::SenzaNome()
{
    return QStringLiteral("Senza Nome");
}

DocumentFile::DocumentFile(TDati &dati, Dialogs &dialogs, Progress &progress)
    : dati_(dati), dialogs_(dialogs), progress_(progress), nomeFile_(SenzaNome())
{}

void DocumentFile::setNomeFile(const QString &nome)
{
    // The name is stored before the callback runs, so a callback that asks NomeFile() gets the new
    // one. It is called even when the name is the same as before.
    nomeFile_ = nome;
    if (onNomeFileChanged)
        onNomeFileChanged(nome);
}

bool DocumentFile::Modificato() const
{
    return dati_.Modificato;
}

void DocumentFile::setModificato(bool modificato)
{
    dati_.Modificato = modificato;
}

void DocumentFile::writeDocument(QIODevice &out)
{
    // With no file name to add, a WriteError reaches the caller as it is.
    writeSections(dati_, out, clock, nullptr);
}

DocumentFile::Istantanea DocumentFile::istantanea() const
{
    Istantanea out;
    // Unlike writeSections(), this neither stores pending edits nor moves to the first record. The
    // element name is copied into the snapshot, which then needs nothing from the TDati.
    for (const TDati::Section &s : dati_.documentSections())
        out.sections.emplace_back(QByteArray(s.element), snapshotOf(*s.table));
    return out;
}

void DocumentFile::scriviIstantanea(const Istantanea &istantanea, const QString &path,
                                    const DatapacketWriter::Clock &clock)
{
    // Leaving this function by an exception destroys the file without commit(), which discards the
    // temporary file and keeps the one at `path`.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw saveError(path, FileErrorText(file, FileAccess::Write));
    try {
        DatapacketWriter writer(file);
        writer.setClock(clock);
        writer.writeRaw(kIntestazione);
        for (const auto &[element, table] : istantanea.sections) {
            writer.writeRaw('<' + element + '>');
            writer.write(table);
            writer.writeRaw("</" + element + '>');
        }
        writer.writeRaw(kChiusura);
        writer.flush();
    } catch (const WriteError &e) {
        throw saveError(path, e.message());
    }
    if (!file.commit())
        throw saveError(path, FileErrorText(file, FileAccess::Write));
}

void DocumentFile::Salva(const QString &lNomeFile, bool AggiornaStato)
{
    progress_.Mostra(QStringLiteral("Salvataggio..."),
                     QStringLiteral("Salvataggio del file ") + lNomeFile, kSteps);
    HideProgress hide{progress_};

    QSaveFile file(lNomeFile);
    if (!file.open(QIODevice::WriteOnly))
        throw saveError(lNomeFile, FileErrorText(file, FileAccess::Write));
    try {
        writeSections(dati_, file, clock, &progress_);
    } catch (const WriteError &e) {
        // Errors of the record rules storing pending edits speak for
        // themselves; a refused write is told with the file's name.
        throw saveError(lNomeFile, e.message());
    }
    // The system may refuse the text as late as here, so success is known only after commit(); the
    // name and flag below must not change earlier.
    if (!file.commit())
        throw saveError(lNomeFile, FileErrorText(file, FileAccess::Write));

    if (AggiornaStato) {
        setNomeFile(lNomeFile);
        setModificato(false);
    }
}

void DocumentFile::emptyDocument()
{
    for (const TDati::Section &s : dati_.documentSections())
        emptyQuietly(*s.table);
}

// `parse` fills the document and may set the reason; it returns false or throws when there is
// nothing to load. Both cases end in the same message and an empty untitled document.
template <typename Parse> bool DocumentFile::load(const QString &lNomeFile, Parse parse)
{
    progress_.Mostra(QStringLiteral("Caricamento..."), QStringLiteral("Apertura file ") + lNomeFile,
                     kSteps);
    HideProgress hide{progress_};

    // Problems of the program folder met while loading are told once each,
    // after the document is in.
    struct Loading
    {
        TDati &dati;
        explicit Loading(TDati &d) : dati(d) { dati.beginLoading(); }
        // Ends the loading state on the early return too, where the collected problems are
        // dropped. After a successful load it runs in addition to the explicit call below, so
        // endLoading() must accept being called twice.
        ~Loading() { dati.endLoading(); }
    } loading{dati_};

    sezioniNonLette_ = 0;
    ParsedDocument doc;
    bool readable = false;
    QString reason;
    try {
        readable = parse(doc, reason);
    } catch (const std::exception &e) {
        readable = false;
        reason = ExceptionText(e);
    } catch (...) {
        readable = false;
    }
    if (!readable) {
        dialogs_.information(unreadableMessage(lNomeFile, reason));
        emptyDocument();
        setNomeFile(SenzaNome());
        setModificato(false);
        return false;
    }

    const auto sections = dati_.documentSections();
    // The position also picks the message: a failure at i = 2 shows the third text of
    // kSectionMessages. A section added to documentSections() needs its message at the same place
    // in that array.
    for (size_t i = 0; i < sections.size(); ++i) {
        const TDati::Section &s = sections[i];
        try {
            ConvertXMLToDataSet(doc, QString::fromLatin1(s.element), *s.table);
            // The callbacks run inside the try block, so an error thrown by one counts as an
            // unread section and empties the table just filled.
            if (s.table == &dati_.TFrontespizio && onFrontespizioLoaded)
                onFrontespizioLoaded();
            if (s.table == &dati_.TMateriale && onMaterialeLoaded)
                onMaterialeLoaded();
        } catch (...) {
            // The reason stays inside: the user reads which part of the
            // document was lost.
            dialogs_.information(QString::fromUtf8(kSectionMessages[i]));
            emptyQuietly(*s.table);
            ++sezioniNonLette_;
        }
        progress_.Incrementa(1);
    }

    for (const QString &problem : dati_.endLoading())
        dialogs_.information(problem);
    setNomeFile(lNomeFile);
    // Cleared last, so that a flag set while the tables were filled or the callbacks ran does not
    // make a freshly opened document look modified.
    setModificato(false);
    return true;
}

bool DocumentFile::Apri(const QString &lNomeFile)
{
    return load(lNomeFile, [&](ParsedDocument &doc, QString &reason) {
        return parseDocumentFile(lNomeFile, doc, &reason);
    });
}

bool DocumentFile::ApriDati(const QByteArray &bytes, const QString &lNomeFile)
{
    return load(lNomeFile,
                [&](ParsedDocument &doc, QString &) { return parseDocumentBytes(bytes, doc); });
}

} // namespace vx9
