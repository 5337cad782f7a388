#pragma once

#include "shell/Ripristino.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vx9 {

// "Documenti recuperati": the recovery copies a program that did not end in
// order left behind, each with its document's name and the time of the
// copy. "Ripristina" accepts; "Elimina" ends with kElimina; closing the
// window keeps the copies for the next start.
class TFDocumentiRecuperati : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kElimina = 2;

    TFDocumentiRecuperati(const QList<CopiaRecuperata> &copie, QWidget *parent = nullptr);

    QLabel *Testo;
    QTreeWidget *Elenco;
    QPushButton *btnRipristina;
    QPushButton *btnElimina;
};

} // namespace vx9
