#pragma once

#include "util/Dialogs.h"

#include <QStringList>

class QFileDialog;
class QWidget;

namespace vx9 {

// The program's own dialogs: message boxes and Qt's file dialog, shown over
// the active window. Buttons read in Italian through Qt's translations.
class QtDialogs : public Dialogs
{
public:
    void information(const QString &text) override;
    void error(const QString &text) override;
    Button confirm(const QString &text, Button defaultButton) override;
    Button confirmOrCancel(const QString &text, Button defaultButton) override;
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
};

// The name filters of a "description|patterns|..." filter as Qt writes them
// ("Documento DCX (*.DCX)"); patterns separated by ';' become blanks and
// "*.*" matches every name, as it does on Windows.
QStringList qtNameFilters(const QString &filter);

// Sets up a file dialog for the request: title, filters (matching without
// regard to case), default suffix, starting name. Kept apart from showing
// it so that the setup can be checked without a modal dialog.
void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request);

} // namespace vx9
