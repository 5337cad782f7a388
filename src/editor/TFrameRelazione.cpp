/*
 * Builds the editor of a report's lines and feeds it from a library of reusable texts. The
 * constructor lays out the controls, and MyCreate then gives them their data; until it has run,
 * LocalDati is null and the tree and the search stay empty. Tree, search and drop read the library
 * through leggiLibreria, which scans Relazioni and keeps the rows a test accepts. The lines go
 * through RelLocale, a filtered view of the document's TRelazione, and posting or deleting one
 * marks the document modified. The search works on an index in memory, rebuilt when next needed
 * after the library has changed.
 */
#include "editor/TFrameRelazione.h"

#include "document/TDati.h"
#include "editor/RiferimentoBox.h"
#include "widgets/DataCardView.h"
#include "widgets/DataNavigator.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

namespace vx9 {

namespace {

// The position of a name here is also the depth of its nodes in the tree: a root stands for an
// Argomento at level 0, a Specifica lies at level 4. The loops over `valori` rely on this order.
const char *const kLivelli[5] = {"Argomento", "Tipo", "Categoria", "Oggetto", "Specifica"};
// Values are cut to this length as they are read, so the tree, the groups and the tests that look
// for their texts all compare the same shortened form.
constexpr int kMaxValore = 255;
constexpr int kMaxDidascalia = 50;

// One text of the library as the tree reads it.
struct RigaLibreria
{
    std::array<QString, 5> valori;
    qint64 id = 0;
    QString testo;
    QString titoli;
};

// Copies what is needed out of the record, so the row stays usable after the view it was read from
// is gone. An Id that is null or not a number becomes 0.
RigaLibreria leggiRiga(const RecordRef &r)
{
    RigaLibreria riga;
    for (int l = 0; l < 5; ++l)
        riga.valori[l] = r.asString(QString::fromLatin1(kLivelli[l])).left(kMaxValore);
    riga.id = r.value(QStringLiteral("Id")).toLongLong();
    riga.testo = r.asString(QStringLiteral("Testo"));
    riga.titoli = r.asString(QStringLiteral("Titoli"));
    return riga;
}

// The library texts that pass `scelta`, in CID order. Values are compared
// as values, so whatever a topic holds it cannot change what is read.
std::vector<RigaLibreria> leggiLibreria(MemTable &relazioni,
                                        const std::function<bool(const RigaLibreria &)> &scelta)
{
    // An inactive library gives an empty result, which callers treat like a library without texts.
    std::vector<RigaLibreria> righe;
    if (!relazioni.isActive())
        return righe;
    // The CID order is set on a view made for this call, not on the table itself. Each call goes
    // through the whole library.
    MemTable vista;
    vista.attachTo(relazioni);
    vista.sortOn(QStringLiteral("CID"));
    for (int i = 0; i < vista.recordCount(); ++i) {
        RigaLibreria riga = leggiRiga(vista.recordAt(i));
        if (scelta(riga))
            righe.push_back(std::move(riga));
    }
    return righe;
}

// A text as the search line compares it: without regard to case and accents.
QString perRicerca(const QString &testo)
{
    // Decomposition splits an accented letter into the letter and its mark, and the loop then
    // drops the mark: "Perché" becomes "Perche" and, once folded, "perche". Without this step the
    // accented letter would be a single character and keep its accent.
    const QString scomposto = testo.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(scomposto.size());
    for (const QChar c : scomposto) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.toCaseFolded();
}

// Compares levels 0 to `finoA` inclusive, with case and accents counting; deeper levels are
// ignored. `finoA` may be 4 at most, the last place in the array.
bool stessiValori(const RigaLibreria &riga, const DatiNodo &nodo, int finoA)
{
    for (int l = 0; l <= finoA; ++l) {
        if (riga.valori[l] != nodo.valori[l])
            return false;
    }
    return true;
}

// Counts the ancestors, so a root gives 0 and its children 1. The node must not be null.
int livello(const QTreeWidgetItem *node)
{
    int v = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++v;
    return v;
}

// The selection is drawn in the menus' highlight, focused or not.
void useMenuHighlight(QAbstractItemView *view)
{
    QPalette palette = view->palette();
    const QColor menuHighlight = QApplication::palette("QMenu").color(QPalette::Highlight);
    const QColor menuText = QApplication::palette("QMenu").color(QPalette::HighlightedText);
    // Views use the Inactive group when their window is not the active one, so both groups get the
    // same colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, menuHighlight);
        palette.setColor(group, QPalette::HighlightedText, menuText);
    }
    view->setPalette(palette);
}

// The rows of a card: the line's number, its type and its text.
QList<DataCardView::Row> cardRows()
{
    using Editor = DataCardView::Editor;
    // The rows are returned in the order of the RowNumeroRiga, RowTipo, RowTesto enum. buildLines
    // names the entry row by that enum, so a row moved here must move there too.
    DataCardView::Row numero;
    numero.field = QStringLiteral("NumeroRiga");
    DataCardView::Row tipo;
    tipo.field = QStringLiteral("Tipo");
    tipo.editor = Editor::RadioGroup;
    tipo.choices = {{QStringLiteral("Normale"), 0},
                    {QStringLiteral("Capitolo"), 1},
                    {QStringLiteral("Sottocapitolo"), 2}};
    tipo.nullChoice = 0;
    tipo.orientation = Qt::Horizontal;
    DataCardView::Row testo;
    testo.field = QStringLiteral("Testo");
    testo.editor = Editor::Memo;
    return {numero, tipo, testo};
}

} // namespace

