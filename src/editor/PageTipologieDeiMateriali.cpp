#include "editor/PageTipologieDeiMateriali.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace vx9 {

TPageTipologieDeiMateriali::TPageTipologieDeiMateriali(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageTipologieDeiMateriali"),
                  QStringLiteral("Tipologie dei materiali"), false, parent)
{
    AdvOfficePager2 = new QTabWidget;
    AdvOfficePager2->setObjectName(QStringLiteral("AdvOfficePager2"));
    Dettagliata = new QWidget;
    Dettagliata->setObjectName(QStringLiteral("Dettagliata"));
    Semplificata = new QWidget;
    Semplificata->setObjectName(QStringLiteral("Semplificata"));
    AdvOfficePager2->addTab(Dettagliata, QStringLiteral("Dettagliata"));
    AdvOfficePager2->addTab(Semplificata, QStringLiteral("Semplificata"));
    contentLayout()->addWidget(AdvOfficePager2, 1);
}

} // namespace vx9
