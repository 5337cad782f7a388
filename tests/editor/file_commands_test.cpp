/*
 * Runs the new, open and save commands against scripted dialogs and real files, and checks the
 * document's name, its modified mark and what was written. A test queues the dialog answers first,
 * then runs the command, and afterwards reads the recorded questions and messages. Changes count
 * as modifications once they are stored in the record, which is why several tests distinguish
 * typed from posted text. A parameterised group follows the question about unsaved changes through
 * its possible answers.
 */
#include "FrameFixture.h"

#include "docfile/Document.h"
#include "support/HostileFiles.h"
#include "util/Error.h"

#include <QAction>
#include <QFileInfo>
#include <QRegularExpression>

using namespace vx9;
using Button = Dialogs::Button;

namespace {

const QString kModificato = QStringLiteral("Documento modificato. Vuoi salvare le variazioni?");
// Pairs of a description and a pattern, separated by bars; the open and save dialogs must both
// receive exactly this text.
const QString kFiltro = QStringLiteral("Documento DCX|*.DCX|Tutti i Files|*.*");
const QString kTitolo = QStringLiteral("File documento VX9_Dico");

using FileCommands = FrameFixture;

// "Senza Nome" stands for a document without a file, and the same text is the window's caption.
TEST_F(FileCommands, NewDocumentIsUntitledAndUnchanged)
{
    EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Senza Nome"));
    EXPECT_FALSE(frame->Modificato());
}

TEST_F(FileCommands, StoredTypingMarksModifiedAndSavingClearsItWithThePathAsCaption)
{
    // The last argument leaves the typed text in the open record without posting it, so the mark
    // can be read before and after the post.
    typeIntoCover("Committente", QStringLiteral("Rossi"), false);
    EXPECT_FALSE(frame->Modificato()) << "a change not yet stored is not counted";
    frame->DSFrontespizio.post();
    EXPECT_TRUE(frame->Modificato());

    const QString file = path(QStringLiteral("casa.dcx"));
    // The answer has to be queued before the command runs, because the command asks for it while
    // it is executing.
    dialogs.answerSaveFile(file);
    EXPECT_TRUE(frame->FileSalvaExecute());
    EXPECT_FALSE(frame->Modificato());
    EXPECT_EQ(page->windowTitle(), file);
    EXPECT_TRUE(readFile(file).contains("Rossi"));
    // The progress window is shown once, advanced eight times and hidden once. The whole log is
    // compared, so a step added to or removed from saving changes this list.
    EXPECT_EQ(progress.log,
              QStringList({"Mostra", "Incrementa", "Incrementa", "Incrementa", "Incrementa",
                           "Incrementa", "Incrementa", "Incrementa", "Incrementa", "Nascondi"}));
}

TEST_F(FileCommands, SalvaOnUntitledAsksWithEmptyNameAndCancelKeepsEverything)
{
    typeIntoCover("Committente", QStringLiteral("Rossi"));
    // An empty optional plays the user's cancel. The command reports false, and both the name and
    // the modified mark must survive.
    dialogs.answerSaveFile(std::nullopt);
    EXPECT_FALSE(frame->FileSalvaExecute());

    ASSERT_EQ(dialogs.questions.size(), 1);
    const FileDialogRequest &r = dialogs.questions[0].request;
    EXPECT_EQ(r.title, kTitolo);
    EXPECT_EQ(r.defaultExt, QStringLiteral("dcx"));
    EXPECT_EQ(r.filter, kFiltro);
    // For an untitled document this command proposes no name, unlike the "save as" command, which
    // proposes "Senza Nome".
    EXPECT_EQ(r.fileName, QString());
    EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
    EXPECT_TRUE(frame->Modificato());
}

TEST_F(FileCommands, SalvaOnNamedDocumentWritesTheSameFileWithoutDialog)
{
    const QString file = path(QStringLiteral("a.dcx"));
    // Gives the document a file without any dialog, so that the later save finds a name to reuse.
    frame->Salva(file, true);
    typeIntoCover("Committente", QStringLiteral("Bianchi"));
    EXPECT_TRUE(frame->FileSalvaExecute());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(readFile(file).contains("Bianchi"));
    EXPECT_FALSE(frame->Modificato());
}

// Saves twice to show where the proposed name comes from: the first time it is the placeholder,
// the second time the full path chosen just before. The document then goes by the second file.
TEST_F(FileCommands, SalvaComeProposesTheCurrentNameAndRenames)
{
    // Untitled: the dialog proposes "Senza Nome".
    const QString first = path(QStringLiteral("primo.dcx"));
    dialogs.answerSaveFile(first);
    EXPECT_TRUE(frame->FileSalvaComeExecute());
    const QString second = path(QStringLiteral("secondo.dcx"));
    dialogs.answerSaveFile(second);
    EXPECT_TRUE(frame->FileSalvaComeExecute());

    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[0].request.fileName, QStringLiteral("Senza Nome"));
    EXPECT_EQ(dialogs.questions[1].request.fileName, first);
    EXPECT_EQ(dialogs.questions[1].request.title, kTitolo);
    EXPECT_EQ(frame->NomeFile(), second);
    EXPECT_TRUE(QFileInfo::exists(second));
}

