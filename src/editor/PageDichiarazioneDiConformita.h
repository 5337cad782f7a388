#pragma once

#include "editor/TEditorPage.h"

#include <QList>
#include <functional>

class QToolButton;

namespace vx9 {

class DataCheckBox;
class RiferimentoBox;
class TFWizardNorme;

// Outer page "Dichiarazione di conformità": the declaration of conformity as
// the ministerial form reads, editing the declaration record through the
// frame's DSDico.
class TPageDichiarazioneDiConformita : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageDichiarazioneDiConformita(TFrameDico &frame, QWidget *parent = nullptr);

    // Exclusive groups: after a click on Sender (which has already toggled
    // and written its field) exactly Sender is checked in its group, so a
    // checked box cannot be cleared by clicking it again. The boxes write
    // their fields without firing the handler again.
    // "Inteso come:" ("Nuovo Impianto" ... "Altro (1)").
    void DBAdvOfficeCheckBox9Click(DataCheckBox *Sender);
    // "in edificio adibito ad uso: " ("Industriale" ... "Altri usi").
    void DBAdvOfficeCheckBox14Click(DataCheckBox *Sender);

    // Fills "Seguito la norma tecnica applicabile all'impiego (3) :" from
    // the standards wizard, for the use checked on the page: replaces the
    // standards already there when the user says so, else appends the new
    // ones to them. Leaves the declaration record being edited.
    void AdvToolButton1Click();

    // Shows the wizard modally and returns how it closed (a QDialog code).
    using WizardRunner = std::function<int(TFWizardNorme &)>;
    // Tests answer the wizard through this instead of a modal window.
    void setWizardRunner(WizardRunner runner) { runWizard_ = std::move(runner); }

    // The two groups, in the form's order.
    const QList<DataCheckBox *> &intervento() const { return intervento_; }
    const QList<DataCheckBox *> &uso() const { return uso_; }

    RiferimentoBox *riferimento;
    // Opens the standards wizard (AdvToolButton1Click).
    QToolButton *btnWizardNorme;

private:
    void addFirm();
    void addPlant();
    void addPremises();
    void addItems();
    void addAttachments();
    void addSignatures();
    void addCustomerNotice();
    // A box of an exclusive group, named "cb" + field; `handler` runs on the
    // user's click.
    DataCheckBox *groupBox(const char *field, const QString &caption,
                           void (TPageDichiarazioneDiConformita::*handler)(DataCheckBox *));
    static void keepExclusive(const QList<DataCheckBox *> &group, DataCheckBox *clicked);

    QList<DataCheckBox *> intervento_;
    QList<DataCheckBox *> uso_;
    WizardRunner runWizard_;
};

} // namespace vx9
