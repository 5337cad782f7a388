#include "ProgramFolders.h"

// Opening a document, whatever the way: one tab per file, every page its
// cover ticks shown, and the recovery copies offered only once nothing is
// loading.

#include "editor/PageRelazioni.h"
#include "editor/TFrameDico.h"
#include "shell/Program.h"
#include "shell/Ripristino.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFDocumentiRecuperati.h"
#include "shell/TFMainDico.h"
#include "shell/TFProgress.h"
#include "shell/TFloatingDichiarazione.h"
#include "support/EnvGuard.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;
using Button = Dialogs::Button;

namespace {

// Ticks the professional's declaration of correspondence and three reports.
const QString kNegozio = QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX");
const QString kSessioneFinita(32, u'a');

// The tabs holding `file`.
QList<TFrameDico *> framesOf(TFMainDico &window, const QString &file)
{
    QList<TFrameDico *> out;
    for (int i = 0; i < window.Dichiarazioni->count(); ++i)
        if (TFrameDico *f = TFMainDico::FindFrame(window.Dichiarazioni, i))
            if (f->NomeFile() == file)
                out << f;
    return out;
}

// The pages a frame shows for what its cover ticks, and those it should.
struct Pagine
{
    bool perito = false;
    bool ing = false;
    int relazioni = 0;
    bool operator==(const Pagine &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Pagine &p)
{
    return os << "{perito " << p.perito << ", ing " << p.ing << ", relazioni " << p.relazioni
              << "}";
}

Pagine shown(TFrameDico *f)
{
    return {f->rispondenzaPeritoVisible(), f->rispondenzaIngVisible(),
            int(f->PageRelazioni->AdvOfficePager3->count())};
}

Pagine ticked(TFrameDico *f)
{
    MemTable &cover = f->Dati->TFrontespizio;
    Pagine p;
    p.perito = cover.field(QStringLiteral("DichiarazioneDiRispondenzaPerito")).asBoolean();
    p.ing = cover.field(QStringLiteral("DichiarazioneDiRispondenzaIng")).asBoolean();
    for (int i = 0; i < kTipiRelazione; ++i)
        p.relazioni += cover.field(QString::fromLatin1(tipiRelazione()[i].campo)).asBoolean();
    return p;
}

bool aProgressWindowShows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFProgress *>(w) && w->isVisible())
            return true;
    return false;
}

