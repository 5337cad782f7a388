/*
 * Runs Qt's real message boxes and file dialogs and checks what the program makes of them. A
 * request goes through setUpFileDialog into a QFileDialog, whose properties, columns and cell
 * texts are then read back. Message boxes block their caller, so leaveNextBox must be armed before
 * the call that opens one and answers from inside that box's event loop. The last tests change the
 * process-wide default locale, which has to happen before the widgets they look at are made.
 */
#include "editor/TFrameDico.h"
#include "shell/QtDialogs.h"
#include "shell/TApplication.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "widgets/DataDateEdit.h"

#include <QAbstractProxyModel>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

TEST(QtDialogs, FiltersInQtsForm)
{
    // The filter is read in pairs split at the bars, a name and then its patterns:
    // "Immagini|*.bmp;*.jpg" becomes "Immagini (*.bmp *.jpg)", with semicolons turned into blanks.
    // "*.*" becomes "*", which also matches names without a dot. An empty filter gives an empty
    // list, not a list with one empty entry.
    const std::pair<const char *, QStringList> cases[] = {
        {"Documento DCX|*.DCX|Tutti i Files|*.*",
         {QStringLiteral("Documento DCX (*.DCX)"), QStringLiteral("Tutti i Files (*)")}},
        {"File immagine BMP|*.BMP|Tutti i Files|*.*",
         {QStringLiteral("File immagine BMP (*.BMP)"), QStringLiteral("Tutti i Files (*)")}},
        {"Immagini|*.bmp;*.jpg", {QStringLiteral("Immagini (*.bmp *.jpg)")}},
        {"", {}},
    };
    for (const auto &[filter, expected] : cases)
        EXPECT_EQ(qtNameFilters(QString::fromLatin1(filter)), expected) << filter;
}

TEST(QtDialogs, FileDialogSetUpFromTheRequest)
{
    QTemporaryDir dir;
    QFileDialog dialog;
    FileDialogRequest r;
    r.title = QStringLiteral("File documento VX9_Dico");
    r.defaultExt = QStringLiteral("dcx");
    r.filter = QStringLiteral("Documento DCX|*.DCX|Tutti i Files|*.*");
    // A full path: the directory checked at the end can only come from here, as the request is
    // given no folder of its own.
    r.fileName = dir.filePath(QStringLiteral("casa.dcx"));
    setUpFileDialog(dialog, r);

    EXPECT_EQ(dialog.windowTitle(), r.title);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("dcx"));
    EXPECT_EQ(dialog.nameFilters(), qtNameFilters(r.filter));
    EXPECT_FALSE(dialog.filter() & QDir::CaseSensitive) << "*.DCX must find x.dcx";
    // Qt's own dialog, not the platform's: its views and its model are child widgets that a test
    // can find and that the set-up can adjust.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    // Both sides are made canonical, because the temporary folder may be reached through a
    // symbolic link and the plain paths could then differ.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

// How the user leaves the real message box the program shows next: the
// answer is given from the box's own event loop, never by a person.
enum class Leave { Esc, CloseButton, ClickYes, ClickNo };

// Arms a timer and returns at once, so it comes right before the call that opens the box. Ticks do
// nothing until a QMessageBox is the active modal widget; the first tick that finds one acts on
// it, and the next checks that it went and ends the timer. ClickYes and ClickNo need a box that
// has those buttons.
void leaveNextBox(Leave how)
{
    auto *timer = new QTimer;
    // With a zero interval it fires whenever the running event loop has dealt with its pending
    // events, and that loop may be the one inside the box's exec().
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, how, acted = false, left = QPointer<QWidget>()]() mutable {
                         auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                         // This tick may already run inside a later box, when the first one closed
                         // at once. The QPointer is null once the box left is destroyed, so a new
                         // box is not taken for it, even at the same address.
                         if (acted) {
                             // The box stayed open: said, and closed so that the test ends.
                             if (left && box == left) {
                                 ADD_FAILURE() << "the box stayed open";
                                 box->done(0);
                             }
                             // Deferred, since this code runs inside the timer's own signal and a
                             // direct delete would destroy the lambda while it executes.
                             timer->deleteLater();
                             timer->stop();
                             return;
                         }
                         if (!box)
                             return;
                         acted = true;
                         left = box;
                         switch (how) {
                         case Leave::Esc: {
                             // Sent straight to the box, so no window system and no keyboard focus
                             // are needed. QMessageBox acts on Esc only if it has an escape
                             // button; otherwise the box stays open and the next tick reports it.
                             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                             QCoreApplication::sendEvent(box, &press);
                             break;
                         }
                         case Leave::CloseButton:
                             box->close();
                             break;
                         case Leave::ClickYes:
                             box->button(QMessageBox::Yes)->click();
                             break;
                         case Leave::ClickNo:
                             box->button(QMessageBox::No)->click();
                             break;
                         }
                     });
    timer->start();
}

