#pragma once

#include "editor/TEditorPage.h"

class QFormLayout;
class QGroupBox;
class QLineEdit;

namespace vx9 {

class DataCardView;
class DataNavigator;

// Outer page "Certificato conformità quadro": one card per panel
// certificate (TQuadri). Posting a card runs the certificate's record rules
// (title and template text); what they refuse reaches the frame's error box
// and the card keeps what was typed.
class TPageCertificato : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageCertificato(TFrameDico &frame, QWidget *parent = nullptr);

    // Rows of each card, in this order.
    enum Row {
        RowTipoQuadro,
        RowNumeroIdentificazione,
        RowDescrizione,
        RowTensioneNominale,
        RowCorrenteNominale,
        RowNoDispEle,
        RowNaturaDellaCorrente,
        RowFrequenza,
        RowDispEleEMC,
        RowCircuitoIngresso,
        RowGradoDiProtezione,
        RowData,
    };

    DataCardView *CardQuadri;
    DataNavigator *NavigatorQuadri;
    // The spaces the current certificate's text leaves for the installer
    // ("Ptot = ........ W"), one box each; hidden when there are none.
    QGroupBox *gbLacune;
    QList<QLineEdit *> Lacune;

private:
    void mostraLacune();
    void compilaLacuna(int indice, const QString &valore);
    QFormLayout *lacuneLayout_;
};

} // namespace vx9