TFrameRelazione::TFrameRelazione(DataSource *frontespizio, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameRelazione"));
    resize(750, 600);
    // Bound before the navigator and the cards are built on DSRelLocale, though RelLocale has no
    // data until MyCreate attaches it to the document.
    DSRelLocale.setDataSet(&RelLocale);

    QHBoxLayout *top = buildHeader(frontespizio);
    QWidget *left = buildLibrary();
    QWidget *right = buildLines();

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The cards take the extra width when the frame grows; the library keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({257, 750 - 257});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    // Comes last because it connects signals of TreeView1, which buildLibrary creates.
    connectTree();
}

// The report's caption and the reference box.
QHBoxLayout *TFrameRelazione::buildHeader(DataSource *frontespizio)
{
    Label7 = new QLabel;
    Label7->setObjectName(QStringLiteral("Label7"));
    riferimento = new RiferimentoBox(frontespizio);
    // Made without a parent: the frame takes over the label and the box when the constructor adds
    // this layout to its own.
    auto *top = new QHBoxLayout;
    top->addWidget(Label7, 1);
    top->addWidget(riferimento);

    return top;
}

// The search line, the texts found and the library tree.
QWidget *TFrameRelazione::buildLibrary()
{
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("Panel1"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *ricerca = new QLabel(QStringLiteral("Campo di ricerca"));
    edRicerca = new QLineEdit;
    edRicerca->setObjectName(QStringLiteral("edRicerca"));
    ricerca->setBuddy(edRicerca);
    ListaRicerca = new QListWidget;
    ListaRicerca->setObjectName(QStringLiteral("ListaRicerca"));
    // Hidden explicitly, so the splitter leaves it out until edRicercaChange has something to
    // show.
    ListaRicerca->hide();
    // Typing shows the library texts that hold what is typed; each can be
    // dragged onto the cards as a text of the tree can.
    ListaRicerca->setDragEnabled(true);
    ListaRicerca->setDragDropMode(QAbstractItemView::DragOnly);
    connect(edRicerca, &QLineEdit::textChanged, this,
            [this](const QString &testo) { edRicercaChange(testo); });
    // The library is read for searching when the user enters the line, so
    // that the first keystroke answers as fast as the others.
    edRicerca->installEventFilter(this);
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click is handled by caricaFigli, which opens the node itself. Qt's own toggle would
    // come after it and close the node again.
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setDragEnabled(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragOnly);
    useMenuHighlight(TreeView1);
    auto *leftSplitter = new QSplitter(Qt::Vertical);
    leftSplitter->addWidget(ListaRicerca);
    leftSplitter->addWidget(TreeView1);
    leftLayout->addWidget(ricerca);
    leftLayout->addWidget(edRicerca);
    leftLayout->addWidget(leftSplitter, 1);

    return left;
}

// The navigator and the cards of the report's lines.
QWidget *TFrameRelazione::buildLines()
{
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Navigator and cards share one data source, so the buttons act on the line the cards show as
    // current.
    navigator = new DataNavigator(&DSRelLocale);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setButtons({{DataNavigator::First, QStringLiteral("Primo")},
                           {DataNavigator::Prior, QStringLiteral("Precedente")},
                           {DataNavigator::Next, QStringLiteral("Prossimo")},
                           {DataNavigator::Last, QStringLiteral("Ultimo")},
                           {DataNavigator::Insert, QStringLiteral("Aggiungi")},
                           {DataNavigator::Delete, QStringLiteral("Cancella")},
                           {DataNavigator::Edit, QStringLiteral("Modifica")},
                           {DataNavigator::Post, QStringLiteral("Conferma")},
                           {DataNavigator::Cancel, QStringLiteral("Annulla")}});

    cxGrid1DBCardView1 = new DataCardView(&DSRelLocale);
    cxGrid1DBCardView1->setObjectName(QStringLiteral("cxGrid1DBCardView1"));
    // A type is posted when clicked, a number when typed: the card moves to
    // its place at once.
    cxGrid1DBCardView1->setPostAtOnce(true);
    cxGrid1DBCardView1->setRows(cardRows());
    cxGrid1DBCardView1->setEmptyText(QStringLiteral("<Nessun dato da visualizzare>"));
    // A new line is there to be written: the keyboard goes to its text.
    cxGrid1DBCardView1->setEntryRow(RowTesto);
    cxGrid1DBCardView1->setDropHandlers(dropHandlers());
    rightLayout->addWidget(navigator);
    rightLayout->addWidget(cxGrid1DBCardView1, 1);

    return right;
}

// A text dragged from the tree or the search list onto the cards becomes a line.
DataCardView::DropHandlers TFrameRelazione::dropHandlers()
{
    // The source is checked on entering, on moving and again on dropping. A drag from another
    // program has a null source and is refused by the same test.
    DataCardView::DropHandlers drops;
    drops.dragEnter = [this](QDragEnterEvent *e) {
        if (cxGrid1DBCardView1DragOver(e->source()))
            e->acceptProposedAction();
        else
            e->ignore();
    };
    drops.dragMove = [this](QDragMoveEvent *e) {
        if (cxGrid1DBCardView1DragOver(e->source()))
            e->acceptProposedAction();
        else
            e->ignore();
    };
    drops.drop = [this](QDropEvent *e) {
        if (!cxGrid1DBCardView1DragOver(e->source())) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        cxGrid1DBCardView1DragDrop(e->source());
    };
    return drops;
}

void TFrameRelazione::connectTree()
{
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    // Opened by its indicator or the arrow keys: read as a double click does.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // When caricaFigli opens a node after a double click, the children are already there, and
        // this count keeps them from being read a second time.
        if (node->childCount() == 0)
            caricaFigli(node);
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *node) { TreeView1Collapsed(node); });
}

