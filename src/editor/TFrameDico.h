#pragma once

#include "document/Schema.h"
#include "document/TDati.h"
#include "widgets/DataSource.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;

namespace vx9 {

class Dialogs;
class DocumentiRecenti;
class GuardedTabWidget;
class Progress;
class TPageCertificato;
class TPageDichiarazioneDiConformita;
class TPageDichiarazioneDiRispondenza;
class TPageFrontespizio;
class TPageRelazioni;
class TFControlloDocumento;
class TFPrintOption;
class TFrameRelazione;
class TPageTipologieDeiMateriali;
class TPagelink;
class WindowEndpoint;
struct BusMessage;
struct Rilievo;
namespace print {
struct EsitoStampa;
struct OpzioniStampa;
} // namespace print

// The editor of one document: its data module, its file name (the caption of
// the page that hosts it), the modified flag, the file commands and the outer
// pager with the document's pages.
class TFrameDico : public QWidget
{
    Q_OBJECT
public:
    // Makes the window of a long operation; the frame owns it while it runs.
    using ProgressFactory = std::function<std::unique_ptr<Progress>()>;

    // `dialogs` asks the user and must outlive the frame; the document's data
    // module reads its installed data and settings in programDir (the
    // program folder when empty).
    explicit TFrameDico(Dialogs &dialogs, const QString &programDir = QString(),
                        QWidget *parent = nullptr);
    ~TFrameDico() override;

    // The window shown while saving and opening (nothing is shown without).
    void setProgressFactory(ProgressFactory factory) { progressFactory_ = std::move(factory); }
    Dialogs &dialogs() const { return dialogs_; }

    // --- life ---
    // Sender: the page that hosts the frame; its window title is the caption
    // of the document's tab. Creates the data module and binds the pages.
    void MyCreate(QWidget *Sender);
    // Frees the data module; the frame is freed right after.
    void MyDestroy();

    QWidget *MyParent = nullptr;
    std::unique_ptr<TDati> Dati;

    // --- document state ---
    // Full path of the document file, or "Senza Nome".
    QString NomeFile() const;
    void setNomeFile(const QString &nome);
    bool Modificato() const;
    void setModificato(bool modificato);

    // Stores the records still being changed in the tables a user edits, so
    // that they count as changes before anyone asks about unsaved changes.
    // Raises what the record rules raise.
    void storePendingEdits();

    // --- file commands ---
    // Loads the file into this frame (messages of sections that cannot be
    // read go to the dialogs); false when the file could not be read at all.
    bool Apri(const QString &lNomeFile);
    // Writes the document; raises vx9::Error when the file cannot be written.
    void Salva(const QString &lNomeFile, bool AggiornaStato);
    // Each returns true when the file was read or written, false when the
    // user cancelled; errors are raised.
    bool FileApriExecute();
    // Loads a file into the frame with its technical-report pages closed
    // and opened again from the loaded tables, as every way of opening does.
    bool ApriDocumento(const QString &lNomeFile);
    bool FileSalvaExecute();
    bool FileSalvaComeExecute();
    // A recovery copy opened as the document it stands for: named
    // lNomeFile (a file or "Senza Nome"), modified, not among the recent
    // documents. False when the copy cannot be read.
    bool ApriCopia(const QString &copia, const QString &lNomeFile);
    // An entry of the recent documents under "Apri...": the same questions
    // as "Apri...", without the file dialog. A document that is no longer
    // there is said so and leaves the list.
    bool ApriRecente(const QString &lNomeFile);
    // Where the documents this frame opens and saves are remembered (none
    // when null); the drop-down of "Apri..." lists them.
    void setDocumentiRecenti(DocumentiRecenti *recenti) { recenti_ = recenti; }
    // Fills the drop-down of "Apri..." from the list, as it is about to show.
    void riempiMenuRecenti();
    QMenu *MenuRecenti;
    void QuestionCircaExecute();

    // Runs a command; an error it raises is shown in the error box. True
    // when the command ran to its end.
    bool runCommand(const std::function<void()> &command);

    // Hooks of the technical-report pages, closed before a document is
    // opened into the frame and built again from the loaded tables.
    void ChiudiRelazioni();
    void RiapriRelazioni();
    // The report editor on the inner pager's page at that index, or nullptr.
    TFrameRelazione *TrovaFrameRelazione(QTabWidget *pager, int index) const;

    // A user's click on a check box of the cover's " Documenti allegati "
    // (its tag): keeps the correspondence variants exclusive, rebuilds the
    // list of attachments and opens or closes the report's page.
    void AggiornaDocumentiAllegati(int tag);

    // --- printing ---
    // "S&tampa" and "Modifica layout stampa": asks for the copies, prints
    // them with the attached files into one PDF and shows it in the
    // desktop's viewer until that ends. The print runs in the print program
    // of the program folder, on a copy of the document as it stands, each
    // step shown in the progress window while the windows keep painting.
    // Raises the print's errors, and the print program's crash or time-out.
    void FileStampaExecute();
    // Shows the print options dialog modally and returns its result; tests
    // answer it in its place.
    std::function<int(TFPrintOption &)> execPrintOption;
    // The print program and its time limit; tests put a stand-in there.
    QString programmaStampa;
    int limiteStampaMs = 0; // 0: the print's own

