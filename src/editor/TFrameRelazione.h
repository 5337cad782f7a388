#pragma once

#include "memtable/MemTable.h"
#include "widgets/DataCardView.h"
#include "widgets/DataSource.h"

#include <QTreeWidgetItem>
#include <QWidget>
#include <array>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace vx9 {

class DataNavigator;
class RiferimentoBox;
class TDati;

// What a node of the library tree stands for. Kinds: 0 topic (a root), 1 a
// group whose texts lie in deeper groups, 2 a group whose texts hang right
// under it, 3 a text.
struct DatiNodo
{
    int tipo = 0;
    // The library values leading to the node (Argomento, Tipo, Categoria,
    // Oggetto, Specifica), as far as its level; a text carries all five.
    std::array<QString, 5> valori;
    qint64 idTesto = 0; // a text's library Id
};

// A tree node that owns its data: it goes with the node.
class NodoRelazione : public QTreeWidgetItem
{
public:
    explicit NodoRelazione(const DatiNodo &dati) : dati(dati) {}
    DatiNodo dati;
};

// The editor of one technical report: the text library as a tree on the
// left, filled as the user double-clicks it, and the report's lines as cards
// on the right; a text dragged from the tree onto the cards becomes a line.
class TFrameRelazione : public QWidget
{
    Q_OBJECT
public:
    // `frontespizio`: the document's cover, for the reference box.
    explicit TFrameRelazione(DataSource *frontespizio, QWidget *parent = nullptr);
    ~TFrameRelazione() override;

    // Once, after the frame is placed and Filtro set: RelLocale shows the
    // document's lines of the report, the tree its topics.
    void MyCreate(QWidget *Sender, TDati *Dati);

    QWidget *MyParent = nullptr;
    TDati *LocalDati = nullptr;
    QString Filtro; // the report letter
    // The document's TRelazione seen with an order and filter of its own.
    MemTable RelLocale{QStringLiteral("RelLocale")};
    DataSource DSRelLocale;

    // --- tree ---
    // Reads the children of the selected node from the library.
    void TreeView1DblClick();
    // Children of a collapsed group are read again on the next double click.
    void TreeView1Collapsed(QTreeWidgetItem *node);
    static DatiNodo *datiNodo(QTreeWidgetItem *node);

    // --- search ---
    // Lists the library texts whose text or level values hold `testo`,
    // without regard to case and accents, in library order; the list is
    // hidden while nothing is typed.
    void edRicercaChange(const QString &testo);

    // --- cards ---
    // Whether the cards take a drop from that source: only from the tree
    // and the search list.
    bool cxGrid1DBCardView1DragOver(QObject *Source) const;
    // Adds the selected text of the source as a new line.
    void cxGrid1DBCardView1DragDrop(QObject *Source);

    void RelLocaleAfterInsert(MemTable &table);
    bool RelLocaleFilterRecord(const RecordRef &record) const;

    QLabel *Label7;
    RiferimentoBox *riferimento;
    QLineEdit *edRicerca;      // "Campo di ricerca"
    QListWidget *ListaRicerca; // the texts found, each with its topic
    QTreeWidget *TreeView1;
    DataNavigator *navigator;
    DataCardView *cxGrid1DBCardView1;

    // Rows of the cards, in order.
    enum { RowNumeroRiga, RowTipo, RowTesto };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of the frame, built in the order of the keyboard's way
    // through them.
    QHBoxLayout *buildHeader(DataSource *frontespizio);
    QWidget *buildLibrary();
    QWidget *buildLines();
    DataCardView::DropHandlers dropHandlers();
    void connectTree();

    void addRoots();
    // Reads a group's children from the library and opens it.
    void caricaFigli(QTreeWidgetItem *node);
    void buildSearchIndex();

    // The library in CID order as the search line compares it, built at the
    // first search and again after the library changes: normalizing every
    // text at each keystroke would be too slow for a large library.
    struct VoceRicerca
    {
        qint64 id = 0;
        QString argomento;
        QString testo;
        QString chiave; // text and level values without case and accents
    };
    std::vector<VoceRicerca> indiceRicerca_;
    bool indiceValido_ = false;
};

} // namespace vx9
