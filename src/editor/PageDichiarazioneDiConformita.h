#pragma once

#include "editor/TEditorPage.h"

#include <QList>

class QToolButton;

namespace vx9 {

class DataCheckBox;
class RiferimentoBox;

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

    // The two groups, in the form's order.
    const QList<DataCheckBox *> &intervento() const { return intervento_; }
    const QList<DataCheckBox *> &uso() const { return uso_; }

    RiferimentoBox *riferimento;
    // Opens the standards wizard; disabled until the wizard is there.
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
};

} // namespace vx9