// Qt takes as escape button the only one with the reject role and, failing that, the only one with
// the No role. A box with just Yes and No would therefore answer No to Esc and lose the changes; a
// Cancel button changes that. The default passed is Yes, so a Cancel result cannot be the default
// coming back.
TEST(QtDialogs, EscAndTheCloseButtonAreCancelNeverNo)
{
    const std::pair<Leave, Dialogs::Button> cases[] = {
        {Leave::Esc, Dialogs::Button::Cancel},
        {Leave::CloseButton, Dialogs::Button::Cancel},
        {Leave::ClickYes, Dialogs::Button::Yes},
        {Leave::ClickNo, Dialogs::Button::No},
    };
    QtDialogs dialogs;
    for (const auto &[how, expected] : cases) {
        leaveNextBox(how);
        EXPECT_EQ(dialogs.confirmOrCancel(QStringLiteral("Salvare?"), Dialogs::Button::Yes),
                  expected)
            << int(how);
    }
}

// The program's real boxes for questions; messages (the empty program
// folder has no reference data) are only collected.
class RealQuestions : public CollectingDialogs
{
public:
    Button confirm(const QString &text, Button defaultButton) override
    {
        return qt_.confirm(text, defaultButton);
    }
    // Blocks in the real box, where the timer armed by leaveNextBox gives the answer.
    Button confirmOrCancel(const QString &text, Button defaultButton) override
    {
        return qt_.confirmOrCancel(text, defaultButton);
    }

private:
    QtDialogs qt_;
};

// A modified document's tab, closed with Esc or the close button of the
// real question: the tab and its changes stay; only No throws them away.
TEST(QtDialogs, AModifiedTabStaysUnlessTheAnswerIsNo)
{
    QTemporaryDir programDir;
    const std::pair<Leave, bool> cases[] = {
        {Leave::Esc, true}, {Leave::CloseButton, true}, {Leave::ClickNo, false}};
    // Each case has its own dialogs and window, so a document kept modified by one case cannot
    // touch the next.
    for (const auto &[how, stays] : cases) {
        RealQuestions dialogs;
        TFMainDico window(dialogs, QString(), programDir.path());
        window.show();
        TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
        ASSERT_NE(frame, nullptr);
        // A field is set between edit() and post(); the document counts as modified once the row
        // is posted, which the assertion below relies on.
        frame->DSFrontespizio.edit();
        frame->Dati->TFrontespizio.field(QStringLiteral("Committente"))
            .setString(QStringLiteral("Rossi"));
        frame->DSFrontespizio.post();
        ASSERT_TRUE(frame->Modificato());

        leaveNextBox(how);
        // chiudiDichiarazione returns true when the tab has gone, hence the negation: Esc has
        // stays = true, so false is expected and the count remains 1.
        EXPECT_EQ(window.chiudiDichiarazione(0), !stays) << int(how);
        EXPECT_EQ(window.Dichiarazioni->count(), stays ? 1 : 0) << int(how);
        if (TFrameDico *kept = TFMainDico::FindFrame(window.Dichiarazioni, 0)) {
            EXPECT_TRUE(kept->Modificato());
        }
    }
}

// wrapCaption may only add line breaks. The three paths cover a text that fits, one with slashes
// and blanks to break at, and one with 120 letters in a row, which has to be broken inside the
// word.
TEST(Caption, WrappedOnSeveralLinesNeverCut)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString paths[] = {
        QStringLiteral("Senza Nome"),
        QStringLiteral("/home/mario/Documenti/Clienti/Condominio Via Giuseppe Garibaldi "
                       "128/dichiarazione impianto parti comuni.DCX"),
        QStringLiteral("/tmp/") + QString(120, u'x') + QStringLiteral(".dcx"),
    };
    for (const QString &p : paths) {
        const QString wrapped = wrapCaption(p, fm, 200);
        // Taking the breaks out gives the path back exactly, so no blank or slash is swallowed
        // where a line ends.
        EXPECT_EQ(QString(wrapped).remove(u'\n'), p);
        for (const QString &line : wrapped.split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(line), 200) << line.toStdString();
    }
    EXPECT_EQ(wrapCaption(QStringLiteral("Senza Nome"), fm, 200), QStringLiteral("Senza Nome"));
    const QString atSeparators = wrapCaption(paths[1], fm, 200);
    // Just the first line is looked at: its break must come right after a slash or a blank, with
    // the separator kept at the end of the line.
    for (const QString &line : atSeparators.split(u'\n').mid(0, 1))
        EXPECT_TRUE(line.endsWith(u'/') || line.endsWith(u' ')) << line.toStdString();
}

} // namespace

