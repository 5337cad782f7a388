#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vx9 {

// "Opzioni di stampa": which receivers get a copy of the declaration. Every
// box starts clear; "&Stampa" accepts the dialog.
class TFPrintOption : public QDialog
{
    Q_OBJECT
public:
    explicit TFPrintOption(QWidget *owner = nullptr);

    // The captions of the ticked boxes, in the boxes' order.
    QStringList copiePer() const;

    QGroupBox *AdvOfficeGroupBox1;
    // AdvOfficeCheckBox1 to AdvOfficeCheckBox10, one per receiver.
    QList<QCheckBox *> AdvOfficeCheckBoxes;
    QPushButton *AdvGlowButton1;
};

} // namespace vx9
