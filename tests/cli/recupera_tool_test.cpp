// vx9dico-tool recupera against vx9dico-tool companion: two real processes
// talking over the message bus, in private runtime and configuration folders.
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "memtable/BinFormat.h"
#include "platform/BusFrame.h"
#include "platform/CompanionLink.h"
#include "util/Dialogs.h"

#include "ToolFolder.h"
#include "support/CompanionData.h"
#include "support/EnvGuard.h"

#include <QFileInfo>
#include <memory>

using namespace vx9;
using vx9::test::companionCsv;
using vx9::test::EnvGuard;

namespace {

// The stand-in companion as a process of its own; stopped with SIGTERM.
class Companion
{
public:
    // start() does not wait for the companion to be ready. Callers wait with line() for the
    // announcement of its handle before sending a request.
    Companion(const QString &tool, const QStringList &args)
    {
        process_.start(tool, QStringList{QStringLiteral("companion")} + args);
    }
    // Stops the process even when a fatal check ends the test early.
    ~Companion() { stop(); }

    // The rest of the first line of its output that starts with prefix;
    // empty when the companion ended without printing it.
    QString line(const QString &prefix)
    {
        // Lines are consumed as they are read, including those that do not match, so calls must
        // follow the order of the output. With the prefix "VX9 in ascolto: handle", the line "VX9
        // in ascolto: handle 7" gives "7".
        for (;;) {
            while (process_.canReadLine()) {
                const QString l = QString::fromUtf8(process_.readLine()).trimmed();
                lines_ << l;
                if (l.startsWith(prefix))
                    return l.mid(prefix.size()).trimmed();
            }
            // The limit of 20 seconds applies to each wait for more output, not to the whole call.
            // Silence for that long gives an empty result, as does the end of the process.
            if (!process_.waitForReadyRead(20000))
                return {};
        }
    }
    QStringList lines() const { return lines_; }

    // May be called again: once the process has ended it only reports the exit code. A process
    // killed by the signal gives -1, so 0 means the companion caught SIGTERM and exited by itself.
    int stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            EXPECT_TRUE(process_.waitForFinished(20000));
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QByteArray errors() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    QStringList lines_;
};

class Recupera : public ToolFolder
{
protected:
    void SetUp() override
    {
        // Must come first, as it creates the program folder the tables below are saved into.
        ToolFolder::SetUp();
        // Reference data of the program folder: the kinds the list is
        // completed from, nothing else.
        MemTable empty;
        empty.open();
        SaveTableBin(empty, programDir + "/Norme.bin");
        SaveTableBin(empty, programDir + "/Relazioni.bin");
        MemTable generi;
        // Two rows share the kind CAVO, so a single CAVO line from the companion has two
        // descriptions to be completed with.
        vx9::test::setGeneri(generi,
                             {{"CAVO", "Cavo", "IMQ", "X", "CEI 20-22", ""},
                              {"CAVO", "Cavo resistente al fuoco", "X", "CE", "CEI 20-45", ""}});
        SaveTableBin(generi, programDir + "/Generi.bin");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The file is closed when f goes out of scope, so its bytes are written before the path is
    // handed to another process.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // A document whose declaration the installer has begun.
    QString document(const QString &name) const
    {
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, programDir);
        DocumentFile doc(dati, messages, progress);
        // The cover data the tests send has no Oggetto, so this value shows whether the fields
        // already filled in survive.
        dati.TFrontespizio.field(QStringLiteral("Oggetto")).setString(QStringLiteral("Villa"));
        dati.TDico.edit();
        // This one shows the opposite for the declaration, which is replaced.
        dati.TDico.field(QStringLiteral("DescrNorme")).setString(QStringLiteral("CEI 64-8"));
        dati.TDico.post();
        doc.Salva(path(name), true);
        return path(name);
    }

    // A saved document read back: text of a field of a table's first row.
    struct Loaded
    {
        // Members are initialised in the order they are declared. doc is built from dati, messages
        // and progress, and dati from reference, so doc has to stay last.
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati;
        DocumentFile doc{dati, messages, progress};
        Loaded(const QString &programDir, const QString &file) : dati(&reference, programDir)
        {
            EXPECT_TRUE(doc.Apri(file));
        }
        // Moves the table to the given row, counted from 0, and leaves it there, so a later direct
        // field() call reads that same row.
        QString s(MemTable &t, const char *field, int row = 0)
        {
            t.setRecNo(row);
            return t.field(QString::fromLatin1(field)).asString();
        }
    };

