#pragma once

#include "util/DocumentiRecenti.h"
#include <QList>
#include <QPointer>

#include <QWidget>
#include <functional>
#include <memory>

class QTabWidget;

namespace vx9 {

class Dialogs;
class Ripristino;
class TDichiarazioniPager;
class TFDocumentiRecuperati;
class TFloatingDichiarazione;
class TFrameDico;
class WindowEndpoint;
struct BusMessage;

// The main window: a frame around the open documents, one tab of the tab set
// "Dichiarazioni" per document, each tab holding a TFrameDico. Tabs can be
// dragged out into floating windows and back.
class TFMainDico : public QWidget
{
    Q_OBJECT
public:
    // `dialogs` asks the user and must outlive the window. instanceFile: the
    // instance file that gets this window's handle on the message bus (none
    // when empty); programDir: where the documents' data modules find their
    // installed data (the program folder when empty).
    explicit TFMainDico(Dialogs &dialogs, const QString &instanceFile = QString(),
                        const QString &programDir = QString(), QWidget *parent = nullptr);
    ~TFMainDico() override;

    // --- handlers ---
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Sets up a new document in the page just added to the tab set.
    void DichiarazioniInsertPage(QWidget *APage);
    // Asked before the page at PageIndex closes: saves a document with
    // unsaved changes if the user wants to. Allow becomes false when the
    // question was cancelled (Esc, its close button) or such a save was
    // cancelled or failed: the document then stays open.
    void DichiarazioniClosePage(int PageIndex, bool &Allow);
    // The tab at index was dragged out: its page moves into a floating
    // window at globalPos, which is returned.
    TFloatingDichiarazione *DichiarazioniTabUnDock(int index, const QPoint &globalPos);
    // A floating window is closing: the same question as a closing tab.
    void TabClose(TFloatingDichiarazione &window, bool &Allow);
    // The frame of the page at PageIndex, or none.
    static TFrameDico *FindFrame(QTabWidget *AdvPager, int PageIndex);
    // Asked before the program ends: confirmation (unless ForceClose), then
    // every document is closed, first tab to last, then the floating ones.
    void FormCloseQuery(bool &CanClose);
    // Applies a look by name; other names give the default look.
    void CambiaStile(const QString &Stile);

    // --- commands ---
    // Adds a tab with a new untitled document and makes it active.
    QWidget *nuovaDichiarazione();
    // Closes the page at index as its close button does; false when it
    // stayed open.
    bool chiudiDichiarazione(int index);
    // Opens each document in a tab of its own, as "Apri" does, and shows the
    // last; one already open is only shown again. The missing files are
    // named in one error box, one that cannot be read leaves no tab (the
    // frame has told the user why). Asked while a document loads or saves,
    // while the recovery copies are offered or while an opening still runs
    // (a box of it is open), the documents wait, a few lists at most, and
    // are opened once that is over, their missing files gathered into one
    // box.
    void apriDocumenti(const QStringList &paths);
    // Offers the recovery copies left by a program that did not end in
    // order: restored, each opens in a tab as its document, modified (the
    // copy of a document already open asks which of the two to keep);
    // eliminated (after asking), they are gone; else they stay for the next
    // start. Asked while a document loads or saves, it waits for its end.
    void offriDocumentiRecuperati();
    // Sizes the window so that every page tab of a document shows, within
    // the screen's room `available`, centred there.
    void apriAllaMisura(const QRect &available);
    // Shows "Documenti recuperati" modally and returns its result; tests
    // answer it in its place.
    std::function<int(TFDocumentiRecuperati &)> execRecuperati;
    // The recovery copies of this window's documents (none without an
    // instance file, or when the folder cannot be used).
    Ripristino *ripristino() const { return ripristino_.get(); }
    // Moves a floating page back into the tab set.
    void riagganciaDichiarazione(TFloatingDichiarazione *window);

    TDichiarazioniPager *Dichiarazioni;
    bool ForceClose = false;
    // No task-bar progress on this platform.
    const bool IsWindows7 = false;
    QString StilePredefinito;
    QString stileAttuale() const { return stile_; }

    QList<TFloatingDichiarazione *> floatingWindows() const;
    // The handle of this window on the message bus (0 without).
    quint32 handle() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The question about unsaved changes, with the pending edits stored
    // first; false keeps the document open.
    bool mayClose(TFrameDico *frame);
    void destroyFrame(TFrameDico *frame);
    void onBusMessage(const BusMessage &message);
    // The tab of the main tab set holding that file, or -1.
    int indiceDi(const QString &path) const;
    // The floating window holding that file, or none.
    TFloatingDichiarazione *finestraDi(const QString &path) const;
    // Loads and saves of documents and the offer of recovery copies under
    // way: what would open a document or a box over them waits for them.
    class Occupato;
    void fineOccupato();
    void riprendi();
    int occupato_ = 0;
    // Documents asked for meanwhile, a list per request.
    QList<QStringList> daAprire_;
    bool offertaRinviata_ = false;
    // The documents of one request join those waiting; false when too many
    // requests wait already (the request is dropped).
    bool accodaDocumenti(const QStringList &paths);
    // Opens the documents waiting, unless an opening runs (it takes them).
    void apriInAttesa();
    // Opens what apriInAttesa gathered; the missing files are added to
    // mancanti.
    void apriInsieme(const QStringList &paths, QStringList &mancanti);
    void writeHandle(quint32 handle);

    Dialogs &dialogs_;
    QString instanceFile_;
    QString programDir_;
    QString stile_;
    bool shown_ = false;
    std::unique_ptr<WindowEndpoint> endpoint_;
    QList<QPointer<TFloatingDichiarazione>> floating_;
    DocumentiRecenti recenti_;
    std::unique_ptr<Ripristino> ripristino_;
};

} // namespace vx9
