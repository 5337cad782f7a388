#include "ProgramFolders.h"

// Recovery copies: written while a document has unsaved work, gone once it
// is saved or closed, and offered back after a program was killed.

#include "docfile/HeadlessDocument.h"
#include "editor/TFrameDico.h"
#include "shell/Program.h"
#include "shell/Ripristino.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFDocumentiRecuperati.h"
#include "shell/TFMainDico.h"
#include "support/EnvGuard.h"
#include "support/HostileFiles.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// Gives bare file names, not paths, and an empty list when the folder does not exist.
QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.DCX")}, QDir::Files);
}

// Changes the record as a form would: the value is set between edit and post.
void typeCommittente(TFrameDico *frame, const QString &value)
{
    frame->DSFrontespizio.edit();
    frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).setString(value);
    frame->DSFrontespizio.post();
}

// The program's folders in the test's own.
class RipristinoTest : public ProgramFolders
{
protected:
    using Body = std::function<void(TFMainDico &window, Ripristino *r, TFrameDico *frame,
                                    const QString &copy)>;
    // Runs the program, shows its window and hands `body` its untitled
    // document and the file of that document's copy; `beforeShow` sets the
    // window up first.
    void withUntitledDocument(const Body &body,
                              const std::function<void(TFMainDico &)> &beforeShow = {})
    {
        RunProgram(dialogs, userDir, [&](TFMainDico &window) {
            if (beforeShow)
                beforeShow(window);
            window.show();
            QApplication::processEvents();
            Ripristino *r = window.ripristino();
            EXPECT_NE(r, nullptr);
            if (!r)
                return 1;
            TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
            body(window, r, frame, r->fileDi(frame));
            return 0;
        });
    }

    // A copy of the program killed after typing `value` into a new document.
    void crashedProgram(const QString &value)
    {
        // A failed ASSERT leaves this helper but not the calling test, so a caller that relies on
        // the copy checks for it again.
        QProcess peer;
        peer.start(QStringLiteral(VX9_RIPRISTINO_PEER), {userDir, value});
        ASSERT_TRUE(peer.waitForStarted());
        // The peer gives up by itself after 20 seconds, so 30 are enough to tell a peer that
        // failed from a slow one. It prints its line once the copy is on the disk, so the kill
        // cannot come too early.
        ASSERT_TRUE(peer.waitForReadyRead(30000)) << peer.readAllStandardError().toStdString();
        ASSERT_EQ(peer.readLine(), QByteArray("pronto\n"));
        peer.kill(); // SIGKILL: nothing of the program runs any more
        ASSERT_TRUE(peer.waitForFinished());
    }
};

TEST_F(RipristinoTest, ACopyWhileModifiedGoneOnceSavedOrClosed)
{
    int offered = 0;
    withUntitledDocument(
        [&](TFMainDico &window, Ripristino *r, TFrameDico *frame, const QString &copy) {
            // Not while the user works, nor for a clean document.
            r->setAttese(60000, 60000);
            r->controlla();
            typeCommittente(frame, QStringLiteral("Bianchi"));
            r->controlla();
            r->attendiScritture();
            EXPECT_FALSE(QFileInfo::exists(copy)) << "the user is not idle yet";

            r->setAttese(0, 0);
            r->controlla();
            r->attendiScritture();
            EXPECT_TRUE(QFileInfo::exists(copy));
            EXPECT_EQ(copiesIn(folder).size(), 1);

            // Saved: nothing at risk, the copy goes.
            frame->Salva(root.filePath(QStringLiteral("doc.DCX")), true);
            r->controlla();
            EXPECT_FALSE(QFileInfo::exists(copy));

            // Changed again, then closed with "No": gone with the document.
            typeCommittente(frame, QStringLiteral("Verdi"));
            r->controlla();
            r->attendiScritture();
            EXPECT_TRUE(QFileInfo::exists(copy));
            dialogs.answerConfirm(Dialogs::Button::No);
            window.chiudiDichiarazione(0);
            EXPECT_FALSE(QFileInfo::exists(copy));
        },
        [&](TFMainDico &window) {
            window.execRecuperati = [&](TFDocumentiRecuperati &) { return ++offered, 0; };
        });
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(copiesIn(folder), QStringList()) << "an orderly end leaves no copy";
}

// What the user typed last, as the recovery copy holds it; empty when
// there is no copy.
QString committenteInCopy(const QString &copy)
{
    if (!QFileInfo::exists(copy))
        return {};
    HeadlessDocument doc;
    if (!doc.read(copy))
        return QStringLiteral("(unreadable)");
    return doc.dati.TFrontespizio.field(QStringLiteral("Committente")).asString();
}

// Whatever happened before (a save, a copy a moment ago), the work typed
// last is in the copy at the user's first pause after it.
struct PauseCase
{
    const char *name;
    bool saveFirst; // saved (and the copy gone) before the last typing
    bool seenSave;  // the save was seen by a check before that typing
};

