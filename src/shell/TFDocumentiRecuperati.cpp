/*
 * Shows the recovery copies in a two-column list, document and time of the copy, and turns the
 * user's choice into the dialog's result code. Nothing is restored or deleted here: the caller
 * reads the result and acts on the same list of copies it passed in. The rows are filled once, in
 * the constructor, and are not refreshed afterwards.
 */
#include "shell/TFDocumentiRecuperati.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx9 {

TFDocumentiRecuperati::TFDocumentiRecuperati(const QList<CopiaRecuperata> &copie, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFDocumentiRecuperati"));
    setWindowTitle(QStringLiteral("Documenti recuperati"));
    resize(640, 300);

    Testo = new QLabel(QStringLiteral(
        "VX9 Dico si è chiuso senza che questi documenti fossero salvati. Le copie di ripristino "
        "contengono il lavoro fino all'ora indicata: \"Ripristina\" le riapre, ciascuna in una "
        "scheda, da salvare; \"Elimina\" le cancella. Chiudendo la finestra restano per il "
        "prossimo avvio."));
    Testo->setWordWrap(true);

    Elenco = new QTreeWidget;
    Elenco->setObjectName(QStringLiteral("Elenco"));
    Elenco->setHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Copia del")});
    Elenco->setRootIsDecorated(false);
    Elenco->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The last column would otherwise stretch as well. Switched off, it keeps the width
    // resizeColumnToContents gives it below, and the document names take the rest.
    Elenco->header()->setStretchLastSection(false);
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    for (const CopiaRecuperata &c : copie) {
        auto *item = new QTreeWidgetItem(Elenco);
        const QFileInfo info(c.originale);
        // A full path is cut to its file name, so "/lavori/casa.txt" shows as "casa.txt" with the
        // path in the tooltip. A name that is not an absolute path is shown as it stands.
        item->setText(0, info.isAbsolute() ? info.fileName() : c.originale);
        item->setToolTip(0, c.originale);
        item->setText(1, italiano.toString(c.quando, QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    Elenco->resizeColumnToContents(1);

    auto *buttons = new QDialogButtonBox;
    btnRipristina = buttons->addButton(QStringLiteral("Ripristina"), QDialogButtonBox::AcceptRole);
    btnRipristina->setObjectName(QStringLiteral("btnRipristina"));
    btnRipristina->setDefault(true);
    btnElimina = buttons->addButton(QStringLiteral("Elimina"), QDialogButtonBox::DestructiveRole);
    btnElimina->setObjectName(QStringLiteral("btnElimina"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // A button with the destructive role triggers neither accepted nor rejected of the box, so its
    // click is connected directly. kElimina is 2, distinct from Rejected (0) and Accepted (1).
    connect(btnElimina, &QPushButton::clicked, this, [this] { done(kElimina); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Testo);
    layout->addWidget(Elenco, 1);
    layout->addWidget(buttons);
}

} // namespace vx9
