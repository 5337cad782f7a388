#pragma once

#include "memtable/MemTable.h"
#include "widgets/DataSource.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vx9 {

class DataGrid;

// The standards wizard: for the use of the building, step 1 lists the
// general kinds of installation and step 2 the schematic descriptions of the
// chosen kind; "&Fine" returns the chosen row's standards joined into one
// line. Closes with Accepted on "&Fine" (or a double click on a step-2 row),
// Rejected on "&Annulla" or the close box.
class TFWizardNorme : public QDialog
{
    Q_OBJECT
public:
    // tabellaNorme: the document's reference table Norme, read again by each
    // step as it is shown; it must outlive the window.
    explicit TFWizardNorme(const MemTable &tabellaNorme, QWidget *parent = nullptr);

    // The use word that selects the rows (column B); set before showing.
    QString Uso;
    // The kind of installation chosen in step 1 (column A).
    QString Tipo;
    // Out: the chosen row's standards, joined; empty after "&Annulla".
    QString Norme;
    // Out: the chosen row's schematic description; empty after "&Annulla".
    QString Impianto;

    // The two steps' selections, shown by the grids.
    MemTable Q1{QStringLiteral("Q1")};
    MemTable Q2{QStringLiteral("Q2")};
    DataSource DSQ1;
    DataSource DSQ2;

    // --- handlers ---
    // Reads step 1 for Uso; runs each time the window is shown.
    void FormShow();
    // Button states of the page now shown.
    void AdvOfficePager1Change();
    // Takes the current step-1 row as Tipo, reads step 2 for it and shows it.
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void bAnnullaClick();
    void bIndietroClick();
    void bAvantiClick();
    void bFineClick();

    // --- components ---
    QStackedWidget *AdvOfficePager1;
    QWidget *AdvOfficePager11; // step 1
    QWidget *AdvOfficePager12; // step 2
    DataGrid *DBGrid1;
    DataGrid *DBGrid2;
    QPushButton *bAnnulla;
    QPushButton *bIndietro;
    QPushButton *bAvanti;
    QPushButton *bFine;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *step(const QString &name, const QString &heading, DataGrid *grid);
    DataGrid *grid(DataSource *source, const QString &name, const QString &field);
    QPushButton *button(const QString &name, const QString &caption,
                        void (TFWizardNorme::*click)());

    const MemTable &tabellaNorme_;
};

} // namespace vx9