class PauseCopies : public RipristinoTest, public ::testing::WithParamInterface<PauseCase>
{
};

TEST_P(PauseCopies, TheLastTypingIsCopiedAtTheFirstPause)
{
    const PauseCase &c = GetParam();
    withUntitledDocument([&](TFMainDico &, Ripristino *r, TFrameDico *frame, const QString &copy) {
        r->setAttese(0, 600000); // always idle; a long interval
        typeCommittente(frame, QStringLiteral("uno"));
        r->controlla();
        r->attendiScritture();
        EXPECT_EQ(committenteInCopy(copy), QStringLiteral("uno"));
        if (c.saveFirst) {
            frame->Salva(root.filePath(QStringLiteral("doc.DCX")), true);
            if (c.seenSave) {
                r->controlla();
                EXPECT_FALSE(QFileInfo::exists(copy)) << "saved: nothing at risk";
            }
        }
        typeCommittente(frame, QStringLiteral("due"));
        r->controlla();
        r->attendiScritture();
        EXPECT_EQ(committenteInCopy(copy), QStringLiteral("due"));
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseCopies,
                         ::testing::Values(PauseCase{"AfterAnEarlierCopy", false, false},
                                           PauseCase{"AfterASave", true, true},
                                           PauseCase{"RightAfterASave", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy that could not be written is not tried again at every check, but
// the next change gets its copy at the next pause.
TEST_F(RipristinoTest, AFailedCopyIsTriedAgainAtTheNextChange)
{
    withUntitledDocument([&](TFMainDico &, Ripristino *r, TFrameDico *frame, const QString &copy) {
        r->setAttese(0, 600000);
        EXPECT_TRUE(QDir().mkpath(copy)); // in the way of the copy
        typeCommittente(frame, QStringLiteral("uno"));
        r->controlla();
        r->attendiScritture();
        EXPECT_FALSE(QFileInfo(copy).isFile());
        EXPECT_TRUE(QDir().rmdir(copy));
        typeCommittente(frame, QStringLiteral("due"));
        r->controlla();
        r->attendiScritture();
        EXPECT_EQ(committenteInCopy(copy), QStringLiteral("due"));
    });
}

// A user who never pauses still gets a copy once per interval, counted from
// the last copy or the last save.
TEST_F(RipristinoTest, WorkWithoutAPauseIsCopiedOncePerInterval)
{
    withUntitledDocument([&](TFMainDico &, Ripristino *r, TFrameDico *frame, const QString &copy) {
        r->setAttese(600000, 0); // never idle; the interval over at once
        typeCommittente(frame, QStringLiteral("uno"));
        r->controlla();
        r->attendiScritture();
        EXPECT_EQ(committenteInCopy(copy), QStringLiteral("uno"));

        frame->Salva(root.filePath(QStringLiteral("doc.DCX")), true);
        r->controlla();
        r->setAttese(600000, 600000); // the interval starts again at the save
        typeCommittente(frame, QStringLiteral("due"));
        r->controlla();
        r->attendiScritture();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "neither a pause nor an interval since the save";
    });
}

TEST_F(RipristinoTest, AKilledProgramsWorkIsOfferedBackOnce)
{
    crashedProgram(QStringLiteral("Rossi impianti"));
    ASSERT_EQ(copiesIn(folder).size(), 1);

    QStringList shown;
    QString restored;
    bool modified = false;
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        // Runs in place of the dialog's own loop: it notes the listed names, presses the restore
        // button and hands back the result the dialog set.
        window.execRecuperati = [&](TFDocumentiRecuperati &d) {
            for (int i = 0; i < d.Elenco->topLevelItemCount(); ++i)
                shown << d.Elenco->topLevelItem(i)->text(0);
            d.btnRipristina->click();
            return d.result();
        };
        window.show();
        QApplication::processEvents();
        // The second round handles events that the first may have left queued.
        QApplication::processEvents();
        // The untitled document of the start stays as tab 0 and the restored one follows as tab 1.
        EXPECT_EQ(window.Dichiarazioni->count(), 2);
        if (TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 1)) {
            // Copied out, because the window is gone once RunProgram returns.
            restored = frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString();
            modified = frame->Modificato();
            EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
            EXPECT_TRUE(QFileInfo::exists(window.ripristino()->fileDi(frame)))
                << "the restored document is kept by this program now";
        }
        // The new program's copy is already there, so a count of 1 means that the killed program's
        // file was removed.
        EXPECT_EQ(copiesIn(folder).size(), 1) << "the old copy went";
        return 0;
    });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Senza Nome")});
    EXPECT_EQ(restored, QStringLiteral("Rossi impianti"));
    EXPECT_TRUE(modified);

    // Nothing is offered twice.
    int offered = 0;
    // The run above ended in order, so this one finds nothing to offer.
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.execRecuperati = [&](TFDocumentiRecuperati &) { return ++offered, 0; };
        window.show();
        QApplication::processEvents();
        return 0;
    });
    EXPECT_EQ(offered, 0);
}

