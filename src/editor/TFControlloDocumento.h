#pragma once

#include "document/ControlloDocumento.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx9 {

// "Controllo documento": the findings of the document's check, grouped by
// page, errors before warnings within a page. Double-clicking a finding (or
// Enter on it) asks to be taken to its field.
//
// Two uses: after "Controlla" the window stays open beside the document
// ("Ricontrolla", "Chiudi"); before printing it asks whether to go on
// ("Stampa comunque" accepts, "Annulla" rejects; choosing a finding rejects
// too, so that the user goes to the field instead of printing).
class TFControlloDocumento : public QDialog
{
    Q_OBJECT
public:
    enum class Uso { Controllo, Stampa };

    TFControlloDocumento(const QVector<Rilievo> &rilievi, Uso uso, QWidget *parent = nullptr);

    void setRilievi(const QVector<Rilievo> &rilievi);
    const QVector<Rilievo> &rilievi() const { return rilievi_; }
    // The finding an item of the list shows; nullptr for a page's heading.
    const Rilievo *rilievo(const QTreeWidgetItem *item) const;
    // The list's item of a finding (by its place in rilievi()).
    QTreeWidgetItem *item(int indice) const;
    // The user chose the item's finding: rilievoScelto, and before printing
    // the dialog ends.
    void scegli(QTreeWidgetItem *item);

    QLabel *Sommario;
    QTreeWidget *Elenco;
    QLabel *Dettaglio;              // the current finding's whole message
    QPushButton *btnStampaComunque; // before printing
    QPushButton *btnAnnulla;        // before printing
    QPushButton *btnRicontrolla;    // after "Controlla"
    QPushButton *btnChiudi;         // after "Controlla"

Q_SIGNALS:
    void rilievoScelto(const Rilievo &rilievo);
    void ricontrolla();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Uso uso_;
    QVector<Rilievo> rilievi_;
};

} // namespace vx9