TEST_F(FileCommands, AFailedSaveIsShownAndChangesNothing)
{
    typeIntoCover("Committente", QStringLiteral("Rossi"));
    // The folder "manca" was not created, so the file cannot be written there. The save fails
    // after the user has already chosen a name, and that name must not be adopted.
    dialogs.answerSaveFile(path(QStringLiteral("manca/x.dcx")));
    frame->FileSalva->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("manca/x.dcx")));
    EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
    EXPECT_TRUE(frame->Modificato());
}

TEST_F(FileCommands, ApriAsksForAnExistingDocumentAndLoadsIt)
{
    const QString file = savedDocument(QStringLiteral("doc.DCX"), {});
    dialogs.answerOpenFile(file);
    EXPECT_TRUE(frame->FileApriExecute());

    ASSERT_EQ(dialogs.questions.size(), 1);
    const FileDialogRequest &r = dialogs.questions[0].request;
    EXPECT_EQ(r.title, kTitolo);
    // Here the extension is in capitals, while the save dialog is given "dcx" in small letters;
    // the tests hold both spellings.
    EXPECT_EQ(r.defaultExt, QStringLiteral("DCX"));
    EXPECT_EQ(r.filter, kFiltro);
    EXPECT_EQ(frame->NomeFile(), file);
    EXPECT_FALSE(frame->Modificato());
}

// "Apri..." on what is no document tells which file and why, in one box,
// and leaves an empty untitled document.
TEST_F(FileCommands, ApriOfWhatIsNoDocumentTellsTheFileAndTheReason)
{
    const QString folder = path(QStringLiteral("cartella.DCX"));
    const QString fifo = path(QStringLiteral("fifo.DCX"));
    const QString text = path(QStringLiteral("testo.DCX"));
    ASSERT_TRUE(test::makeHostile(folder, test::Hostile::Folder));
    ASSERT_TRUE(test::makeHostile(fifo, test::Hostile::Fifo));
    // An ordinary, readable file whose content is no document. It is closed before the command
    // opens it, so that the text has reached the disk.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un documento");
    f.close();
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {folder, QStringLiteral("Impossibile aprire il file %1: è una cartella.").arg(folder)},
        {fifo, QStringLiteral("Impossibile aprire il file %1: non è un file regolare.").arg(fifo)},
        {text,
         QStringLiteral("Formato documento non valido: %1 non è un documento VX9 Dico.").arg(text)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Messages add up across the rounds; clearing them lets the comparison below demand
        // exactly one message about the present file.
        dialogs.informations.clear();
        dialogs.answerOpenFile(c.file);
        frame->FileApri->trigger();
        EXPECT_EQ(dialogs.informations, QStringList{c.message});
        EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
        EXPECT_FALSE(frame->Modificato());
    }
}

TEST_F(FileCommands, ApriCancelledChangesNothing)
{
    typeIntoCover("Committente", QStringLiteral("Rossi"));
    // Typing has made the document modified, so the question about saving comes first. Answering
    // No leads on to the open dialog, which is then cancelled.
    dialogs.answerConfirm(Button::No);
    dialogs.answerOpenFile(std::nullopt);
    EXPECT_FALSE(frame->FileApriExecute());
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString(),
              QStringLiteral("Rossi"));
    // The answer No gives up the changes only if another document replaces this one. As none was
    // opened, the mark must remain.
    EXPECT_TRUE(frame->Modificato());
}

// What "Apri" does with unsaved changes: the answer to the question, then
// what the save did.
struct ModifiedOpenCase
{
    const char *name;
    bool named;                       // the document already has a file
    Button answer;                    // to "Documento modificato..."
    // Has three states: empty when no save dialog is expected, true when a file is chosen there,
    // false when the dialog is cancelled.
    std::optional<bool> saveDialogOk; // untitled + Yes: the save dialog's answer
    bool brokenTarget;                // the save fails
    bool opens;                       // the open dialog is shown and the file read
    bool savedFirst;                  // the change reached a file
};

class ModifiedOpen : public FrameFixture, public ::testing::WithParamInterface<ModifiedOpenCase>
{
};