// Members are destroyed before the QWidget base deletes its child widgets. Left to that order, the
// controls would still be alive when DSRelLocale and RelLocale are gone.
TFrameRelazione::~TFrameRelazione()
{
    // The controls go before the data source and the view they show.
    DSRelLocale.setDataSet(nullptr);
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Filtro must be set beforehand, since the filter installed here compares each line with it. The
// hooks reach the document through LocalDati, so the document has to outlive their use.
void TFrameRelazione::MyCreate(QWidget *Sender, TDati *Dati)
{
    MyParent = Sender;
    LocalDati = Dati;
    RelLocale.afterInsert = [this](MemTable &t) { RelLocaleAfterInsert(t); };
    // The lines are the document's: changing them changes the document.
    auto mark = [this](MemTable &) { LocalDati->markModified(LocalDati->TRelazione); };
    RelLocale.afterPost = mark;
    RelLocale.afterDelete = mark;
    // A change to the library only marks the search index as stale. It is rebuilt at the next
    // search or when the search line gets the focus, so a run of changes costs one rebuild.
    for (auto signal :
         {&MemTable::structureChanged, &MemTable::layoutChanged, &MemTable::recordChanged})
        connect(&LocalDati->Relazioni, signal, this, [this] { indiceValido_ = false; });
    RelLocale.attachTo(LocalDati->TRelazione);
    RelLocale.open();
    RelLocale.setFilter([this](const RecordRef &r) { return RelLocaleFilterRecord(r); });
    RelLocale.sortOn(QStringLiteral("NumeroRiga"));
    DSRelLocale.setDataSet(nullptr);
    DSRelLocale.setDataSet(&RelLocale);
    addRoots();
}

// Makes one root for each distinct Argomento, in the order in which the topics first appear by
// CID. Nothing below a topic is read until it is opened.
void TFrameRelazione::addRoots()
{
    TreeView1->clear();
    QStringList visti;
    for (const RigaLibreria &riga :
         leggiLibreria(LocalDati->Relazioni, [](const RigaLibreria &) { return true; })) {
        const QString &argomento = riga.valori[0];
        if (visti.contains(argomento))
            continue;
        visti << argomento;
        DatiNodo dati;
        dati.tipo = 0;
        dati.valori[0] = argomento;
        auto *nodo = new NodoRelazione(dati);
        nodo->setText(0, argomento);
        // Groups and topics cannot be dragged; the text nodes made in caricaFigli keep the flag.
        nodo->setFlags(nodo->flags() & ~Qt::ItemIsDragEnabled);
        // The node has no children yet and Qt would draw no indicator for it, leaving the user
        // without a sign that it can be opened.
        nodo->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        TreeView1->addTopLevelItem(nodo);
    }
}

// Gives null for a null item and for one that is not a NodoRelazione, so callers can pass the
// current item unchecked. The data belong to the node and go with it.
DatiNodo *TFrameRelazione::datiNodo(QTreeWidgetItem *node)
{
    auto *nodo = dynamic_cast<NodoRelazione *>(node);
    return nodo ? &nodo->dati : nullptr;
}

void TFrameRelazione::TreeView1DblClick()
{
    // The double click has made the clicked node current. With no current node, caricaFigli
    // returns at once.
    caricaFigli(TreeView1->currentItem());
}

void TFrameRelazione::caricaFigli(QTreeWidgetItem *s)
{
    const DatiNodo *dati = datiNodo(s);
    // A text has no children, and a node that has some was read already: adding again would list
    // them twice.
    if (!dati || dati->tipo == 3 || s->childCount() > 0 || !LocalDati)
        return;
    const int v = livello(s);
    if (dati->tipo == 2) {
        const auto testi = leggiLibreria(LocalDati->Relazioni, [&](const RigaLibreria &r) {
            if (!stessiValori(r, *dati, v))
                return false;
            // Texts hang under the deepest value they have. Under a group at level 1, with
            // Argomento and Tipo matching, a text is taken if Categoria, Oggetto and Specifica are
            // empty; one with a Categoria belongs to a deeper group.
            for (int l = v + 1; l < 5; ++l) {
                if (!r.valori[l].isEmpty())
                    return false;
            }
            return true;
        });
        for (const RigaLibreria &r : testi) {
            DatiNodo figlio;
            figlio.tipo = 3;
            figlio.valori = r.valori;
            figlio.idTesto = r.id;
            auto *nodo = new NodoRelazione(figlio);
            nodo->setText(0, r.testo.left(kMaxDidascalia));
            s->addChild(nodo);
        }
    } else if (v <= 3) {
        const auto testi = leggiLibreria(
            LocalDati->Relazioni, [&](const RigaLibreria &r) { return stessiValori(r, *dati, v); });
        // The level of the children. The test v <= 3 keeps it at 4 or less, inside the array of
        // values.
        const int w = v + 1;
        // These point into `testi`, which must stay unchanged while they are in use.
        std::vector<const RigaLibreria *> gruppi; // the first text of each group
        for (const RigaLibreria &r : testi) {
            const bool nuovo = std::none_of(gruppi.begin(), gruppi.end(), [&](const auto *g) {
                return g->valori[w] == r.valori[w];
            });
            if (nuovo)
                gruppi.push_back(&r);
        }
        for (const RigaLibreria *g : gruppi) {
            DatiNodo figlio;
            for (int l = 0; l <= w; ++l)
                figlio.valori[l] = g->valori[l];
            // The group's first text by CID decides its kind. For a child at level 1 whose first
            // text has a Categoria the kind is 1 and opening it gives groups; without one it is 2
            // and opening it gives texts. Level 4 has nothing deeper, so it is 2.
            figlio.tipo = (w < 4 && !g->valori[w + 1].isEmpty()) ? 1 : 2;
            auto *nodo = new NodoRelazione(figlio);
            nodo->setText(0, g->valori[w]);
            nodo->setFlags(nodo->flags() & ~Qt::ItemIsDragEnabled);
            nodo->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            s->addChild(nodo);
        }
    }
    // A topic without texts shows no indicator any more.
    if (s->childCount() == 0)
        s->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Opening comes after the children are added: it raises itemExpanded, whose handler reads any
    // node that is still empty.
    s->setExpanded(true);
}

void TFrameRelazione::TreeView1Collapsed(QTreeWidgetItem *node)
{
    // A topic keeps its children when closed. Deeper groups drop theirs, so the next opening reads
    // the library as it is then.
    if (!node || !node->parent())
        return;
    // Deleting the children frees their data.
    qDeleteAll(node->takeChildren());
}

bool TFrameRelazione::cxGrid1DBCardView1DragOver(QObject *Source) const
{
    return Source && (Source == TreeView1 || Source == ListaRicerca);
}

// The drag itself carries no text that is used here: the source's current item says which one is
// meant, and its Id leads back to the library. A text removed in the meantime is not found and no
// line is added.
void TFrameRelazione::cxGrid1DBCardView1DragDrop(QObject *Source)
{
    if (!cxGrid1DBCardView1DragOver(Source) || !LocalDati)
        return;
    qint64 id = 0;
    if (Source == ListaRicerca) {
        const QListWidgetItem *trovato = ListaRicerca->currentItem();
        if (!trovato)
            return;
        id = trovato->data(Qt::UserRole).toLongLong();
    } else {
        const DatiNodo *dati = datiNodo(TreeView1->currentItem());
        if (!dati || dati->tipo != 3)
            return;
        id = dati->idTesto;
    }
    const auto trovati =
        leggiLibreria(LocalDati->Relazioni, [id](const RigaLibreria &r) { return r.id == id; });
    if (trovati.empty())
        return;
    const RigaLibreria &testo = trovati.front();
    bool numero = false;
    // Titoli holds the line's type as text: " 1 " gives 1, a Capitolo, while an empty or
    // non-numeric value gives 0, a Normale.
    int tipo = testo.titoli.trimmed().toInt(&numero);
    if (!numero)
        tipo = 0;
    DSRelLocale.run([&] {
        // The fields are set between append and post, so the line is stored complete; posting runs
        // the afterPost hook that marks the document modified.
        DSRelLocale.append();
        RelLocale.field(QStringLiteral("Gruppo")).setString(Filtro);
        RelLocale.field(QStringLiteral("Tipo")).setInteger(tipo);
        RelLocale.field(QStringLiteral("Testo")).setString(testo.testo);
        DSRelLocale.post();
    });
}

// Callers make sure that LocalDati is set. A text "Perché" under the topic "Muri" with no further
// levels gets the key "perche", a line break, "muri" and four more line breaks for the empty
// levels.
void TFrameRelazione::buildSearchIndex()
{
    indiceRicerca_.clear();
    for (const RigaLibreria &r :
         leggiLibreria(LocalDati->Relazioni, [](const RigaLibreria &) { return true; })) {
        // A line break cannot be typed in the search line, so no match runs
        // from one value into the next.
        QString chiave = perRicerca(r.testo);
        for (const QString &v : r.valori)
            chiave += u'\n' + perRicerca(v);
        indiceRicerca_.push_back({r.id, r.valori[0], r.testo, chiave});
    }
    indiceValido_ = true;
}

// Only prepares the index; the event then goes on to the line as usual. An index that is still
// valid is not built again.
bool TFrameRelazione::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edRicerca && event->type() == QEvent::FocusIn && LocalDati && !indiceValido_)
        buildSearchIndex();
    return QWidget::eventFilter(watched, event);
}

