/*
 * Builds a small modal-style dialog from one rich-text label and an OK button; the text comes from
 * a static function, so it can be had without creating the window.
 */
#include "editor/AboutWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vx9 {

// VX9_VERSION must expand to a string literal, as QStringLiteral demands. qVersion() reports the
// Qt library in use at run time, which can differ from the one compiled against.
QString AboutWindow::text()
{
    return QStringLiteral("<h2>VX9 Dico</h2>"
                          "<p>Versione %1</p>"
                          "<p>Dichiarazione di conformità dell'impianto elettrico<br>"
                          "secondo il DM 22/01/2008 n. 37</p>"
                          "<p>Librerie usate:</p>"
                          "<ul>"
                          "<li>Qt %2 (LGPLv3)</li>"
                          "<li>pugixml (MIT)</li>"
                          "<li>FreeXL (MPL 1.1/GPL/LGPL)</li>"
                          "<li>qpdf (Apache 2.0)</li>"
                          "</ul>")
        .arg(QStringLiteral(VX9_VERSION), QString::fromLatin1(qVersion()));
}

// The label and the buttons are created without a parent; adding them to the dialog's layout makes
// the dialog their owner.
AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("Circa..."));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text());
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::RichText);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace vx9
