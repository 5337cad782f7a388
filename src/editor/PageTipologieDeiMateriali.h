#pragma once

#include "editor/TEditorPage.h"

class QLabel;
class QTabWidget;

namespace vx9 {

class DataCheckBox;
class DataGrid;
class DataMemo;
class DataNavigator;

// Outer page "Tipologie dei materiali": the materials used, either as a
// detailed list (TArticoliNota) or as the simplified statement (TMateriale).
class TPageTipologieDeiMateriali : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageTipologieDeiMateriali(TFrameDico &frame, QWidget *parent = nullptr);

    // "Altra documentazione": its long text and the memo of Documentazione
    // are shown exactly while the box is checked. Runs on every change of
    // the box, including a loaded or another record.
    void DBAdvOfficeCheckBox7Click();

    // The inner pager of the two ways of listing materials; the frame keeps
    // TMateriale.Semplificata in step with it.
    QTabWidget *AdvOfficePager2;
    QWidget *Dettagliata;
    QWidget *Semplificata;

    // "Dettagliata": the list of materials and what is said of them.
    DataGrid *GridArticoli;
    DataNavigator *NavigatorArticoli;
    QLabel *LabelSenzaNormativa; // hidden: only the print shows that list
    DataMemo *MemoSenzaNormativa;

    // "Semplificata".
    DataCheckBox *DBAdvOfficeCheckBox7; // "Altra documentazione"
    QLabel *LabelDocumentazione;
    DataMemo *MemoDocumentazione;

private:
    QWidget *buildDettagliata();
    QWidget *buildSemplificata();
};

} // namespace vx9
