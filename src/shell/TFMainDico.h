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
    // unsaved changes if the user wants to. Allow becomes false only when
    // such a save was cancelled or failed: the document then stays open.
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
    // frame has told the user why). Asked again while an opening still runs
    // (a box of it is open), the documents wait, a few lists at most, and
    // are opened after it, their missing files gathered into one box.
    void apriDocumenti(const QStringList &paths);
    // Offers the recovery copies left by a program that did not end in
    // order: restored, each opens in a tab as its document, modified;
    // eliminated (after asking), they are gone; else they stay for the next
    // start.
    void offriDocumentiRecuperati();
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
    // Documents asked for while an opening runs, a list per request.
    QList<QStringList> daAprire_;
    bool aprendo_ = false;
};

} // namespace vx9