// A running program's copies are its own: another program over the same
// folder does not take them.
TEST_F(RipristinoTest, ALiveProgramsCopiesAreNotTaken)
{
    ASSERT_TRUE(QDir().mkpath(userDir));
    Ripristino alive(folder);
    alive.avvia();
    {
        // The name starts with the live session's own identifier, which ties the copy to a running
        // owner. The block closes the file before the second object looks at the folder.
        QFile copy(folder + u'/' + alive.sessione() + QStringLiteral("-1.DCX"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("copia");
    }
    Ripristino other(folder);
    other.avvia();
    EXPECT_TRUE(other.recuperabili().isEmpty());
    // Files that are not copies of ours are never offered or removed.
    {
        QFile stray(folder + QStringLiteral("/../../estraneo.DCX"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    }
    // The path begins with the copies' folder but leads two levels up, out of it, so comparing the
    // start of the text would not be enough to refuse it.
    other.elimina({folder + QStringLiteral("/../../estraneo.DCX"), {}, {}});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/../../estraneo.DCX")));
}

// A note's first line names the document the copy stands for, and a later
// "Salva" writes there: only an absolute path to a document file is taken.
TEST_F(RipristinoTest, ANoteNamesOnlyADocumentFile)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"/home/mario/Clienti/Negozio.DCX", QStringLiteral("/home/mario/Clienti/Negozio.DCX")},
        {"/home/mario/negozio.dcx", QStringLiteral("/home/mario/negozio.dcx")},
        {"/home/mario/vecchi/../Negozio.DCX", QStringLiteral("/home/mario/Negozio.DCX")},
        {"Negozio.DCX", QStringLiteral("Senza Nome")},
        {"../../Negozio.DCX", QStringLiteral("Senza Nome")},
        {"/home/mario/.bashrc", QStringLiteral("Senza Nome")},
        {"/home/mario/.config/autostart/x.desktop", QStringLiteral("Senza Nome")},
        {"/home/mario/", QStringLiteral("Senza Nome")},
        {"/home/mario/.DCX", QStringLiteral("Senza Nome")},
        {"/home/mario/a\rb.DCX", QStringLiteral("Senza Nome")},
        {"~/Negozio.DCX", QStringLiteral("Senza Nome")},
        {"Senza Nome", QStringLiteral("Senza Nome")},
        {"", QStringLiteral("Senza Nome")},
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sessione(32, u'a');
    int n = 0;
    for (const auto &[note, expected] : cases) {
        const QString base = folder + u'/' + sessione + u'-' + QString::number(++n);
        QFile copy(base + QStringLiteral(".DCX"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("copia");
        QFile notes(base + QStringLiteral(".txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(note + "\nseconda riga\n");
    }
    Ripristino r(folder);
    r.avvia();
    QHash<QString, QString> named;
    for (const CopiaRecuperata &c : r.recuperabili())
        named.insert(QFileInfo(c.file).completeBaseName(), c.originale);
    n = 0;
    for (const auto &[note, expected] : cases)
        EXPECT_EQ(named.value(sessione + u'-' + QString::number(++n)), expected)
            << note.toStdString();
}

TEST_F(RipristinoTest, EliminaAsksAndRemoves)
{
    crashedProgram(QStringLiteral("da buttare"));
    // Queued first, since the button's click asks for confirmation before it removes anything.
    dialogs.answerConfirm(Dialogs::Button::Yes);
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.execRecuperati = [&](TFDocumentiRecuperati &d) {
            d.btnElimina->click();
            return d.result();
        };
        window.show();
        QApplication::processEvents();
        QApplication::processEvents();
        // Nothing was restored, so the untitled document of the start is alone.
        EXPECT_EQ(window.Dichiarazioni->count(), 1);
        return 0;
    });
    // Proves that the question was really asked; otherwise the queued Yes would be left over.
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(copiesIn(folder), QStringList());
}

} // namespace

// A copy's note is a file of the user's folder like any other: whatever
// stands in its place, the copy is offered at once, untitled.
TEST_F(RipristinoTest, ANoteThatIsNoFileOfOursLeavesTheCopyUntitled)
{
    crashedProgram(QStringLiteral("Rossi impianti"));
    const QStringList copies = copiesIn(folder);
    ASSERT_EQ(copies.size(), 1);
    const QString note =
        folder + u'/' + QFileInfo(copies.first()).completeBaseName() + QStringLiteral(".txt");
    for (const vx9::test::Hostile h : vx9::test::kEveryHostile) {
        if (h == vx9::test::Hostile::Oversized)
            continue; // its first line is read, as any note's
        SCOPED_TRACE(vx9::test::hostileName(h));
        ASSERT_TRUE(vx9::test::makeHostile(note, h));
        Ripristino ripristino(folder);
        ripristino.avvia();
        const QList<CopiaRecuperata> offered = ripristino.recuperabili();
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered.first().originale, QStringLiteral("Senza Nome"));
    }
}
