/*
 * Shows the program's messages, questions and file choosers with Qt's widgets. The boxes translate
 * between the program's Button values and Qt's standard buttons. Opening and saving share one
 * path: runFileDialog() makes the dialog, setUpFileDialog() fills it from the request, and an
 * absolute path or nothing comes back. A proxy model between the dialog and its file list rewrites
 * what the cells display.
 */
#include "shell/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QTreeView>

namespace vx9 {

namespace {

// Looked up at each call, so a box raised from another dialog belongs to that dialog. With no
// active window it is null and the box stands alone.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

QString boxTitle()
{
    return QStringLiteral("VX9 Dico");
}

std::optional<QString> runFileDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also accept a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    setUpFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

// The list of Qt's file dialog as the rest of the program reads: sizes and
// dates of change in Italian whatever the system's language (Qt writes them
// in the system's), the kinds Qt's Italian texts lack ("Folder") in Italian.
class ItalianFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        // Other roles, such as icons, and cells already empty pass through unchanged. The cast
        // fails, and the text stays Qt's, if the source is some other model.
        if (role != Qt::DisplayRole || !files || !index.isValid() || shown.toString().isEmpty())
            return shown;
        // The file model accepts only its own indexes, not those of the proxy.
        const QModelIndex source = mapToSource(index);
        // A default-made QLocale is the one set with QLocale::setDefault(), so the Italian formats
        // depend on that call.
        const QLocale italiano;
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? shown : italiano.formattedDataSize(files->size(source));
        case 2: {
            static const QHash<QString, QString> kinds{
                {QStringLiteral("Folder"), QStringLiteral("Cartella")},
                {QStringLiteral("Drive"), QStringLiteral("Unità")},
                {QStringLiteral("Shortcut"), QStringLiteral("Collegamento")},
                {QStringLiteral("Unknown"), QStringLiteral("Sconosciuto")},
            };
            // A kind not in the table is shown as Qt wrote it.
            return kinds.value(shown.toString(), shown.toString());
        }
        case 3:
            return italiano.toString(files->lastModified(source),
                                     QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return shown;
        }
    }
};

} // namespace

// Turns "Documenti|*.dcx;*.xml|Tutti|*.*" into "Documenti (*.dcx *.xml)" and "Tutti (*)", the form
// Qt expects.
QStringList qtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Steps by pairs of description and patterns; a last description without patterns is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // On Windows "*.*" means every file, but Qt would take it literally and hide names
            // without a dot.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(u' '));
    }
    return out;
}

void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    // Qt's own dialog on every desktop: it honours the default suffix and
    // the case rule below, which the desktops' dialogs do not all do.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the parent and frees the model. This relies on the option set just above, as a
    // native dialog does not use the proxy.
    dialog.setProxyModel(new ItalianFileList(&dialog));
    // The list's size and date columns wide enough for what they show.
    if (auto *view = dialog.findChild<QTreeView *>()) {
        const QFontMetrics fm = view->fontMetrics();
        const int margin = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 16;
        const std::pair<int, QString> widest[] = {
            {1, QStringLiteral("999,99 KiB")},
            {3, QStringLiteral("00/00/0000 00:00")},
        };
        for (const auto &[column, text] : widest) {
            const int width = fm.horizontalAdvance(text) + margin;
            // Columns are only widened, so one that is already wide enough keeps its width.
            if (view->header()->sectionSize(column) < width)
                view->header()->resizeSection(column, width);
        }
    }
    dialog.setWindowTitle(request.title);
    dialog.setNameFilters(qtNameFilters(request.filter));
    // Documents written on Windows keep any letter case: "*.DCX" must find
    // "x.dcx" too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setDefaultSuffix(request.defaultExt);
    // Only an absolute name changes the folder. A bare one is proposed in the folder the dialog
    // already shows.
    if (!request.fileName.isEmpty()) {
        const QFileInfo info(request.fileName);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

void QtDialogs::information(const QString &text)
{
    QMessageBox::information(dialogParent(), boxTitle(), text);
}

void QtDialogs::error(const QString &text)
{
    QMessageBox::critical(dialogParent(), boxTitle(), text);
}

Dialogs::Button QtDialogs::confirm(const QString &text, Button defaultButton)
{
    const auto def = defaultButton == Button::Yes ? QMessageBox::Yes : QMessageBox::No;
    const auto pressed = QMessageBox::question(dialogParent(), boxTitle(), text,
                                               QMessageBox::Yes | QMessageBox::No, def);
    // Whatever is not an explicit Yes counts as No.
    return pressed == QMessageBox::Yes ? Button::Yes : Button::No;
}

// Built by hand because the ready-made question() call offers no way to choose the escape button.
Dialogs::Button QtDialogs::confirmOrCancel(const QString &text, Button defaultButton)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent());
    box.setDefaultButton(defaultButton == Button::Yes  ? QMessageBox::Yes
                         : defaultButton == Button::No ? QMessageBox::No
                                                       : QMessageBox::Cancel);
    // Esc and the close button of the box take this one, never No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    // Takes in Cancel and every way of closing the box without an answer.
    default:
        return Button::Cancel;
    }
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

} // namespace vx9
