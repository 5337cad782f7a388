/*
 * Asks for whom copies of the declaration are to be printed, with one check box per recipient
 * listed by print::Destinatari(). The dialog prints nothing: "Stampa" merely accepts it, and the
 * caller then reads the ticked recipients from copiePer().
 */
#include "editor/TFPrintOption.h"

#include "print/StampaDocumento.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vx9 {

TFPrintOption::TFPrintOption(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FPrintOption"));
    setWindowTitle(QStringLiteral("Opzioni di stampa"));
    setFixedSize(449, 247);

    AdvOfficeGroupBox1 =
        new QGroupBox(QStringLiteral(" Dichiarazione di conformità - Copie da stampare "), this);
    AdvOfficeGroupBox1->setObjectName(QStringLiteral("AdvOfficeGroupBox1"));
    auto *grid = new QGridLayout(AdvOfficeGroupBox1);
    // Two columns, read down the first and then down the second.
    const QStringList &captions = print::Destinatari();
    // Rounded up, so an odd caption falls in the first column: five captions give three rows, and
    // the fourth (i = 3) lands in row 0, column 1.
    const int rows = int((captions.size() + 1) / 2);
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = new QCheckBox(captions[i], AdvOfficeGroupBox1);
        box->setObjectName(QStringLiteral("AdvOfficeCheckBox%1").arg(i + 1));
        grid->addWidget(box, i % rows, i / rows);
        AdvOfficeCheckBoxes << box;
    }

    AdvGlowButton1 = new QPushButton(QStringLiteral("&Stampa"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setDefault(true);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvOfficeGroupBox1, 1);
    layout->addWidget(AdvGlowButton1, 0, Qt::AlignRight);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QStringList TFPrintOption::copiePer() const
{
    QStringList out;
    // Names come back in the order of Destinatari(), not of ticking. With no box ticked the list
    // is empty, and "Stampa" accepts that too.
    for (const QCheckBox *box : AdvOfficeCheckBoxes)
        if (box->isChecked())
            out << box->text();
    return out;
}

} // namespace vx9
