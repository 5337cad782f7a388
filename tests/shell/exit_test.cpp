/*
 * Puts prepared answers to the questions asked when the program exits, a tab closes or a document
 * is opened over another, then checks what stays, what is saved and which questions came. The
 * answers are queued before the call, in the order the questions will come: exit first, then
 * saving, then a file name if the document has none. The fixture's window already holds one
 * document, and addDocument adds to it. Where canClose is passed in, it starts as the opposite of
 * the expected result, so a query that leaves it alone fails the test.
 */
#include "MainFixture.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"

#include <QFile>

using namespace vx9;
using Button = Dialogs::Button;

namespace {

using Exit = MainFixture;

TEST_F(Exit, ThreeDocumentsOneModifiedAsksOnceEachAndClosesFirstToLast)
{
    addDocument();
    addDocument();
    QStringList closed;
    for (int i = 0; i < 3; ++i) {
        frame(i)->setNomeFile(path(QStringLiteral("doc%1.dcx").arg(i)));
        // The number is captured by value for each document: tab indexes move down as earlier tabs
        // close, so the index at that time would not tell which document went.
        QObject::connect(frame(i), &QObject::destroyed,
                         [&closed, i] { closed << QString::number(i); });
    }
    modify(frame(1));

    dialogs.answerConfirm(Button::Yes); // exit
    dialogs.answerConfirm(Button::Yes); // save doc1
    bool canClose = false;
    window->FormCloseQuery(canClose);

    EXPECT_TRUE(canClose);
    // Two questions for three documents: the unmodified ones close without a word.
    EXPECT_EQ(dialogs.confirmTexts(), QStringList({kUscire, kModificato}));
    // The defaults differ on purpose of safety: Enter alone neither leaves the program nor drops
    // the changes.
    EXPECT_EQ(dialogs.questions[0].defaultButton, Button::No);
    EXPECT_EQ(dialogs.questions[1].defaultButton, Button::Yes);
    EXPECT_EQ(closed, QStringList({"0", "1", "2"}));
    EXPECT_EQ(tabs()->count(), 0);
    // doc1 already had a file name, so Yes saved it with no file dialog and no answer prepared for
    // one.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("doc1.dcx"))));
}

TEST_F(Exit, AnsweredNoLeavesEverything)
{
    addDocument();
    modify(frame(0));
    dialogs.answerConfirm(Button::No);
    bool canClose = true;
    window->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    // The exit question comes before the documents are touched: after No, the modified one is not
    // even asked about.
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_TRUE(frame(0)->Modificato());
    EXPECT_EQ(dialogs.confirmTexts(), QStringList{kUscire});
}

TEST_F(Exit, ForceCloseSkipsOnlyTheExitQuestion)
{
    modify(frame(0));
    window->ForceClose = true;
    // The one answer prepared goes to the save question, as the exit question is skipped. No drops
    // the changes and lets the exit go on.
    dialogs.answerConfirm(Button::No); // do not save
    bool canClose = false;
    window->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(dialogs.confirmTexts(), QStringList{kModificato});
}

TEST_F(Exit, ARowStillBeingEditedCountsAndIsSaved)
{
    TFrameDico *f = frame(0);
    const QString file = path(QStringLiteral("righe.dcx"));
    f->setNomeFile(file);
    f->DSArticoliNota.edit();
    f->Dati->TArticoliNota.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Presa"));
    // An edit not yet posted leaves Modificato() false, so a close that trusted that flag alone
    // would lose the row without asking.
    ASSERT_FALSE(f->Modificato());

    dialogs.answerConfirm(Button::Yes);
    dialogs.answerConfirm(Button::Yes);
    bool canClose = false;
    window->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(dialogs.confirmTexts(), QStringList({kUscire, kModificato}));

    // The file is read into a second, empty data set, so what is checked is what reached the disk
    // and not what the first document still holds in memory.
    TDati dati(nullptr, programDir.path());
    CollectingDialogs quiet;
    NullProgress progress;
    DocumentFile doc(dati, quiet, progress);
    ASSERT_TRUE(doc.Apri(file));
    ASSERT_EQ(dati.TArticoliNota.recordCount(), 1);
    EXPECT_EQ(dati.TArticoliNota.field(QStringLiteral("Descrizione")).asString(),
              QStringLiteral("Presa"));
}

// Yes to "save?" and then no file: the document stays, and so does the program.
struct StoppedExitCase
{
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    std::optional<QString> saveAs; // answer of the save dialog (untitled document)
};

class StoppedExit : public MainFixture, public ::testing::WithParamInterface<StoppedExitCase>
{
};

// The modified document is the first of two. Closing runs from first to last, so stopping at it
// must leave the untouched second one open as well.
TEST_P(StoppedExit, KeepsTheDocumentAndTheOnesAfterIt)
{
    addDocument();
    modify(frame(0));
    dialogs.answerConfirm(Button::Yes);
    dialogs.answerConfirm(Button::Yes);
    const auto &answer = GetParam().saveAs;
    // No value stands for a cancelled save dialog. "no/x.dcx" lies in a folder the test does not
    // create, so the dialog is answered but the writing fails.
    dialogs.answerSaveFile(answer ? std::optional<QString>(path(*answer)) : std::nullopt);
    bool canClose = true;
    window->FormCloseQuery(canClose);

    EXPECT_FALSE(canClose);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_TRUE(frame(0)->Modificato());
    EXPECT_EQ(frame(0)->NomeFile(), QStringLiteral("Senza Nome"));
    // Cancelling is the user's choice and shows no error; a failed save shows exactly one.
    EXPECT_EQ(dialogs.errors.size(), answer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedExit,
                         ::testing::Values(StoppedExitCase{"Cancelled", std::nullopt},
                                           StoppedExitCase{"Failed", QStringLiteral("no/x.dcx")}),
                         [](const auto &info) { return std::string(info.param.name); });

// The edit is never posted, yet closing the tab asks about it. After Yes with no file chosen the
// tab stays, and the second attempt asks again, which shows that the change was still there; No
// then closes it.
TEST_F(Exit, ClosingATabWithAnEditInProgressAsksAboutIt)
{
    TFrameDico *f = frame(0);
    f->DSFrontespizio.edit();
    f->Dati->TFrontespizio.field(QStringLiteral("Committente")).setString(QStringLiteral("Neri"));
    dialogs.answerConfirm(Button::Yes);
    dialogs.answerSaveFile(std::nullopt);
    EXPECT_FALSE(window->chiudiDichiarazione(0)) << "Yes, then no file: the tab stays";
    EXPECT_EQ(tabs()->count(), 1);

    dialogs.answerConfirm(Button::No);
    EXPECT_TRUE(window->chiudiDichiarazione(0));
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_EQ(dialogs.confirmTexts(), QStringList({kModificato, kModificato}));
}

// "Documento modificato..." answered in each way, for a closing tab, the
// program's exit and "Apri..." over the document: only No throws the
// changes away; Cancel (Esc, the box's close button) leaves all as it was.
struct ModifiedAnswerCase
{
    const char *name;
    Button answer;
    bool closes; // the tab goes, the exit goes on, "Apri..." asks for a file
    // Whether the document's file exists afterwards. Yes closes and saves, No closes without
    // saving, Cancel does neither.
    bool saved;
};

class ModifiedAnswer : public MainFixture, public ::testing::WithParamInterface<ModifiedAnswerCase>
{
};

TEST_P(ModifiedAnswer, ClosingATab)
{
    const ModifiedAnswerCase &c = GetParam();
    const QString file = path(QStringLiteral("chiuso.dcx"));
    // This gives the document a name but writes nothing, so the file's existence later tells
    // whether it was saved; with a name, Yes also needs no file dialog.
    frame(0)->setNomeFile(file);
    modify(frame(0));
    dialogs.answerConfirm(c.answer);
    EXPECT_EQ(window->chiudiDichiarazione(0), c.closes);
    EXPECT_EQ(tabs()->count(), c.closes ? 0 : 1);
    EXPECT_EQ(QFile::exists(file), c.saved);
    if (!c.closes) {
        EXPECT_TRUE(frame(0)->Modificato());
        EXPECT_EQ(frame(0)->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString(),
                  QStringLiteral("Rossi"));
    }
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].cancellable) << "Esc must have an answer of its own";
}

