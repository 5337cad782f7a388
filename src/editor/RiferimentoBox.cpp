/*
 * Pairs a caption with an edit box bound to the Riferimento field of the given source, and offers
 * a helper that sets the pair into a page's layout. Callers keep just the returned pointer, since
 * Qt's parent ownership takes over.
 */
#include "editor/RiferimentoBox.h"

#include "widgets/DataEdits.h"

#include <QBoxLayout>
#include <QLabel>

namespace vx9 {

RiferimentoBox::RiferimentoBox(DataSource *frontespizio, QWidget *parent)
    : QWidget(parent), edit_(new DataLineEdit(frontespizio, QStringLiteral("Riferimento")))
{
    setObjectName(QStringLiteral("RiferimentoBox"));
    edit_->setObjectName(QStringLiteral("edRiferimento"));
    // Room for a usual reference; longer ones scroll inside the box.
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 30);
    auto *label = new QLabel(QStringLiteral("(Riferimento)"));
    label->setObjectName(QStringLiteral("lblRiferimento"));
    label->setBuddy(edit_);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(edit_, 1);
}

RiferimentoBox *addRiferimentoRow(QBoxLayout *layout, DataSource *frontespizio, int index)
{
    auto *box = new RiferimentoBox(frontespizio);
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes the box to the right end.
    row->addStretch(1);
    row->addWidget(box);
    layout->insertLayout(index, row);
    return box;
}

} // namespace vx9
