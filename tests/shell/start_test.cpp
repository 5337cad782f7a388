/*
 * Starts the program through RunProgram in a temporary folder, and runs the built vx9dico binary
 * as a child process where a real second copy or its terminal output matters. RunProgram hands the
 * main window to a callback whose return value comes back as the exit code, so a test looks at the
 * window from inside the callback and checks the rest afterwards. Messages collect in
 * ScriptedDialogs. Two copies meet through IstanzaDico.txt in the user folder: its Istanza value
 * names the lock and its Handle value says where the running copy is reached.
 */
#include "shell/Program.h"

#include "editor/TFrameDico.h"
#include "platform/NamedLock.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "support/EnvGuard.h"
#include "support/ScriptedDialogs.h"
#include "util/Cp1252.h"
#include "util/DocumentiRecenti.h"
#include "util/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// The program's start in folders of the test's own.
class Start : public ::testing::Test
{
protected:
    // Declared first because the members below build their paths from it; destroyed last, after
    // the guards have put the environment back.
    QTemporaryDir root;
    QString userDir = root.filePath(QStringLiteral("config/VX9"));
    // A member initialiser, so that the folder exists before the next member points
    // XDG_RUNTIME_DIR at it.
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard temporary{"TMPDIR", root.path()};
    ScriptedDialogs dialogs;

    // Opens the file anew at each call, so it sees what a start has just written there.
    QString instance(const char *key) const
    {
        return IniFile(userDir + QStringLiteral("/IstanzaDico.txt"))
            .readString(QStringLiteral("Dico"), QString::fromLatin1(key), {});
    }
    // Whether the single-instance lock is free for the next start.
    bool lockFree() const
    {
        // Tries to take the lock itself: exists comes back true when the name is already held. The
        // name is read from the file, so Istanza must have been written before.
        bool exists = false;
        auto lock = NamedLock::create(toCp1252(instance("Istanza")), exists);
        return !exists;
    }
};

TEST_F(Start, FirstCopyRunsItsWindowAndASecondOneEnds)
{
    quint32 handle = 0;
    int second = -1;
    // The second start runs inside the first one's callback, while the first window and its lock
    // are still alive. Had the second made a window, its callback would have given 5; the expected
    // 0 shows that it ended before that.
    const int code = RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        handle = window.handle();
        second = RunProgram(dialogs, userDir, [](TFMainDico &) { return 5; });
        return 7;
    });
    EXPECT_EQ(code, 7);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(second, 0) << "the second copy made a window";
    // The handle was not 0 during the run; a value left here would send the next start to a window
    // that is gone.
    EXPECT_EQ(instance("Handle"), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(lockFree());
}

