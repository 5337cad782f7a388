/*
 * Shows the findings of the document's check as a two-level tree, page headings over findings,
 * with a summary above and the current finding's full text below. The constructor builds the
 * widgets and setRilievi() fills them, then and at each later refresh. A row carries only the
 * index of its finding in rilievi_; rilievo() leads from row to finding and item() back. A double
 * click or Enter ends in scegli(), which emits rilievoScelto and leaves the move to the field to
 * the receiver.
 */
#include "editor/TFControlloDocumento.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx9 {

namespace {

constexpr int kIndice = Qt::UserRole; // the finding's place in rilievi()

// One error and two warnings give "1 errore e 2 avvisi"; a zero count is left out. Both zero give
// an empty string, so callers need to word that case themselves.
QString conteggio(qsizetype errori, qsizetype avvisi)
{
    QStringList parti;
    if (errori > 0)
        parti << (errori == 1 ? QStringLiteral("1 errore")
                              : QStringLiteral("%1 errori").arg(errori));
    if (avvisi > 0)
        parti << (avvisi == 1 ? QStringLiteral("1 avviso")
                              : QStringLiteral("%1 avvisi").arg(avvisi));
    return parti.join(QStringLiteral(" e "));
}

} // namespace

TFControlloDocumento::TFControlloDocumento(const QVector<Rilievo> &rilievi, Uso uso,
                                           QWidget *parent)
    : QDialog(parent), uso_(uso)
{
    setObjectName(QStringLiteral("TFControlloDocumento"));
    setWindowTitle(QStringLiteral("Controllo documento"));
    resize(820, 460);

    Sommario = new QLabel;
    Sommario->setObjectName(QStringLiteral("Sommario"));
    Sommario->setWordWrap(true);

    Elenco = new QTreeWidget;
    Elenco->setObjectName(QStringLiteral("Elenco"));
    Elenco->setHeaderLabels(
        {QStringLiteral("Gravità"), QStringLiteral("Campo"), QStringLiteral("Che cosa")});
    Elenco->setUniformRowHeights(false);
    Elenco->setAlternatingRowColors(true);
    Elenco->header()->setStretchLastSection(true);
    Elenco->setColumnWidth(0, 110);
    Elenco->setColumnWidth(1, 230);
    connect(Elenco, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { scegli(item); });

    // The chosen finding whole: the list's columns may cut a long text.
    Dettaglio = new QLabel;
    Dettaglio->setObjectName(QStringLiteral("Dettaglio"));
    Dettaglio->setWordWrap(true);
    Dettaglio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Dettaglio->setMinimumHeight(Dettaglio->fontMetrics().lineSpacing() * 3);
    Dettaglio->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A heading, or no current item at all, has no finding and empties the text.
    connect(Elenco, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        const Rilievo *r = rilievo(item);
        Dettaglio->setText(r ? r->messaggio() : QString());
    });

    auto *buttons = new QDialogButtonBox;
    // Only the two buttons of the present use are created. The other two stay null, so code that
    // reaches for them has to know the use or test the pointer.
    btnStampaComunque = btnAnnulla = btnRicontrolla = btnChiudi = nullptr;
    if (uso == Uso::Stampa) {
        btnStampaComunque =
            buttons->addButton(QStringLiteral("Stampa comunque"), QDialogButtonBox::AcceptRole);
        btnStampaComunque->setObjectName(QStringLiteral("btnStampaComunque"));
        btnAnnulla = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
        btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
        // Enter in the list goes to a field; the safe default is not printing.
        btnAnnulla->setDefault(true);
    } else {
        btnRicontrolla =
            buttons->addButton(QStringLiteral("Ricontrolla"), QDialogButtonBox::ActionRole);
        btnRicontrolla->setObjectName(QStringLiteral("btnRicontrolla"));
        btnChiudi = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
        btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
        // A signal joined to a signal: the dialog does not run the check itself. The button's
        // ActionRole neither accepts nor rejects, so the window stays open and the receiver can
        // pass new findings to setRilievi().
        connect(btnRicontrolla, &QPushButton::clicked, this, &TFControlloDocumento::ricontrolla);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Sommario);
    layout->addWidget(Elenco, 1);
    layout->addWidget(Dettaglio);
    layout->addWidget(buttons);

    // Comes last because it writes to Sommario and Elenco, and because selecting the first finding
    // fills Dettaglio through the connection made above.
    setRilievi(rilievi);
}

