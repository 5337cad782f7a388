// The recent documents under "Apri...": what the user opened and saved,
// listed in the button's drop-down, opened again from there.

#include "FrameFixture.h"

#include "support/HostileFiles.h"
#include "util/DocumentiRecenti.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace vx9;

namespace {

class RecentiMenu : public FrameFixture
{
protected:
    // The base SetUp has to run first, because the next line already uses the frame. The frame
    // gets a pointer to the fixture's own list, so the test and the frame look at the same object.
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->setDocumentiRecenti(&recenti);
    }

    // The drop-down as the user opens it: its entries' texts.
    QStringList entries()
    {
        // The menu is never popped up here, so it is filled by hand. entry() reads what the last
        // fill left, which means entries() has to run before it.
        frame->riempiMenuRecenti();
        QStringList texts;
        for (QAction *a : frame->MenuRecenti->actions())
            texts << a->text();
        return texts;
    }
    // value() gives a null pointer for an index past the end, so a test must know the entry exists
    // before it triggers it.
    QAction *entry(int i) { return frame->MenuRecenti->actions().value(i); }

    // Declared before recenti, whose initialiser takes its path from this folder.
    QTemporaryDir docs;
    DocumentiRecenti recenti{docs.filePath(QStringLiteral("RecentiDico.txt"))};
};

// A list's file that is no list of ours (a FIFO held the arrow for ever)
// opens the drop-down at once, saying why it is empty.
TEST_F(RecentiMenu, AListFileThatIsNoFileOfOursIsSaidInTheDropDown)
{
    const QString file = docs.filePath(QStringLiteral("RecentiDico.txt"));
    for (const test::Hostile h :
         {test::Hostile::Fifo, test::Hostile::EndlessDevice, test::Hostile::Folder}) {
        SCOPED_TRACE(test::hostileName(h));
        ASSERT_TRUE(test::makeHostile(file, h));
        // The reason takes the place of the documents: it is the sole entry, and it is disabled so
        // that it cannot be triggered.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Impossibile leggere il file %1: %2.")
                                             .arg(file, test::hostileReason(h))});
        EXPECT_FALSE(entry(0)->isEnabled());
    }
}

TEST_F(RecentiMenu, SavedAndOpenedDocumentsAreListedAndOpenAgain)
{
    auto *button = qobject_cast<QToolButton *>(frame->Principale->widgetForAction(frame->FileApri));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), frame->MenuRecenti);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Nessun documento recente")});
    EXPECT_FALSE(entry(0)->isEnabled());

    const QString a = docs.filePath(QStringLiteral("Casa.DCX"));
    const QString b = docs.filePath(QStringLiteral("Bottega.DCX"));
    dialogs.answerSaveFile(a);
    ASSERT_TRUE(frame->FileSalvaExecute());
    dialogs.answerSaveFile(b);
    ASSERT_TRUE(frame->FileSalvaComeExecute());
    dialogs.answerOpenFile(a);
    ASSERT_TRUE(frame->FileApriExecute());
    // The latest document comes first and a repeated one moves instead of appearing twice: saving
    // a gives {a}, saving b gives {b, a}, opening a gives {a, b}.
    EXPECT_EQ(recenti.elenco(), (QStringList{a, b}));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("&1 Casa.DCX   (%1)").arg(docs.path()),
                                      QStringLiteral("&2 Bottega.DCX   (%1)").arg(docs.path())}));

    // The second entry is b. Opening it from the menu counts as a use too, so {a, b} turns into
    // {b, a}.
    entry(1)->trigger();
    EXPECT_EQ(frame->NomeFile(), b);
    EXPECT_EQ(recenti.elenco(), (QStringList{b, a}));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(RecentiMenu, AVanishedDocumentIsSaidSoAndLeavesTheList)
{
    const QString gone = docs.filePath(QStringLiteral("Sparito.DCX"));
    const QString kept = docs.filePath(QStringLiteral("Resta.DCX"));
    dialogs.answerSaveFile(kept);
    ASSERT_TRUE(frame->FileSalvaComeExecute());
    // This path goes straight into the list and no file is written for it. Being added last it
    // stands in front of kept, which is why entry(0) below is the missing one.
    recenti.aggiungi(gone);
    ASSERT_EQ(entries().size(), 2);

    entry(0)->trigger();
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_EQ(dialogs.informations[0],
              QStringLiteral("Il documento \"%1\" non esiste più: è stato tolto dall'elenco dei "
                             "documenti recenti.")
                  .arg(gone));
    EXPECT_EQ(recenti.elenco(), QStringList{kept});
    EXPECT_EQ(frame->NomeFile(), kept) << "the open document stays";
}

// Opening from the list asks about unsaved changes as "Apri..." does: "Sì"
// saves them first.
TEST_F(RecentiMenu, UnsavedChangesAreAskedAbout)
{
    const QString other = docs.filePath(QStringLiteral("Altro.DCX"));
    dialogs.answerSaveFile(other);
    ASSERT_TRUE(frame->FileSalvaComeExecute());
    typeIntoCover("Committente", QStringLiteral("Bianchi"));
    ASSERT_TRUE(frame->Modificato());
    dialogs.answerConfirm(Dialogs::Button::Yes);
    // Called to fill the menu, not for its result. The one entry is the document already open, so
    // reading it again would lose "Bianchi" unless the Yes had saved it first.
    entries();
    entry(0)->trigger();
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_FALSE(frame->Modificato());
    EXPECT_EQ(frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString(),
              QStringLiteral("Bianchi"))
        << "saved, then opened again";
}

} // namespace