// Sockets cannot be made anywhere: the error box, the exit code 1 and the
// lock free again, where the program used to end in an uncaught exception.
TEST_F(Start, NoPlaceForTheWindowsEndpointEndsInTheErrorBox)
{
    // A Unix socket path has room for about 107 characters on Linux. This folder name takes 100 by
    // itself, so with the root before it and a socket name after it the limit is passed, while it
    // is still valid as a folder name.
    const QString deep = root.filePath(QString(100, 'x'));
    ASSERT_TRUE(QDir().mkpath(deep));
    // These cover the fixture's guards until the test ends, then give its values back. Both
    // variables lead to the long folder, so neither offers a short path.
    EnvGuard deepRuntime("XDG_RUNTIME_DIR", deep);
    EnvGuard deepTemporary("TMPDIR", deep);
    bool ran = false;
    EXPECT_EQ(RunProgram(dialogs, userDir,
                         [&](TFMainDico &) {
                             ran = true;
                             return 0;
                         }),
              1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("è troppo lungo")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(lockFree());
}

// Every tab's document, by its file name.
QStringList documentsOf(TFMainDico &window)
{
    // The order is that of the tabs, so a test can check positions too. Call it while the window
    // exists; the names returned may outlive it.
    QStringList names;
    for (int i = 0; i < window.Dichiarazioni->count(); ++i)
        names << TFMainDico::FindFrame(window.Dichiarazioni, i)->NomeFile();
    return names;
}

// Messages about one file, among those of the missing reference data.
QStringList about(const QStringList &messages, const QString &file)
{
    // Keeps the messages that contain the text anywhere, case included, so a whole sentence works
    // as well as a path.
    return messages.filter(file);
}

const QString kNegozio = QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX");
const QString kOfficina = QStringLiteral(VX9_SOURCE_DIR "/examples/Officina_FV.DCX");

// Six arguments give three tabs: the untitled one, Negozio and Officina. The damaged file, the
// folder and the missing file give one message apiece, and the repeated Negozio adds neither a tab
// nor a newer place in the recent list, where Officina stays first.
TEST_F(Start, DocumentsOnTheCommandLineOpenInTabsOfTheirOwn)
{
    const QString rotto = root.filePath(QStringLiteral("rotto.DCX"));
    {
        // The inner scope closes the file, so its text is on disk before the start reads it.
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non un documento");
    }
    const QString cartella = root.filePath(QStringLiteral("cartella.DCX"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString manca = root.filePath(QStringLiteral("manca.DCX"));
    QStringList documents;
    const int code = RunProgram(dialogs, userDir,
                                [&](TFMainDico &window) {
                                    // The tabs are read after the window is shown and a round of
                                    // events has run, so that work queued until then is counted.
                                    window.show();
                                    QCoreApplication::processEvents();
                                    documents = documentsOf(window);
                                    return 0;
                                },
                                {kNegozio, rotto, kOfficina, cartella, manca, kNegozio});
    // Documents that fail to open do not change the exit code.
    EXPECT_EQ(code, 0);
    // The untitled document of every start, then each readable file once.
    EXPECT_EQ(documents, (QStringList{QStringLiteral("Senza Nome"), kNegozio, kOfficina}));
    EXPECT_EQ(dialogs.informations.count(
                  QStringLiteral("Formato documento non valido: %1 non è un documento VX9 Dico.")
                      .arg(rotto)),
              1)
        << dialogs.informations.join('\n').toStdString();
    // Each file that does not open is named, with the reason.
    EXPECT_EQ(dialogs.informations.count(
                  QStringLiteral("Impossibile aprire il file %1: è una cartella.").arg(cartella)),
              1);
    EXPECT_EQ(dialogs.errors.count(QStringLiteral("Il documento \"%1\" non esiste.").arg(manca)),
              1);
    // Remembered for the user, the last opened first.
    EXPECT_EQ(DocumentiRecenti(userDir + QStringLiteral("/RecentiDico.txt")).elenco(),
              (QStringList{kOfficina, kNegozio}));
}

TEST(DocumentiDaArgomenti, AbsolutePathsWithoutOptions)
{
    // Of the five arguments the program's name, the option and the empty string drop out. The
    // relative name is completed with the current folder, and /b/c.DCX stays although it follows
    // -platform: an option does not take the next argument with it.
    const QString here = QDir::currentPath();
    EXPECT_EQ(
        DocumentiDaArgomenti({QStringLiteral("vx9dico"), QStringLiteral("a.DCX"),
                              QStringLiteral("-platform"), QStringLiteral("/b/c.DCX"), QString()}),
        (QStringList{here + QStringLiteral("/a.DCX"), QStringLiteral("/b/c.DCX")}));
    EXPECT_EQ(DocumentiDaArgomenti({QStringLiteral("vx9dico")}), QStringList());
}

// The program itself started again with a document, from another folder:
// it hands the document over and ends; the running copy opens it.
TEST_F(Start, ASecondStartHandsItsDocumentsOver)
{
    struct Run
    {
        QStringList args;
        int exitCode = -1;
    };
    // Relative names, valid only from the child's working folder: the full paths expected below
    // show that they were resolved there and not in this process's folder.
    Run runs[] = {{{QStringLiteral("Negozio.DCX")}}, {{QStringLiteral("mancante.DCX")}}};
    QStringList documents;
    RunProgram(dialogs, userDir, [&](TFMainDico &window) {
        window.show();
        QCoreApplication::processEvents();
        for (Run &r : runs) {
            QProcess second;
            // Carries along the XDG_RUNTIME_DIR and TMPDIR set by the fixture, and XDG_CONFIG_HOME
            // is the parent of userDir, so the child finds this copy's instance file and endpoint.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            second.setProcessEnvironment(env);
            second.setWorkingDirectory(QStringLiteral(VX9_SOURCE_DIR "/examples"));
            second.start(QStringLiteral(VX9_PROGRAM_DIR "/vx9dico"), r.args);
            // This copy answers the second one's messages while it waits.
            QDeadlineTimer deadline(30000);
            // A blocking waitForFinished here would stop this copy from answering while the child
            // waits for it.
            while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (second.state() != QProcess::NotRunning)
                second.kill();
            second.waitForFinished();
            // A killed child counts as -1, which cannot pass for the expected 0.
            r.exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
            QCoreApplication::processEvents();
        }
        documents = documentsOf(window);
        return 0;
    });
    EXPECT_EQ(runs[0].exitCode, 0);
    EXPECT_EQ(runs[1].exitCode, 0) << "the running copy took it, and told why it cannot open it";
    EXPECT_EQ(documents, (QStringList{QStringLiteral("Senza Nome"), kNegozio}));
    EXPECT_EQ(about(dialogs.errors, QStringLiteral("Il documento \"" VX9_SOURCE_DIR
                                                   "/examples/mancante.DCX\" non esiste."))
                  .size(),
              1)
        << dialogs.errors.join('\n').toStdString();
}

// Nobody answers at the running copy's handle: the documents are not lost
// silently.
TEST_F(Start, DocumentsNobodyTakesAreSaidSo)
{
    bool exists = false;
    // No start has made the user folder yet, and the instance file is written by hand.
    QDir().mkpath(userDir);
    {
        IniFile ini(userDir + QStringLiteral("/IstanzaDico.txt"));
        ini.writeString(QStringLiteral("Dico"), QStringLiteral("Istanza"),
                        QStringLiteral("11111111-2222-3333-4444-555555555555"));
        ini.writeString(QStringLiteral("Dico"), QStringLiteral("Handle"), QStringLiteral("12345"));
    }
    // The test plays the running copy: it holds the lock through the start below, but nothing
    // listens at handle 12345.
    auto held = NamedLock::create(toCp1252(instance("Istanza")), exists);
    ASSERT_FALSE(exists);
    // The callback can be empty because this start ends without a window; 1 sets it apart from the
    // 0 of a successful handover.
    EXPECT_EQ(RunProgram(dialogs, userDir, {}, {kNegozio}), 1);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("non ha risposto")));
}

} // namespace