void TFControlloDocumento::setRilievi(const QVector<Rilievo> &rilievi)
{
    // The rows hold indices into this vector, so the vector and the tree have to be replaced
    // together.
    rilievi_ = rilievi;
    Elenco->clear();
    const QIcon iconaErrore = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon iconaAvviso = style()->standardIcon(QStyle::SP_MessageBoxWarning);

    qsizetype errori = 0;
    QTreeWidgetItem *pagina = nullptr;
    PaginaDocumento ultima{};
    qsizetype erroriPagina = 0, avvisiPagina = 0;
    // A heading's counts are known only after its last finding, so its text is written when the
    // next page begins and once more after the loop. It has to run before ultima and the two
    // counters are reset; on the first call there is no heading yet and it does nothing.
    auto chiudiPagina = [&] {
        if (pagina)
            pagina->setText(0, titoloPagina(ultima) + QStringLiteral(": ") +
                                   conteggio(erroriPagina, avvisiPagina));
    };
    // Errors first within each page; pages in the window's order.
    QVector<int> ordine;
    for (int i = 0; i < rilievi_.size(); ++i)
        ordine << i;
    // Sorts indices, not findings, so that each row can still name its place in rilievi_. Pages
    // follow the numeric order of PaginaDocumento, and the stable sort keeps the given order among
    // equals. With a warning on the first page, an error on the second and an error on the first
    // as findings 0, 1 and 2, the order becomes 2, 0, 1.
    std::stable_sort(ordine.begin(), ordine.end(), [this](int a, int b) {
        const Rilievo &x = rilievi_[a], &y = rilievi_[b];
        if (x.pagina != y.pagina)
            return int(x.pagina) < int(y.pagina);
        return x.errore() && !y.errore();
    });
    for (int i : ordine) {
        const Rilievo &r = rilievi_[i];
        // The null test is needed for the first finding: its page may equal the start value of
        // ultima, and no heading would be made.
        if (!pagina || r.pagina != ultima) {
            chiudiPagina();
            // A heading is made only with a finding at hand, so it has at least one child; the
            // child(0) at the end relies on this.
            pagina = new QTreeWidgetItem(Elenco);
            pagina->setFirstColumnSpanned(true);
            QFont bold = pagina->font(0);
            bold.setBold(true);
            pagina->setFont(0, bold);
            // Enabled but not selectable, so a heading cannot be picked like a finding.
            pagina->setFlags(Qt::ItemIsEnabled);
            ultima = r.pagina;
            erroriPagina = avvisiPagina = 0;
        }
        (r.errore() ? erroriPagina : avvisiPagina)++;
        errori += r.errore() ? 1 : 0;
        auto *item = new QTreeWidgetItem(pagina);
        item->setIcon(0, r.errore() ? iconaErrore : iconaAvviso);
        item->setText(0, r.errore() ? QStringLiteral("Errore") : QStringLiteral("Avviso"));
        QString campo = r.etichetta;
        // A label "Campo" with element "riga 2" reads "Campo (riga 2)"; without a label the
        // element stands alone.
        if (!r.elemento.isEmpty())
            campo = campo.isEmpty() ? r.elemento : campo + QStringLiteral(" (") + r.elemento + u')';
        item->setText(1, campo);
        item->setText(2, r.testo);
        item->setToolTip(2, r.messaggio());
        // Stores the index in rilievi_, not the row's place in the sorted tree.
        item->setData(0, kIndice, i);
    }
    chiudiPagina();
    // Spanned headings need their item in the view first.
    for (int i = 0; i < Elenco->topLevelItemCount(); ++i)
        Elenco->topLevelItem(i)->setFirstColumnSpanned(true);
    Elenco->expandAll();
    Elenco->resizeColumnToContents(0);

    // Whatever is not an error counts as a warning, as in the icons and page counts above.
    const qsizetype avvisi = rilievi_.size() - errori;
    QString testo;
    if (rilievi_.isEmpty())
        testo = QStringLiteral("Il controllo non ha trovato nulla da segnalare.");
    else
        testo = QStringLiteral("Il controllo ha trovato %1.").arg(conteggio(errori, avvisi));
    if (errori > 0)
        testo += QStringLiteral(" Con gli errori la dichiarazione stampata è incompleta.");
    if (!rilievi_.isEmpty())
        testo += QStringLiteral(" Doppio clic su una riga per andare al campo.");
    Sommario->setText(testo);
    // The first finding is where the keyboard starts.
    if (Elenco->topLevelItemCount() > 0)
        Elenco->setCurrentItem(Elenco->topLevelItem(0)->child(0));
}

const Rilievo *TFControlloDocumento::rilievo(const QTreeWidgetItem *item) const
{
    // Headings carry no value under kIndice. The validity test has to come before toInt(), which
    // would turn the missing value into 0, the first finding.
    if (!item || !item->data(0, kIndice).isValid())
        return nullptr;
    const int i = item->data(0, kIndice).toInt();
    // The pointer leads into rilievi_ and holds only until the next setRilievi().
    return i >= 0 && i < rilievi_.size() ? &rilievi_[i] : nullptr;
}

QTreeWidgetItem *TFControlloDocumento::item(int indice) const
{
    // Sorting and grouping have moved the rows, so the index says nothing of the position and the
    // tree is searched. An index that no row carries gives nullptr.
    for (int p = 0; p < Elenco->topLevelItemCount(); ++p) {
        QTreeWidgetItem *pagina = Elenco->topLevelItem(p);
        for (int c = 0; c < pagina->childCount(); ++c)
            if (pagina->child(c)->data(0, kIndice).toInt() == indice)
                return pagina->child(c);
    }
    return nullptr;
}

void TFControlloDocumento::scegli(QTreeWidgetItem *item)
{
    // Headings and null items are ignored here, so a double click can be passed on unchecked.
    const Rilievo *r = rilievo(item);
    if (!r)
        return;
    const Rilievo scelto = *r; // the list may be rebuilt by whoever answers
    // Before printing, the dialog is rejected and hidden before the signal goes out, so the
    // receiver can bring up the field without this window in front of it.
    if (uso_ == Uso::Stampa)
        reject();
    Q_EMIT rilievoScelto(scelto);
}

void TFControlloDocumento::keyPressEvent(QKeyEvent *event)
{
    const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // QDialog answers Enter by clicking the default button, which before printing is "Annulla".
    // Enter on a finding is therefore taken here and not passed on; on a heading, or with the
    // focus elsewhere, the usual handling applies.
    if (invio && Elenco->hasFocus() && rilievo(Elenco->currentItem())) {
        scegli(Elenco->currentItem());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx9