TEST_P(ModifiedAnswer, ClosingTheProgram)
{
    const ModifiedAnswerCase &c = GetParam();
    addDocument();
    frame(0)->setNomeFile(path(QStringLiteral("primo.dcx")));
    modify(frame(0));
    dialogs.answerConfirm(Button::Yes); // exit
    dialogs.answerConfirm(c.answer);
    // For Cancel the query starts at true and must come back false; for Yes and No the other way
    // round.
    bool canClose = !c.closes;
    window->FormCloseQuery(canClose);
    EXPECT_EQ(canClose, c.closes);
    EXPECT_EQ(tabs()->count(), c.closes ? 0 : 2) << "the documents after it stay too";
}

TEST_P(ModifiedAnswer, OpeningOverIt)
{
    const ModifiedAnswerCase &c = GetParam();
    const QString file = path(QStringLiteral("sostituito.dcx"));
    frame(0)->setNomeFile(file);
    modify(frame(0));
    dialogs.answerConfirm(c.answer);
    // A file is asked for only if the answer lets the opening go on. No file is then chosen, which
    // ends the command there, after any saving has been done.
    if (c.closes)
        dialogs.answerOpenFile(std::nullopt);
    frame(0)->FileApriExecute();
    // With Yes and No this also proves that the file dialog came, since its prepared answer was
    // used.
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(QFile::exists(file), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifiedAnswer,
                         ::testing::Values(ModifiedAnswerCase{"Yes", Button::Yes, true, true},
                                           ModifiedAnswerCase{"No", Button::No, true, false},
                                           ModifiedAnswerCase{"Cancel", Button::Cancel, false,
                                                              false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