    // --- checking ---
    // "Controlla": checks the document as printing would; with findings the
    // window "Controllo documento" stays open beside the document (one per
    // frame), without them a message says so.
    void FileControllaExecute();
    // Before printing: true to print. With findings, asks through the
    // window "Controllo documento"; a finding chosen there is shown.
    bool ControllaPrimaDiStampare();
    // Shows the finding's page (and inner page, card or row) and puts the
    // keyboard in its field; false when its page cannot be shown.
    bool VaiAlRilievo(const Rilievo &rilievo);
    // The check's window after "Controlla", while it is open.
    TFControlloDocumento *finestraControllo() const;
    // Shows the check's window before printing modally and returns its
    // result; tests answer it in its place.
    std::function<int(TFControlloDocumento &)> execControllo;

    // --- attached files ---
    // Files dropped from the desktop on the cards of Link: exactly one PDF
    // file becomes a new row (name, content, first-page picture); anything
    // else sets Effect to Qt::IgnoreAction. A file that cannot be read leaves
    // no row and is reported to the dialogs.
    void DropFileTarget1Drop(const QStringList &Files, Qt::DropAction &Effect);
    // Opens the current row's PDF in the desktop's viewer and waits for it.
    void cxGridDBCardView1CellDblClick();
    // Removes the attachment of that card after asking; the file on the
    // disk stays.
    void EliminaAllegato(int row);
    // How long Ghostscript may take for the picture of a dropped file's
    // first page; the file is then attached without one.
    int ghostscriptTimeoutMs = 15000;

    // --- page rules ---
    // Asked before the outer pager enters page ToPage; false refuses.
    void AdvOfficePager1Changing(int FromPage, int ToPage, bool &AllowChange);
    // After the materials pager shows another tab.
    void AdvOfficePager2Change();

    // --- companion price-list program ---
    // "Recupera da VX9": after a confirmation, asks the companion program
    // for the data of the page shown; the data come back to RiceviDati. A
    // companion that listens but does not take the request in time, and
    // sends nothing, is told in the error box.
    void FileRecuperaExecute();
    // The companion's window handle from its instance file, read afresh;
    // 0 when it is not running.
    quint32 GetVX9Handle() const;
    // A message that reached the frame's window: replies of kinds 1 to 3
    // change the document, errors go to the error box.
    void RiceviDati(const BusMessage &Message);
    // The frame's own window on the message bus, opened at its first use.
    quint32 busHandle();
    // How long a request waits for the companion to take it.
    int recuperaTimeoutMs = 30000;

    // The correspondence pages on show.
    bool rispondenzaPeritoVisible() const;
    bool rispondenzaIngVisible() const;

    // --- components ---
    QAction *FileApri;
    QAction *FileSalva;
    QAction *FileSalvaCome;
    QAction *FileNuovo;
    QAction *FileControlla;
    QAction *FileStampa;
    QAction *FileModificaStampa;
    QAction *RecuperaDaVX9;
    QAction *QuestionCirca;
    QToolBar *Principale;

    DataSource DSFrontespizio;
    DataSource DSDico;
    DataSource DSRispondenza;
    DataSource DSMateriale;
    DataSource DSArticoliNota;
    DataSource DSQuadri;
    DataSource DSLink;

    GuardedTabWidget *AdvOfficePager1;
    TPageFrontespizio *PageFrontespizio;
    TPageDichiarazioneDiConformita *PageDichiarazioneDiConformita;
    TPageDichiarazioneDiRispondenza *PageDichiarazioneDiRispondenzaPerito;
    TPageDichiarazioneDiRispondenza *pageDichiarazioneDiRispondenzaIng;
    TPageTipologieDeiMateriali *PageTipologieDeiMateriali;
    TPageRelazioni *PageRelazioni;
    TPageCertificato *PageCertificato;
    TPagelink *Pagelink;

Q_SIGNALS:
    // After the cover, or the materials settings, were read from a file
    // without error: pages that follow their check boxes apply them.
    void frontespizioLoaded();
    void materialeLoaded();

private:
    void createActions();
    // Before the document is replaced: stores pending edits and, when it is
    // modified, asks whether to save it first. False: stay as it is.
    bool salvaSeRichiesto();
    void createPages();
    void bindDataSources(TDati *dati);
    void applyDefaultLogo();
    void startFromNewDocument();
    void showLoadedRispondenza();
    // Shows these correspondence pages and no other, and tells the data.
    void mostraRispondenza(PagineRispondenza pagine);
    void showLoadedMateriale();
    std::unique_ptr<Progress> makeProgress() const;
    // The print in the print program, with the progress window.
    print::EsitoStampa stampaSeparata(const print::OpzioniStampa &opzioni);

    Dialogs &dialogs_;
    QString programDir_;
    WindowEndpoint *busWindow_ = nullptr;
    // Companion replies received, to tell whether one came during a request.
    int risposteRicevute_ = 0;
    ProgressFactory progressFactory_;
    QPointer<TFControlloDocumento> controllo_;
    DocumentiRecenti *recenti_ = nullptr;
};

} // namespace vx9