// The date picker's calendar and the file dialogs name months and days in
// Italian on a system in another language.
TEST(Italian, CalendarsAndFileDialogsWhateverTheSystemLanguage)
{
    // A foreign default is set first, so the Italian names below can only come from
    // useItalianLocale().
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    vx9::TApplication::useItalianLocale();
    vx9::DataDateEdit date(nullptr, QStringLiteral("Data"));
    auto *calendar = date.findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    // QLocale counts months from 1 for January and days from 1 for Monday.
    EXPECT_EQ(calendar->locale().monthName(1), QStringLiteral("gennaio"));
    EXPECT_EQ(calendar->locale().dayName(1), QStringLiteral("lunedì"));
    QFileDialog dialog;
    EXPECT_EQ(dialog.locale().language(), QLocale::Italian);
}

// What the file dialogs list reads in Italian on a system in another
// language: a folder's kind, the sizes and the dates of change.
TEST(Italian, FileDialogListsFoldersSizesAndDatesInItalian)
{
    vx9::TApplication::useItalianLocale();
    // A default-constructed QLocale copies the current default, so this must follow
    // useItalianLocale() for the expected texts to be Italian.
    const QLocale italiano;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Lavori")));
    {
        QFile f(dir.filePath(QStringLiteral("casa.dcx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1536 is one and a half times 1024, so the size is shown with a fraction and its decimal
        // separator tells the language too. The file is closed at the end of this block, before
        // the dialog reads its size.
        f.write(QByteArray(1536, 'x'));
    }
    QFileDialog dialog;
    FileDialogRequest r;
    r.filter = QStringLiteral("Documento DCX|*.DCX|Tutti i Files|*.*");
    r.fileName = dir.filePath(QStringLiteral("casa.dcx"));
    setUpFileDialog(dialog, r);

    auto *files = dialog.findChild<QFileSystemModel *>();
    auto *view = dialog.findChild<QTreeView *>();
    ASSERT_NE(files, nullptr);
    ASSERT_NE(view, nullptr);
    // The cell the dialog's list shows for a file and a column.
    auto cell = [&](const QString &name, int column) {
        // QFileSystemModel's columns are 0 name, 1 size, 2 kind and 3 date of change. The view may
        // show a proxy of this model, so the index is mapped before use; without a proxy it serves
        // as it is.
        const QModelIndex source = files->index(dir.filePath(name), column);
        // EXPECT and not ASSERT: the lambda returns a value, and ASSERT needs a function returning
        // void.
        EXPECT_TRUE(source.isValid()) << qPrintable(name);
        auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
        return proxy ? proxy->mapFromSource(source) : source;
    };
    auto shown = [&](const QString &name, int column) {
        return cell(name, column).data().toString();
    };
    const QFileInfo lavori(dir.filePath(QStringLiteral("Lavori")));
    const QFileInfo casa(dir.filePath(QStringLiteral("casa.dcx")));
    EXPECT_EQ(shown(QStringLiteral("Lavori"), 2), QStringLiteral("Cartella"));
    EXPECT_EQ(shown(QStringLiteral("casa.dcx"), 1), italiano.formattedDataSize(1536));
    EXPECT_EQ(shown(QStringLiteral("Lavori"), 3),
              italiano.toString(lavori.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm")));
    EXPECT_EQ(shown(QStringLiteral("casa.dcx"), 3),
              italiano.toString(casa.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm")));
    // Their columns wide enough to read them whole, even where the style
    // or the dialog's remembered state had them narrower.
    QFileDialog narrow;
    auto *narrowView = narrow.findChild<QTreeView *>();
    ASSERT_NE(narrowView, nullptr);
    for (int column : {1, 3})
        narrowView->header()->resizeSection(column, 20);
    setUpFileDialog(narrow, r);
    for (int column : {1, 3}) {
        // The width needed is measured in the first dialog's view, because cell() gives indexes of
        // that view's model; both dialogs list the same folder.
        EXPECT_GE(narrowView->header()->sectionSize(column),
                  view->sizeHintForIndex(cell(QStringLiteral("casa.dcx"), column)).width())
            << column;
        EXPECT_GE(view->header()->sectionSize(column),
                  view->sizeHintForIndex(cell(QStringLiteral("casa.dcx"), column)).width())
            << column;
    }
}
