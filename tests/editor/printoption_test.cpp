/*
 * Follows the print command from the options dialog to the PDF handed to the viewer. The fixture
 * points the temporary, data and search paths into a folder of its own, puts scripts there in
 * place of the desktop's lookup and viewer, and answers the dialog from code. A test sets the
 * answer, triggers a print action and then reads the outcome from the recorded dialogs, the path
 * the viewer noted and the files left in the temporary folder. Two tests also replace the print
 * program with a script, to show that the window keeps working while it runs and after it fails.
 */
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFPrintOption.h"
#include "platform/Folders.h"
#include "util/Util.h"

#include "FrameFixture.h"
#include "PageChecks.h"
#include "PageInput.h"
#include "editor/GuardedTabWidget.h"
#include "support/EnvGuard.h"
#include "support/PdfReadBack.h"
#include "widgets/DataEdits.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

TEST(PrintOption, TheDialogOffersTenClearReceivers)
{
    TFPrintOption dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Opzioni di stampa"));
    EXPECT_EQ(dialog.AdvOfficeGroupBox1->title(),
              QStringLiteral(" Dichiarazione di conformità - Copie da stampare "));
    const QStringList captions{"Ditta installatrice",
                               "Committente",
                               "Comune",
                               "CCIAA",
                               "ASL",
                               "ISPESL",
                               "VV FF",
                               "ARPAT",
                               "SUAP",
                               "INAIL"};
    for (int i = 0; i < captions.size(); ++i) {
        // Object names count from 1 while captions counts from 0: the last round, i = 9, looks up
        // AdvOfficeCheckBox10.
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox%1").arg(i + 1));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->text(), captions[i]);
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(dialog.AdvGlowButton1->text(), QStringLiteral("&Stampa"));
    // At the size it opens with, every receiver and the button read whole.
    page_checks::expectLaidOut(&dialog, &dialog, dialog.size());

    // The last box is ticked before the first, yet copiePer() must list "Ditta installatrice"
    // before "INAIL": its order is that of the dialog, not of the clicks.
    dialog.AdvOfficeCheckBoxes[9]->setChecked(true);
    dialog.AdvOfficeCheckBoxes[0]->setChecked(true);
    EXPECT_EQ(dialog.copiePer(), (QStringList{"Ditta installatrice", "INAIL"}));
    // The click sets the result without the dialog ever being executed; the fixture's scripted
    // answer below relies on the same thing.
    dialog.AdvGlowButton1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A frame over folders of the test's own, with a desktop whose PDF viewer is
// a script that notes the file it was given.
class FileStampa : public FrameFixture
{
protected:
    // Declared first because the members below build their paths from it; being destroyed last,
    // the folder also outlives them.
    QTemporaryDir home;
    QString bin = home.filePath("bin");
    EnvGuard tempFolder{"TMPDIR", home.path() + "/tmp"};
    EnvGuard dataHome{"XDG_DATA_HOME", home.path() + "/data"};
    EnvGuard dataDirs{"XDG_DATA_DIRS", home.path() + "/system"};
    // The test's folder comes before the inherited path, so its scripts win while ordinary tools
    // such as mv and sleep are still found.
    EnvGuard searchPath{"PATH", bin + ":" + qEnvironmentVariable("PATH")};
    QString seenPath = home.filePath("viewer-path");
    // What the scripted user ticks; nothing: the dialog is closed.
    std::optional<QStringList> answer;
    int asked = 0;

    void SetUp() override
    {
        // Must come first: the steps below already use the frame.
        FrameFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(home.path() + "/tmp"));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(home.path() + "/data/applications"));
        // In a call such as "xdg-mime query filetype FILE" the second argument tells the two
        // questions apart. Whatever the file, its type is given as PDF, and the default
        // application is the entry written below.
        script(bin + "/xdg-mime", "case \"$2\" in\n"
                                  "filetype) echo application/pdf ;;\n"
                                  "default) echo vx9-viewer.desktop ;;\n"
                                  "esac\n");
        // Noted whole or not at all: the program does not wait for its viewer.
        const QString viewer =
            script(home.filePath("viewer"), "printf '%s' \"$1\" > '" + seenPath.toUtf8() +
                                                ".part' && mv '" + seenPath.toUtf8() + ".part' '" +
                                                seenPath.toUtf8() + "'\n");
        // The desktop entry's %f stands for the file to open, which reaches the viewer script as
        // its first argument.
        writeFile(home.path() + "/data/applications/vx9-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.toUtf8() +
                      " %f\n");
        // Takes the place of running the dialog, so no test waits for a user. The checks inside it
        // run at each print that gets as far as asking.
        frame->execPrintOption = [this](TFPrintOption &dialog) {
            ++asked;
            EXPECT_EQ(dialog.parent(), frame);
            EXPECT_TRUE(dialog.AdvOfficeGroupBox1->isEnabled());
            // No value and an empty list differ: without a value the dialog is rejected and
            // nothing is printed, while an empty list accepts it with no receiver ticked, which
            // still prints one declaration.
            if (!answer)
                return int(QDialog::Rejected);
            // Every box is set, not just the ticked ones, by comparing its caption with the
            // answer; the names in a test must therefore match the captions exactly.
            for (QCheckBox *box : dialog.AdvOfficeCheckBoxes)
                box->setChecked(answer->contains(box->text()));
            dialog.AdvGlowButton1->click();
            return dialog.result();
        };
        // The callback above expects the group of copies to be enabled, so the declaration is
        // ticked on the cover before any print.
        typeIntoCover("DichiarazioneDiConformita", true);
        // Opened and posted at once, so that DSDico is not left in editing when a test begins.
        frame->DSDico.edit();
        frame->DSDico.post();
    }

    // The viewer has been started with the print, and has noted it.
    bool viewerShown()
    {
        // The viewer runs on its own after the print command returns, hence the wait of up to 20
        // seconds, which ends as soon as the file appears. The script renames the file into place
        // only when complete, so its content can be read straight away.
        return QTest::qWaitFor([this] { return QFileInfo::exists(seenPath); }, 20000);
    }

    // Returns the path it was given, so that a script can be written and put to use in one
    // expression. The owner's execute bit is added because the file is started as a program.
    static QString script(const QString &path, const QByteArray &body)
    {
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    QStringList tempFiles() const
    {
        // Hidden and system entries are listed too, so a working file left behind by a print shows
        // up in the comparisons with the whole list.
        return QDir(GetTempDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QString result() const { return JoinPath(GetTempDir(), "VX9DICO.PDF"); }

    // A materials row typed in the grid and not yet stored.
    void typeMaterial()
    {
        frame->PageTipologieDeiMateriali->AdvOfficePager2->setCurrentWidget(
            frame->PageTipologieDeiMateriali->Dettagliata);
        // There is no post() after this append(), so the row stays in editing until the print
        // command stores it.
        frame->DSArticoliNota.append();
        frame->Dati->TArticoliNota.field("Descrizione").setString("Interruttore");
    }
};

TEST_F(FileStampa, PrintsThePendingEditAndShowsTheResult)
{
    typeMaterial();
    // Named in the opposite order to the dialog's; the titles below must still put "Ditta
    // installatrice" before "Comune".
    answer = QStringList{"Comune", "Ditta installatrice"};
    frame->FileStampa->trigger();

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_FALSE(frame->Dati->TArticoliNota.isEditing());
    EXPECT_EQ(frame->Dati->TArticoliNota.recordCount(), 1);
    EXPECT_TRUE(viewerShown());
    EXPECT_EQ(QString::fromUtf8(readFile(seenPath)), result());
    const PdfReadBack back = readPdf(result());
    EXPECT_EQ(back.titlesAtDepth(0), (QStringList{"Copia dichiarazione per Ditta installatrice",
                                                  "Copia dichiarazione per Comune"}));
    // Each of the two copies carries its own materials report one level below its title, hence
    // two.
    EXPECT_EQ(back.titlesAtDepth(1).count("Relazione materiali dettagliata"), 2);
    // The result is the one file that may remain; anything else would be a working file not
    // cleaned up.
    EXPECT_EQ(tempFiles(), QStringList{"VX9DICO.PDF"});
}

TEST_F(FileStampa, ClosingTheDialogPrintsNothing)
{
    typeMaterial();
    answer.reset();
    // Uses the other print action, which must ask through the same dialog and store pending edits
    // in the same way.
    frame->FileModificaStampa->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame->Dati->TArticoliNota.isEditing()) << "pending edits are posted first";
    EXPECT_EQ(tempFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(seenPath));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(FileStampa, AnInvalidLayoutIsReportedAndNothingShown)
{
    ASSERT_TRUE(QDir().mkpath(path("Report")));
    // The first line is a proper heading and the second is not valid, so the message must point at
    // "riga 2".
    writeFile(path("Report/VX9Dico.rtm"), "vx9-report 1\nnon valido\n");
    // An empty list accepts the dialog; a rejected one would end the command before the layout
    // mattered.
    answer = QStringList{};
    frame->FileStampa->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("riga 2")) << dialogs.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(seenPath));
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(FileStampa, AnUnreadableAttachmentIsNamedAndTheRestShown)
{
    frame->Dati->Link.append();
    frame->Dati->Link.field("Link").setString("ROTTO.PDF");
    // The name says PDF but the bytes are not one, so the attachment fails only when its content
    // is read.
    frame->Dati->Link.field("Contenuto").setBytes("non un PDF");
    frame->Dati->Link.post();
    answer = QStringList{};
    frame->FileStampa->trigger();
    // Reported as information and not as an error, because the print itself goes on to a result.
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_TRUE(dialogs.informations[0].contains("\"ROTTO.PDF\""))
        << dialogs.informations[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(viewerShown());
    EXPECT_EQ(QString::fromUtf8(readFile(seenPath)), result());
    // The declaration is the sole top-level title: the unreadable attachment adds none, and with
    // no box ticked the title names no receiver.
    EXPECT_EQ(readPdf(result()).titlesAtDepth(0), QStringList{"Copia dichiarazione"});
}

// The cover's edit of a field, where the user types.
DataLineEdit *coverEdit(TFrameDico *frame, const QString &field)
{
    // The table is compared as well as the field name, since another table may have a field of the
    // same name. An edit without a field definition is passed over before its name is read;
    // callers must check for null when nothing matches.
    for (DataLineEdit *edit : frame->findChildren<DataLineEdit *>())
        if (edit->link()->table() == &frame->Dati->TFrontespizio && edit->link()->def() &&
            edit->link()->def()->name == field)
            return edit;
    return nullptr;
}

// The print runs in the print program: while it works the windows go on
// handling events (the stand-in waits for a file that only a timer of the
// window's event loop makes, then hands over to the real program), each
// step shows in the progress window, and the result is shown as before.
TEST_F(FileStampa, ThePrintRunsApartWhileTheWindowGoesOn)
{
    const QString go = home.filePath("go");
    // The script looks for the file every hundredth of a second and gives up with exit code 9
    // after 3000 rounds, about 30 seconds, so a blocked window fails the test instead of hanging
    // it. Its exec turns the same process into the real print program with the arguments
    // unchanged.
    frame->programmaStampa =
        script(home.filePath("stand-in"),
               "i=0\nwhile [ ! -e '" + go.toUtf8() +
                   "' ]; do i=$((i+1)); [ $i -gt 3000 ] && exit 9; sleep 0.01; done\n"
                   "exec '" +
                   QFile::encodeName(vx9::JoinPath(vx9::programDir(), "vx9-print")) + "' \"$@\"\n");
    bool ticked = false;
    // Queued before the print is triggered, this can run only once the command lets events
    // through. If it never did, the file would not appear and the print could not finish.
    QTimer::singleShot(0, [&] {
        ticked = true;
        writeFile(go, "");
    });
    answer = QStringList{"Comune"};
    frame->FileStampa->trigger();

    EXPECT_TRUE(ticked);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(viewerShown());
    EXPECT_EQ(QString::fromUtf8(readFile(seenPath)), result());
    EXPECT_EQ(readPdf(result()).titlesAtDepth(0), QStringList{"Copia dichiarazione per Comune"});
    EXPECT_EQ(progress.titolo, QStringLiteral("Stampa..."));
    EXPECT_EQ(progress.messaggio, QStringLiteral("Composizione del PDF")) << "the last step";
    EXPECT_EQ(progress.totale, 4);
    // During the last of the four steps the position is 3: it counts the steps already completed.
    EXPECT_EQ(progress.posizione, 3);
    // A lower bound, 1 + 4 = 5, so further refreshes within a step are allowed.
    EXPECT_GE(progress.log.count("Mostra"), 5) << "the start and each of the four steps";
    EXPECT_FALSE(progress.visibile);
    EXPECT_EQ(tempFiles(), QStringList{"VX9DICO.PDF"});
}

// A print program that crashes or hangs ends in one Italian message naming
// what failed, with no viewer and no result; the window goes on taking
// what the user types, and prints again.
TEST_F(FileStampa, APrintProgramThatCrashesOrHangsIsReportedAndTheWindowGoesOn)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QString expected;
    };
    // Each body first prints a progress line, whose two numbers and text must come back in the
    // message: "passo 2 4" is reported as "al passo 2 di 4". The first script then kills itself
    // with a segmentation fault, signal 11. The second uses exec, so that sleep takes over the
    // shell's process and stopping that process leaves nothing running.
    const QList<Case> cases{
        {"crash", "echo 'passo 2 4 Unione degli allegati (\"ROTTO.PDF\")'\nkill -SEGV $$\n",
         "Stampa non riuscita: il programma di stampa si è interrotto in modo anomalo "
         "(segnale 11) al passo 2 di 4: Unione degli allegati (\"ROTTO.PDF\"); nessun PDF è "
         "stato scritto."},
        {"hang", "echo 'passo 1 4 Preparazione della stampa'\nexec sleep 600\n",
         "Stampa non riuscita: il programma di stampa non ha finito entro un secondo ed è stato "
         "fermato al passo 1 di 4: Preparazione della stampa; nessun PDF è stato scritto."},
    };
    // Both failures happen in the same frame, so the second round also shows that a print can be
    // started after a failed one.
    for (const Case &c : cases) {
        dialogs.errors.clear();
        QFile::remove(seenPath);
        frame->programmaStampa = script(home.filePath("stand-in"), c.body);
        // One second, which is the limit the "hang" message spells out as "entro un secondo".
        frame->limiteStampaMs = 1000;
        answer = QStringList{};
        frame->FileStampa->trigger();

        // Comparing the whole list checks that there is one message and no more, besides its
        // wording.
        EXPECT_EQ(dialogs.errors, QStringList{c.expected}) << c.name;
        EXPECT_FALSE(QFileInfo::exists(seenPath)) << c.name;
        EXPECT_EQ(tempFiles(), QStringList()) << c.name;
        EXPECT_FALSE(progress.visibile) << c.name;

        DataLineEdit *edit = coverEdit(frame, "Committente");
        ASSERT_NE(edit, nullptr);
        // Back to the cover's tab, where the edit is shown and can take the focus.
        frame->AdvOfficePager1->setCurrentIndex(0);
        edit->setFocus();
        // In the second round the field already holds the name from the first, so the text is
        // selected for the typing to replace it.
        edit->selectAll();
        page_input::enter(edit, QStringLiteral("Giulia Neri"));
        EXPECT_EQ(frame->Dati->TFrontespizio.field("Committente").asString(),
                  QStringLiteral("Giulia Neri"))
            << c.name;
    }
    // An empty path brings back the regular print program. The answer and the time limit keep
    // their values from the loop, so the dialog is accepted again with no receiver ticked.
    frame->programmaStampa.clear();
    dialogs.errors.clear();
    frame->FileStampa->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(viewerShown());
    EXPECT_EQ(QString::fromUtf8(readFile(seenPath)), result());
}

} // namespace
