#include "editor/PageRelazioni.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace vx9 {

TPageRelazioni::TPageRelazioni(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageRelazioni"),
                  QStringLiteral("Relazioni tecniche verifiche e manutenzione"), false, parent)
{
    AdvOfficePager3 = new QTabWidget;
    AdvOfficePager3->setObjectName(QStringLiteral("AdvOfficePager3"));
    contentLayout()->addWidget(AdvOfficePager3, 1);
}

} // namespace vx9
