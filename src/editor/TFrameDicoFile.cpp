// The document side of the frame: file commands and the default logo.
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "editor/TFrameDico.h"
#include "util/BoundedFile.h"
#include "util/Dialogs.h"
#include "util/DocumentiRecenti.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <utility>

namespace vx9 {

namespace {

const QString kFiltroDocumento = QStringLiteral("Documento DCX|*.DCX|Tutti i Files|*.*");
const QString kTitoloDocumento = QStringLiteral("File documento VX9_Dico");
const QString kModificato = QStringLiteral("Documento modificato. Vuoi salvare le variazioni?");

// The entry of `folder` named `name` in any letter case, as the files of a
// Windows installation may be named; empty when there is none.
QString findNoCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // An exact match comes first, so that of two files differing only in letter case the one asked
    // for is taken.
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Runs a DocumentFile operation with this frame's dialogs and a progress
// window of its own, and shows the file name it ends with as caption.
template <typename Operation>
auto withDocumentFile(TFrameDico &frame, std::unique_ptr<Progress> progress, Operation operation)
{
    // DocumentFile works on the progress object owned by this call's parameter, so the operation
    // must finish with the file before it returns.
    DocumentFile file(*frame.Dati, frame.dialogs(), *progress);
    file.onNomeFileChanged = [&frame](const QString &nome) { frame.setNomeFile(nome); };
    return operation(file);
}

} // namespace

// Never returns null: a missing factory, or one that gives nothing, ends in a NullProgress.
// withDocumentFile depends on this, as it dereferences the pointer unchecked.
std::unique_ptr<Progress> TFrameDico::makeProgress() const
{
    if (progressFactory_)
        if (std::unique_ptr<Progress> p = progressFactory_())
            return p;
    return std::make_unique<NullProgress>();
}

void TFrameDico::Salva(const QString &lNomeFile, bool AggiornaStato)
{
    storePendingEdits();
    withDocumentFile(*this, makeProgress(),
                     [&](DocumentFile &file) { file.Salva(lNomeFile, AggiornaStato); });
    // Reached only if the save did not throw, so a failed save adds no entry. A save with
    // AggiornaStato false stays out of the recent list as well.
    if (AggiornaStato && recenti_)
        recenti_->aggiungi(lNomeFile);
}

bool TFrameDico::Apri(const QString &lNomeFile)
{
    // The current document is emptied before the file is read, so its content must have been saved
    // or given up by now; the open commands settle that through salvaSeRichiesto.
    startFromNewDocument();
    return withDocumentFile(*this, makeProgress(), [&](DocumentFile &file) {
        // These handlers run while the file is being read. The frame's own update comes before the
        // signal, so that receivers find it done.
        file.onFrontespizioLoaded = [this] {
            showLoadedRispondenza();
            Q_EMIT frontespizioLoaded();
        };
        file.onMaterialeLoaded = [this] {
            showLoadedMateriale();
            Q_EMIT materialeLoaded();
        };
        const bool read = file.Apri(lNomeFile);
        if (read && recenti_)
            recenti_->aggiungi(lNomeFile);
        return read;
    });
}

void TFrameDico::startFromNewDocument()
{
    // A section missing from the file must not leave the previous
    // document's records behind: every table starts as in a new document.
    for (const TDati::Section &s : Dati->documentSections()) {
        // An edit still open is cancelled, not posted, before the records go.
        s.table->cancel();
        s.table->emptyTable();
    }
    Dati->TFrontespizio.edit();
    Dati->TMateriale.edit();
}

bool TFrameDico::salvaSeRichiesto()
{
    storePendingEdits();
    if (!Modificato())
        return true;
    switch (dialogs_.confirmOrCancel(kModificato, Dialogs::Button::Yes)) {
    case Dialogs::Button::Yes:
        return FileSalvaExecute();
    case Dialogs::Button::No:
        return true;
    default:
        return false; // Esc: the document stays as it is
    }
}

bool TFrameDico::ApriDocumento(const QString &lNomeFile)
{
    ChiudiRelazioni();
    const bool read = Apri(lNomeFile);
    RiapriRelazioni();
    // Whatever ran while it loaded, every page the cover ticks is shown.
    if (read)
        showLoadedRispondenza();
    return read;
}

bool TFrameDico::FileApriExecute()
{
    if (!salvaSeRichiesto())
        return false;

    FileDialogRequest request;
    request.title = kTitoloDocumento;
    request.defaultExt = QStringLiteral("DCX");
    request.filter = kFiltroDocumento;
    const std::optional<QString> chosen = dialogs_.openFile(request);
    if (!chosen)
        return false;
    return ApriDocumento(*chosen);
}

// Loads the content of `copia` but presents it as the document lNomeFile.
bool TFrameDico::ApriCopia(const QString &copia, const QString &lNomeFile)
{
    // Without a recent list Apri has nowhere to enter the copy's path.
    DocumentiRecenti *recenti = std::exchange(recenti_, nullptr);
    const bool read = ApriDocumento(copia);
    recenti_ = recenti;
    if (!read)
        return false;
    // Set after the load, which can report the copy's own path through onNomeFileChanged.
    setNomeFile(lNomeFile);
    // What was loaded has not been written to lNomeFile yet, so it has to count as unsaved.
    setModificato(true);
    return true;
}

bool TFrameDico::ApriRecente(const QString &lNomeFile)
{
    // Tested before the question about saving, so that an entry whose file is gone leaves the open
    // document alone. A folder of that name does not count as a file either.
    if (!QFileInfo(lNomeFile).isFile()) {
        if (recenti_)
            recenti_->togli(lNomeFile);
        dialogs_.information(QStringLiteral("Il documento \"%1\" non esiste più: è stato tolto "
                                            "dall'elenco dei documenti recenti.")
                                 .arg(lNomeFile));
        return false;
    }
    return salvaSeRichiesto() && ApriDocumento(lNomeFile);
}

namespace {

FileDialogRequest saveRequest(const QString &fileName)
{
    FileDialogRequest request;
    request.title = kTitoloDocumento;
    request.defaultExt = QStringLiteral("dcx");
    request.filter = kFiltroDocumento;
    request.fileName = fileName;
    return request;
}

} // namespace

// A document that still has the SenzaNome name asks for a file name first. False means that this
// dialog was cancelled; salvaSeRichiesto then keeps its caller from replacing the document.
bool TFrameDico::FileSalvaExecute()
{
    if (NomeFile() != DocumentFile::SenzaNome()) {
        Salva(NomeFile(), true);
        return true;
    }
    const std::optional<QString> chosen = dialogs_.saveFile(saveRequest(QString()));
    if (!chosen)
        return false;
    Salva(*chosen, true);
    return true;
}

bool TFrameDico::FileSalvaComeExecute()
{
    const std::optional<QString> chosen = dialogs_.saveFile(saveRequest(NomeFile()));
    if (!chosen)
        return false;
    Salva(*chosen, true);
    return true;
}

void TFrameDico::applyDefaultLogo()
{
    const QString logoFile = findNoCase(Dati->programDir(), QStringLiteral("Logo_VX9Dico.bmp"));
    if (logoFile.isEmpty())
        return;
    MemTable &cover = Dati->TFrontespizio;
    try {
        if (!cover.isEditing())
            cover.edit();
        QString settings = findNoCase(Dati->programDir(), QStringLiteral("VX9Dico.ini"));
        if (settings.isEmpty())
            settings = Dati->settingsPath();
        const QString adatta = IniFile(settings).readString(
            QStringLiteral("Logo"), QStringLiteral("Adatta"), QStringLiteral("S"));
        cover.field(QStringLiteral("Adatta")).setBoolean(adatta == QLatin1String("S"));

        QString reason;
        const std::optional<QByteArray> bytes = ReadBoundedFile(logoFile, bound::kPicture, &reason);
        if (!bytes)
            throw Error(QStringLiteral("Impossibile leggere il logo \"%1\": %2.")
                            .arg(QDir::toNativeSeparators(logoFile), reason));
        if (QImage::fromData(*bytes).isNull())
            throw Error(QStringLiteral("Logo non valido"));
        cover.field(QStringLiteral("Logo")).setBytes(*bytes);
    } catch (...) {
        // A missing or broken default logo only leaves the cover without one.
        try {
            cover.field(QStringLiteral("Logo")).clear();
        } catch (...) {
        }
    }
    // The default logo is where a new document starts from, not a change of
    // the user's: stored now, it does not count as unsaved.
    try {
        cover.storePending();
    } catch (...) {
    }
    setModificato(false);
}

} // namespace vx9