void TFrameRelazione::edRicercaChange(const QString &testo)
{
    ListaRicerca->clear();
    // Typed text and keys pass through the same folding, so "PERCHE" finds "Perché". Blanks alone
    // count as nothing typed and hide the list.
    const QString cercato = perRicerca(testo.trimmed());
    if (cercato.isEmpty() || !LocalDati) {
        ListaRicerca->hide();
        return;
    }
    // Needed besides the build on focus: the library may change while the line already has the
    // focus.
    if (!indiceValido_)
        buildSearchIndex();
    for (const VoceRicerca &v : indiceRicerca_) {
        if (!v.chiave.contains(cercato))
            continue;
        // Both values are passed in one call to arg, so a "%1" or "%2" inside a topic or text is
        // not taken for a placeholder. The caption is cut first and its line breaks then become
        // single blanks.
        auto *voce = new QListWidgetItem(
            QStringLiteral("%1: %2").arg(v.argomento, v.testo.left(kMaxDidascalia).simplified()));
        // The drop reads this Id to find the text again.
        voce->setData(Qt::UserRole, v.id);
        voce->setToolTip(v.testo);
        ListaRicerca->addItem(voce);
    }
    if (ListaRicerca->count() == 0) {
        auto *nessuno = new QListWidgetItem(
            QStringLiteral("Nessun testo della libreria contiene \"%1\".").arg(testo.trimmed()));
        // Without flags the message can be neither selected nor dragged onto the cards as if it
        // were a text.
        nessuno->setFlags(Qt::NoItemFlags);
        ListaRicerca->addItem(nessuno);
    }
    ListaRicerca->show();
}

// Numbers a new line from its Id: Id 3 gives 400 and Id 4 gives 500, which leaves room to type a
// number between them. The group must be this report's letter, or the filter would hide the line
// just added.
void TFrameRelazione::RelLocaleAfterInsert(MemTable &table)
{
    const qint64 id = table.field(QStringLiteral("Id")).asLargeInt();
    table.field(QStringLiteral("NumeroRiga")).setInteger(100 * id + 100);
    table.field(QStringLiteral("Gruppo")).setString(Filtro);
}

// The comparison is exact, case included. Lines with another letter stay in TRelazione but are not
// shown here.
bool TFrameRelazione::RelLocaleFilterRecord(const RecordRef &record) const
{
    return record.asString(QStringLiteral("Gruppo")) == Filtro;
}

} // namespace vx9