// Queues only the answers that the case expects to be asked for, in the order question, save
// dialog, open dialog, and then checks which file the document ends up with.
TEST_P(ModifiedOpen, AsksBeforeReplacingTheDocument)
{
    const ModifiedOpenCase &c = GetParam();
    const QString other = savedDocument(QStringLiteral("altro.dcx"), {});
    QString target =
        path(c.brokenTarget ? QStringLiteral("manca/mio.dcx") : QStringLiteral("mio.dcx"));
    if (c.named)
        frame->setNomeFile(target);
    typeIntoCover("Committente", QStringLiteral("Verdi"));

    dialogs.answerConfirm(c.answer);
    if (c.saveDialogOk)
        dialogs.answerSaveFile(*c.saveDialogOk ? std::optional<QString>(target) : std::nullopt);
    if (c.opens)
        dialogs.answerOpenFile(other);
    // The command runs inside runCommand, whose result must be false exactly in the case where the
    // save fails; that failure also leaves one error message.
    const bool ran = frame->runCommand([this] { frame->FileApriExecute(); });

    EXPECT_EQ(dialogs.confirmTexts(), QStringList{kModificato});
    EXPECT_EQ(dialogs.questions[0].defaultButton, Button::Yes);
    EXPECT_EQ(frame->NomeFile(),
              c.opens ? other : (c.named ? target : QStringLiteral("Senza Nome")));
    // When nothing was saved the target does not exist and must read as text without "Verdi". In
    // "NoOpensWithoutSaving" this shows that the change really was dropped.
    EXPECT_EQ(readFile(target).contains("Verdi"), c.savedFirst);
    EXPECT_EQ(ran, !c.brokenTarget);
    EXPECT_EQ(dialogs.errors.size(), c.brokenTarget ? 1 : 0);
}

// Opening goes on after No or after a save that worked; a failed save and a cancelled save dialog
// both stop it, leaving the old document in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedOpen,
    ::testing::Values(
        ModifiedOpenCase{"NoOpensWithoutSaving", true, Button::No, {}, false, true, false},
        ModifiedOpenCase{"YesSavesNamedThenOpens", true, Button::Yes, {}, false, true, true},
        ModifiedOpenCase{"YesFailedSaveStops", true, Button::Yes, {}, true, false, false},
        ModifiedOpenCase{"YesSavesUntitledThenOpens", false, Button::Yes, true, false, true, true},
        ModifiedOpenCase{"YesCancelledSaveStops", false, Button::Yes, false, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileCommands, OpeningLeavesNothingOfThePreviousDocument)
{
    // A file without the materials list and without the cover section.
    const QString source = savedDocument(QStringLiteral("pieno.dcx"), {});
    // Cuts whole sections out of a valid document. The dot must match line ends as well, because a
    // section runs over several lines.
    QString stripped = QString::fromUtf8(readFile(source));
    for (const char *section : {"ArticoliNota", "Frontespizio"})
        stripped.remove(
            QRegularExpression(QStringLiteral("<%1>.*</%1>").arg(QLatin1String(section)),
                               QRegularExpression::DotMatchesEverythingOption));
    const QString file = path(QStringLiteral("senza_sezioni.dcx"));
    writeFile(file, stripped.toUtf8());

    MemTable &rows = frame->Dati->TArticoliNota;
    // Fills a row and the cover with recognisable values. Whatever the stripped file does not
    // mention would still show them if loading did not empty the tables first.
    frame->DSArticoliNota.edit();
    rows.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Interruttore"));
    rows.post();
    typeIntoCover("Committente", QStringLiteral("Rossi"));
    // Takes the mark away without saving, while the typed values stay in the tables.
    frame->setModificato(false);

    EXPECT_TRUE(frame->Apri(file));
    EXPECT_EQ(rows.recordCount(), 0);
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString(),
              QString());
    EXPECT_TRUE(dialogs.informations.isEmpty());
    EXPECT_FALSE(frame->Modificato());
}

TEST_F(FileCommands, StoringPendingEditsCountsOnlyChangedRecords)
{
    // A new document already has records open for editing. Storing them must not count as a
    // change, or an untouched document would ask to be saved.
    frame->storePendingEdits();
    EXPECT_FALSE(frame->Modificato()) << "the new document's open records are no change";
    frame->DSArticoliNota.edit();
    frame->Dati->TArticoliNota.field(QStringLiteral("Marca")).setString(QStringLiteral("ABB"));
    // This time a field of the open record has a new value, so storing it sets the mark and also
    // closes the edit.
    frame->storePendingEdits();
    EXPECT_TRUE(frame->Modificato());
    EXPECT_FALSE(frame->Dati->TArticoliNota.isEditing());
}

} // namespace
