// Recovery copies: written while a document has unsaved work, gone once it
// is saved or closed, and offered back after a program was killed.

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
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.DCX")}, QDir::Files);
}

void typeCommittente(TFrameDico *frame, const QString &value)
{
    frame->DSFrontespizio.edit();
    frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).setString(value);
    frame->DSFrontespizio.post();
}

// The program's folders in the test's own.
class RipristinoTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString userDir = root.filePath(QStringLiteral("config/VX9"));
    QString folder = userDir + QStringLiteral("/Ripristino");
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard temporary{"TMPDIR", root.path()};
    ScriptedDialogs dialogs;

    // A copy of the program killed after typing `value` into a new document.
    void crashedProgram(const QString &value)
    {
        QProcess peer;
        peer.start(QStringLiteral(VX9_RIPRISTINO_PEER), {userDir, value});
        ASSERT_TRUE(peer.waitForStarted());
        ASSERT_TRUE(peer.waitForReadyRead(30000)) << peer.readAllStandardError().toStdString();
        ASSERT_EQ(peer.readLine(), QByteArray("pronto\n"));
        peer.kill(); // SIGKILL: nothing of the program runs any more
        ASSERT_TRUE(peer.waitForFinished());
    }
};

TEST_F(RipristinoTest, ACopyWhileModifiedGoneOnceSavedOrClosed)
{
    int offered = 0;
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.execRecuperati = [&](TFDocumentiRecuperati &) { return ++offered, 0; };
        window.show();
        QApplication::processEvents();
        Ripristino *r = window.ripristino();
        EXPECT_NE(r, nullptr);
        if (!r)
            return 1;
        TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
        const QString copy = r->fileDi(frame);

        // Not while the user works, nor for a clean document.
        r->setAttese(60000, 0);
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
        return 0;
    });
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(copiesIn(folder), QStringList()) << "an orderly end leaves no copy";
}

// At most one copy per interval, however much the user changes.
TEST_F(RipristinoTest, NoMoreThanOneCopyPerInterval)
{
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.show();
        QApplication::processEvents();
        Ripristino *r = window.ripristino();
        TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
        r->setAttese(0, 60000);
        typeCommittente(frame, QStringLiteral("uno"));
        r->controlla();
        r->attendiScritture();
        const QDateTime first = QFileInfo(r->fileDi(frame)).lastModified();
        EXPECT_TRUE(first.isValid());
        typeCommittente(frame, QStringLiteral("due"));
        r->controlla();
        r->attendiScritture();
        EXPECT_EQ(QFileInfo(r->fileDi(frame)).lastModified(), first);
        return 0;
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
        window.execRecuperati = [&](TFDocumentiRecuperati &d) {
            for (int i = 0; i < d.Elenco->topLevelItemCount(); ++i)
                shown << d.Elenco->topLevelItem(i)->text(0);
            d.btnRipristina->click();
            return d.result();
        };
        window.show();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(window.Dichiarazioni->count(), 2);
        if (TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 1)) {
            restored = frame->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString();
            modified = frame->Modificato();
            EXPECT_EQ(frame->NomeFile(), QStringLiteral("Senza Nome"));
            EXPECT_TRUE(QFileInfo::exists(window.ripristino()->fileDi(frame)))
                << "the restored document is kept by this program now";
        }
        EXPECT_EQ(copiesIn(folder).size(), 1) << "the old copy went";
        return 0;
    });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Senza Nome")});
    EXPECT_EQ(restored, QStringLiteral("Rossi impianti"));
    EXPECT_TRUE(modified);

    // Nothing is offered twice.
    int offered = 0;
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
    other.elimina({folder + QStringLiteral("/../../estraneo.DCX"), {}, {}});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/../../estraneo.DCX")));
}

TEST_F(RipristinoTest, EliminaAsksAndRemoves)
{
    crashedProgram(QStringLiteral("da buttare"));
    dialogs.answerConfirm(Dialogs::Button::Yes);
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.execRecuperati = [&](TFDocumentiRecuperati &d) {
            d.btnElimina->click();
            return d.result();
        };
        window.show();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(window.Dichiarazioni->count(), 1);
        return 0;
    });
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