    // The folder has to agree with the value config gives XDG_CONFIG_HOME below.
    QString instanceFile() const { return companionInstanceFile(root.filePath("config/VX9")); }

    QTemporaryDir root;
    // A member only so that the folder is made after root exists and before runtime points to it.
    // All of this happens before SetUp(), so every process a test starts inherits the private
    // folders.
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard config{"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))};
};

TEST_F(Recupera, WrongArgumentsExitWithTheUsage)
{
    // For recupera: no document, no kind, a kind beyond 3, no output, two documents. For
    // companion: an unknown option, an option without its file, the same option twice.
    const QStringList cases[] = {
        {"recupera"},
        {"recupera", "a.dcx", "-o", "b.dcx"},
        {"recupera", "a.dcx", "--tipo", "4", "-o", "b.dcx"},
        {"recupera", "a.dcx", "--tipo", "1"},
        {"recupera", "a.dcx", "b.dcx", "--tipo", "1", "-o", "c.dcx"},
        {"companion", "--altro", "x.csv"},
        {"companion", "--materiali"},
        {"companion", "--materiali", "a.csv", "--materiali", "b.csv"},
    };
    for (const QStringList &args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Uso: vx9dico-tool")) << r.err.constData();
    }
}

TEST_F(Recupera, WithoutTheCompanionNothingIsWritten)
{
    // The document and the arguments are good, so the missing companion is the only reason left to
    // fail.
    const QString in = document("in.dcx");
    const ToolRun r = run({"recupera", in, "--tipo", "1", "-o", path("out.dcx")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("VX9 non è in esecuzione")) << r.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path("out.dcx")));
}

TEST_F(Recupera, EachKindComesFromTheCompanionIntoTheSavedDocument)
{
    const QString cover =
        writeFile("cover.csv", companionCsv({"Committente", "CAP"}, {{"Rossi", "20100"}}));
    // CAVO is among the kinds saved in SetUp() and BOH is not, so the list has one line that can
    // be completed and one that cannot.
    const QString list = writeFile(
        "list.csv", companionCsv({"Genere", "Marca"}, {{"CAVO", "Prysmian"}, {"BOH", "Acme"}}));
    const QString declaration = writeFile(
        "declaration.csv",
        companionCsv({"Committente", "Comune", "Indirizzo", "TipoImpianto", "DescrLavori"},
                     {{"Verdi", "Roma", "Via Po 3", "Civile", "Luci"}}));
    Companion vx9(tool,
                  {"--frontespizio", cover, "--materiali", list, "--dichiarazione", declaration});
    // The line is printed once the companion is listening, so waiting for it keeps the first
    // request from arriving too early.
    const QString handle = vx9.line("VX9 in ascolto: handle");
    ASSERT_FALSE(handle.isEmpty()) << vx9.errors().constData();

    const QString doc = document("doc.dcx");
    for (const char *kind : {"1", "2", "3"}) {
        // The document is both input and output, so each round adds to the result of the one
        // before and the last file holds all three.
        const ToolRun r = run({"recupera", doc, "--tipo", kind, "-o", doc});
        ASSERT_EQ(r.exitCode, 0) << kind << r.err.constData();
        // Drops the sender before the colon: for "richiesta tipo 1 da 7: risposta inviata", line()
        // returns "7: risposta inviata" and section() leaves "risposta inviata".
        EXPECT_EQ(
            vx9.line(QStringLiteral("richiesta tipo %1 da").arg(kind)).section(u':', 1).trimmed(),
            "risposta inviata");
    }

    Loaded loaded(programDir, doc);
    TDati &d = loaded.dati;
    EXPECT_EQ(loaded.s(d.TFrontespizio, "Committente"), "Rossi");
    EXPECT_EQ(loaded.s(d.TFrontespizio, "CAP"), "20100");
    // Not in the data received, so the cover kept what it had: received fields are merged into it.
    EXPECT_EQ(loaded.s(d.TFrontespizio, "Oggetto"), "Villa");
    // The single CAVO line became two articles, one for each matching row of Generi.bin, and BOH
    // became none.
    ASSERT_EQ(d.TArticoliNota.recordCount(), 2);
    EXPECT_EQ(loaded.s(d.TArticoliNota, "Descrizione", 0), "Cavo");
    EXPECT_EQ(loaded.s(d.TArticoliNota, "Marchio1", 0), "IMQ");
    EXPECT_EQ(loaded.s(d.TArticoliNota, "Descrizione", 1), "Cavo resistente al fuoco");
    EXPECT_EQ(loaded.s(d.TArticoliNota, "Marchio2", 1), "CE");
    // The kind without a match is noted here instead, with a trailing space that belongs to the
    // stored text.
    EXPECT_EQ(loaded.s(d.TMateriale, "SenzaNormativa"), "BOH ");
    // The received declaration takes the place of the one begun in document() and is not added
    // beside it.
    ASSERT_EQ(d.TDico.recordCount(), 1);
    EXPECT_EQ(loaded.s(d.TDico, "Committente"), "Verdi");
    // It was "CEI 64-8" before and the received data has no such column, so the old declaration is
    // gone as a whole.
    EXPECT_EQ(loaded.s(d.TDico, "DescrNorme"), "");
    // The text "Civile" received as TipoImpianto becomes the check box of that name.
    EXPECT_TRUE(d.TDico.field(QStringLiteral("Civile")).asBoolean());
}

TEST_F(Recupera, NoReplyInTimeOrAnUnreadableOneWritesNothing)
{
    const QString bad = writeFile("bad.csv", "non è un testo di scambio");
    // No cover file is given, so a request of kind 1 has nothing to be answered with, while the
    // other two are answered with unreadable text.
    Companion vx9(tool, {"--dichiarazione", bad, "--materiali", bad});
    ASSERT_FALSE(vx9.line("VX9 in ascolto: handle").isEmpty()) << vx9.errors().constData();
    const QString doc = document("doc.dcx");

    // Shortens the wait for a reply to 300 ms. It lasts until the end of the test, so the answers
    // to the later requests have to arrive within it too.
    EnvGuard shortWait("VX9_RECUPERA_ATTESA_MS", QStringLiteral("300"));
    const ToolRun late = run({"recupera", doc, "--tipo", "1", "-o", path("late.dcx")});
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_TRUE(late.err.contains("in tempo")) << late.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path("late.dcx")));
    // The companion did get the request, so the failure above comes from the missing reply and not
    // from a missing companion.
    EXPECT_TRUE(vx9.line("richiesta tipo 1 da").endsWith("nessun dato di questo tipo"));

    for (const char *kind : {"3", "2"}) {
        const ToolRun unreadable = run({"recupera", doc, "--tipo", kind, "-o", path("bad.dcx")});
        EXPECT_EQ(unreadable.exitCode, 1) << kind;
        EXPECT_TRUE(unreadable.err.contains("testo di scambio")) << unreadable.err.constData();
        EXPECT_FALSE(QFileInfo::exists(path("bad.dcx"))) << kind;
    }
}

TEST_F(Recupera, TheCompanionKeepsItsPlaceAndTidiesUpWhenStopped)
{
    Companion first(tool, {});
    const QString handle = first.line("VX9 in ascolto: handle");
    ASSERT_FALSE(handle.isEmpty()) << first.errors().constData();
    // The handle announced on the output is the same one other processes find in the configuration
    // folder.
    EXPECT_EQ(readCompanionHandle(root.filePath("config/VX9")), handle.toUInt());

    const ToolRun second = run({"companion"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("già in esecuzione")) << second.err.constData();
    // The refused second companion must not overwrite the handle of the first, or requests would
    // go to a process that has ended.
    EXPECT_EQ(readCompanionHandle(root.filePath("config/VX9")), handle.toUInt());

    // Stopping explicitly, before the destructor does, lets the test see the exit code and what is
    // left on disk.
    EXPECT_EQ(first.stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(instanceFile()));
    EXPECT_FALSE(QFileInfo::exists(busEndpointPath(handle.toUInt())));
}

} // namespace