namespace {

// The use and the version are answered on the terminal, with no display
// and without starting anything.
TEST(RigaDiComando, HelpAndVersionNeedNoDisplay)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The text in out is the beginning of the expected output, so the version number may change
    // freely. The third case has the option after a document.
    const struct
    {
        QStringList args;
        const char *out;
    } cases[] = {
        {{QStringLiteral("--help")}, "Uso: vx9dico [OPZIONE] [DOCUMENTO.DCX]...\n"},
        {{QStringLiteral("-h")}, "Uso: vx9dico [OPZIONE] [DOCUMENTO.DCX]...\n"},
        {{QStringLiteral("Negozio.DCX"), QStringLiteral("--help")}, "Uso: vx9dico"},
        {{QStringLiteral("--version")}, "VX9 Dico "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(u' ')));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since an offscreen setting inherited from the test run would
        // hide a need for a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VX9_PROGRAM_DIR "/vx9dico"), c.args);
        ASSERT_TRUE(p.waitForStarted());
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "still running";
            // The output of a killed process proves nothing, so the remaining checks are skipped
            // and the next case runs.
            continue;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith(c.out)) << out.constData();
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
        EXPECT_TRUE(QDir(home.path()).isEmpty()) << "nothing made for the user";
    }
    const char *const version[] = {"vx9dico", "--version"};
    const std::optional<QByteArray> told = RispostaSenzaFinestra(2, version);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->startsWith("VX9 Dico ") && told->endsWith('\n')) << told->constData();
    // After "--" the word --help is a document's name, so there is no terminal answer and the
    // normal start follows.
    const char *const start[] = {"vx9dico", "Negozio.DCX", "--", "--help"};
    EXPECT_EQ(RispostaSenzaFinestra(4, start), std::nullopt);
}

} // namespace