class Apertura : public ProgramFolders
{
protected:
    // What a program killed while it had `document` open, with changes,
    // leaves behind: its copy and the note naming the document.
    void crashedWith(const QString &document)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString base = folder + u'/' + kSessioneFinita + QStringLiteral("-1");
        QFile::remove(base + QStringLiteral(".DCX"));
        ASSERT_TRUE(QFile::copy(kNegozio, base + QStringLiteral(".DCX")));
        QFile note(base + QStringLiteral(".txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write(document.toUtf8() + '\n');
    }

    // "Documenti recuperati" answered with "Ripristina"; says whether a
    // load was still going on below it.
    void restoreWhenOffered(TFMainDico &window, int &offered, bool &overALoad)
    {
        window.execRecuperati = [&offered, &overALoad](TFDocumentiRecuperati &d) {
            ++offered;
            overALoad = overALoad || aProgressWindowShows();
            d.btnRipristina->click();
            return d.result();
        };
    }
};

// Each way of opening a document, in the running program.
enum class Via { Apri, RigaDiComando, SecondoAvvio, Recenti, Ripristina };

class OgniApertura : public Apertura, public ::testing::WithParamInterface<Via>
{
};

TEST_P(OgniApertura, ShowsEveryPageTheCoverTicks)
{
    const Via via = GetParam();
    if (via == Via::Apri)
        dialogs.answerOpenFile(kNegozio);
    if (via == Via::Ripristina)
        crashedWith(kNegozio);
    const QStringList commandLine =
        via == Via::RigaDiComando ? QStringList{kNegozio} : QStringList{};
    Pagine expected, got;
    int tabs = 0;
    RunProgram(
        dialogs, userDir,
        [&](TFMainDico &window) {
            int offered = 0;
            bool overALoad = false;
            restoreWhenOffered(window, offered, overALoad);
            window.show();
            QApplication::processEvents();
            TFrameDico *first = TFMainDico::FindFrame(window.Dichiarazioni, 0);
            switch (via) {
            case Via::Apri:
                first->runCommand([first] { first->FileApriExecute(); });
                break;
            case Via::SecondoAvvio:
                QTimer::singleShot(0, &window, [&window] { window.apriDocumenti({kNegozio}); });
                break;
            case Via::Recenti:
                first->runCommand([first] { first->ApriRecente(kNegozio); });
                break;
            default:
                break;
            }
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            const QList<TFrameDico *> frames = framesOf(window, kNegozio);
            tabs = int(frames.size());
            if (!frames.isEmpty()) {
                expected = ticked(frames[0]);
                got = shown(frames[0]);
            }
            return 0;
        },
        commandLine);
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(expected.perito) << "the sample ticks the professional's page";
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(dialogs.allAnswered());
}

std::string nameOf(const ::testing::TestParamInfo<Via> &info)
{
    static const char *const names[] = {"Apri", "RigaDiComando", "SecondoAvvio", "Recenti",
                                        "Ripristina"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Vie, OgniApertura,
                         ::testing::Values(Via::Apri, Via::RigaDiComando, Via::SecondoAvvio,
                                           Via::Recenti, Via::Ripristina),
                         nameOf);

// A document opened by double-click after a crash left a copy of it: the
// copies are offered once its load is over, and restoring the copy of the
// open document asks which of the two to keep, in one tab.
struct DoppioCase
{
    const char *name;
    // Yes: the copy, No: the document as it is on the disk, Cancel: both
    // stay as they are, the copy for the next start.
    Button answer;
};

class DoppioClicDopoUnCrash : public Apertura, public ::testing::WithParamInterface<DoppioCase>
{
};

TEST_P(DoppioClicDopoUnCrash, OneTabForTheFileAndAQuestion)
{
    const DoppioCase &c = GetParam();
    crashedWith(kNegozio);
    dialogs.answerConfirm(c.answer);
    int offered = 0;
    bool overALoad = false;
    int tabs = -1;
    bool modified = false;
    Pagine expected, got;
    RunProgram(dialogs, userDir,
               [&](TFMainDico &window) {
                   restoreWhenOffered(window, offered, overALoad);
                   window.show();
                   for (int i = 0; i < 5; ++i)
                       QApplication::processEvents();
                   const QList<TFrameDico *> frames = framesOf(window, kNegozio);
                   tabs = int(frames.size());
                   if (!frames.isEmpty()) {
                       modified = frames[0]->Modificato();
                       expected = ticked(frames[0]);
                       got = shown(frames[0]);
                   }
                   return 0;
               },
               {kNegozio});
    EXPECT_EQ(offered, 1);
    EXPECT_FALSE(overALoad) << "\"Documenti recuperati\" must not open over a load";
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(modified, c.answer == Button::Yes) << "the copy is the unsaved work";
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(dialogs.allAnswered());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].text.contains(kNegozio))
        << dialogs.questions[0].text.toStdString();
    EXPECT_EQ(QFileInfo::exists(folder + u'/' + kSessioneFinita + QStringLiteral("-1.DCX")),
              c.answer == Button::Cancel)
        << "the copy is kept only when the question was cancelled";
}

INSTANTIATE_TEST_SUITE_P(Risposte, DoppioClicDopoUnCrash,
                         ::testing::Values(DoppioCase{"TieneLaCopia", Button::Yes},
                                           DoppioCase{"TieneIlDocumento", Button::No},
                                           DoppioCase{"Annullato", Button::Cancel}),
                         [](const auto &info) { return std::string(info.param.name); });

// A second start names a document while "Documenti recuperati" is open:
// opened once the copies are answered, so the restored copy of that same
// document is the one tab it has.
TEST_F(Apertura, ASecondStartWaitsForTheRecoveredDocuments)
{
    crashedWith(kNegozio);
    int tabsWhileOffered = -1;
    int tabs = -1;
    bool modified = false;
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.execRecuperati = [&](TFDocumentiRecuperati &d) {
            window.apriDocumenti({kNegozio}); // as the message bus would
            QApplication::processEvents();
            tabsWhileOffered = window.Dichiarazioni->count();
            d.btnRipristina->click();
            return d.result();
        };
        window.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QList<TFrameDico *> frames = framesOf(window, kNegozio);
        tabs = int(frames.size());
        modified = !frames.isEmpty() && frames[0]->Modificato();
        return 0;
    });
    EXPECT_EQ(tabsWhileOffered, 1) << "nothing opens under the question";
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(modified) << "the restored work, not the file on the disk";
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// A document in a floating window is open too: named again, its window
// comes forward and no second tab holds it.
TEST_F(Apertura, ADocumentInAFloatingWindowIsNotOpenedTwice)
{
    int holding = -1;
    bool raised = false;
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.show();
        QApplication::processEvents();
        window.apriDocumenti({kNegozio});
        TFloatingDichiarazione *floating = window.DichiarazioniTabUnDock(1, QPoint(40, 40));
        EXPECT_NE(floating, nullptr);
        window.apriDocumenti({kNegozio});
        holding = int(framesOf(window, kNegozio).size());
        for (TFloatingDichiarazione *w : window.floatingWindows())
            holding += TFMainDico::FindFrame(w->pager(), 0)->NomeFile() == kNegozio;
        raised = floating && floating->isVisible();
        return 0;
    });
    EXPECT_EQ(holding, 1);
    EXPECT_TRUE(raised);
}

} // namespace
