/*
 * Runs the command line tool through the fixture's run() and checks exit codes, the two output
 * streams and the files each command leaves. Most tests first write a small document in process
 * with the program's own save, then pass it to a command and read the result back, usually as the
 * JSON that dump prints. The exit codes keep to one scheme: 0 for success, even when a section of
 * the document is damaged, 1 when a file cannot be read, written or composed, and 2 for a wrong
 * command line. Documents and the program folder with its settings file live in the fixture's
 * folders, so what one step leaves there is seen by the next.
 */
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "util/Dialogs.h"

#include "ToolFolder.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace vx9;
using vx9::test::Hostile;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does. A test that
// compares two files should therefore check that one of them is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds document writing to the folder fixture, which supplies dir, programDir and run().
struct Tool : ToolFolder
{
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A small document written by the program's own save.
    void writeDocument(const QString &file) const
    {
        // The reference data and the document report to separate collectors. Neither is examined
        // here, so a message raised while writing shows only through what the tests later read.
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, programDir);
        DocumentFile doc(dati, messages, progress);
        // A new TDati already holds one cover record, so it is edited and not appended. It is left
        // without a post, because Salva stores pending edits itself.
        dati.TFrontespizio.edit();
        // The length is given because the bytes contain a zero: taken as a C string they would end
        // after four bytes instead of six.
        dati.TFrontespizio.field(QStringLiteral("Logo")).setBytes(QByteArray("\x89PNG\0\1", 6));
        dati.TFrontespizio.field(QStringLiteral("Adatta")).setBoolean(true);
        // CAP and Citta also feed the computed field CAPComune, which the dump test expects as
        // "20100 - Milano" though nothing sets it.
        dati.TFrontespizio.field(QStringLiteral("CAP")).setString(QStringLiteral("20100"));
        dati.TFrontespizio.field(QStringLiteral("Citta")).setString(QStringLiteral("Milano"));
        dati.TFrontespizio.field(QStringLiteral("Riferimento"))
            .setString(QStringLiteral("A & \"B\" <c>"));
        dati.TDico.edit();
        dati.TDico.field(QStringLiteral("Data")).setDate(QDate(2024, 3, 7));
        dati.TDico.post();
        dati.TRelazione.append();
        dati.TRelazione.field(QStringLiteral("Gruppo")).setString(QStringLiteral("A"));
        // 9000000000 is above 4294967295, so the number comes back right only if it stays 64 bits
        // wide through the save, the load and the dump.
        dati.TRelazione.field(QStringLiteral("NumeroRiga")).setInteger(Q_INT64_C(9000000000));
        dati.TRelazione.field(QStringLiteral("Testo")).setString(QStringLiteral("riga\r\ndue"));
        dati.TRelazione.post();
        doc.Salva(file, true);
    }
};

// A missing table or an empty rows array yields an empty object and no crash, since QJsonValue
// returns undefined for an absent key or index. The comparison on the field then fails in the
// calling test.
QJsonObject firstRow(const QJsonObject &json, const char *table)
{
    return json[QStringLiteral("tables")][QLatin1String(table)][QStringLiteral("rows")][0]
        .toObject();
}

} // namespace

TEST_F(Tool, HelpPrintsTheUsage)
{
    const ToolRun r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    // Help that was asked for goes to standard output with exit code 0. The same text after a
    // wrong command goes to standard error with code 2.
    EXPECT_TRUE(r.out.startsWith("Uso: vx9dico-tool")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("dump FILE.DCX"));
    EXPECT_TRUE(r.out.contains("resave IN.DCX OUT.DCX"));
}

TEST_F(Tool, EveryCommandTellsItsOwnUse)
{
    // The synopsis is compared as a prefix of the output. The entry for companion has no line feed
    // at its end, so whatever follows its first option is left open. The resave entry shows that
    // --help also counts after an operand: the output name is missing, yet the run prints the help
    // and exits 0.
    const struct
    {
        QStringList args;
        const char *synopsis;
    } cases[] = {
        {{"print", "--help"},
         "Uso: vx9dico-tool print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...\n"},
        {{"dump", "-h"}, "Uso: vx9dico-tool dump FILE.DCX\n"},
        {{"resave", "a.dcx", "--help"}, "Uso: vx9dico-tool resave IN.DCX OUT.DCX\n"},
        {{"refdata", "--help"}, "Uso: vx9dico-tool refdata\n"},
        {{"csv", "--help"}, "Uso: vx9dico-tool csv FILE\n"},
        {{"compose", "--help"}, "Uso: vx9dico-tool compose SORGENTE.json OUT.DCX\n"},
        {{"recupera", "--help"}, "Uso: vx9dico-tool recupera FILE.DCX --tipo N -o OUT.DCX\n"},
        {{"companion", "--help"}, "Uso: vx9dico-tool companion [--frontespizio F.csv]"},
        {{"controlla", "--help"}, "Uso: vx9dico-tool controlla FILE.DCX [--json]\n"},
    };
    for (const auto &c : cases) {
        const ToolRun r = run(c.args);
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(c.synopsis)) << r.out.constData();
        EXPECT_TRUE(r.out.contains("Uscita: 0 riuscito"));
        EXPECT_TRUE(r.out.contains("3 il documento controllato ha errori"));
        EXPECT_FALSE(r.out.contains("Comandi:")) << "only its own use";
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    }
    // A name that is no command is still an error.
    EXPECT_EQ(run({QStringLiteral("stampa"), QStringLiteral("--help")}).exitCode, 2);
}

TEST_F(Tool, WrongCommandsExitWithTheUsage)
{
    // The cases are no argument at all, too few operands, too many, and a name that is no command.
    const QStringList cases[] = {{},
                                 {QStringLiteral("dump")},
                                 {QStringLiteral("dump"), QStringLiteral("a"), QStringLiteral("b")},
                                 {QStringLiteral("resave"), QStringLiteral("a")},
                                 {QStringLiteral("stampa")}};
    for (const QStringList &args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.err.contains("Uso: vx9dico-tool")) << qPrintable(args.join(' '));
        // Standard output stays empty on a usage error, so a caller that reads it as JSON never
        // receives the usage text.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(Tool, DumpPrintsTheDocumentAsJson)
{
    writeDocument(path("doc.DCX"));
    const ToolRun r = run({QStringLiteral("dump"), path("doc.DCX")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject json = r.json();
    EXPECT_EQ(json[QStringLiteral("file")].toString(), path("doc.DCX"));
    EXPECT_EQ(json[QStringLiteral("nomeFile")].toString(), path("doc.DCX"));
    // Comparing with QJsonValue(false) also fails when the key is missing, which toBool() would
    // hide by returning false.
    EXPECT_EQ(json[QStringLiteral("modificato")], QJsonValue(false));
    EXPECT_EQ(json[QStringLiteral("messages")].toArray(), QJsonArray());

    const QJsonObject tables = json[QStringLiteral("tables")].toObject();
    // QJsonObject keeps its keys sorted, so this list is alphabetical and not in the order of the
    // sections in the file.
    EXPECT_EQ(tables.keys(), (QStringList{"Link", "TArticoliNota", "TDico", "TFrontespizio",
                                          "TMateriale", "TQuadri", "TRelazione", "TRispondenza"}));
    // The fields are an array, so they keep the order of the table's definitions. The computed
    // CAPComune is listed with the others, as the last one.
    const QJsonArray fields =
        tables[QStringLiteral("TFrontespizio")][QStringLiteral("fields")].toArray();
    EXPECT_EQ(fields.first(),
              QJsonValue(QJsonObject{{"name", "Logo"}, {"type", "blob"}, {"size", 0}}));
    EXPECT_EQ(fields.last(),
              QJsonValue(QJsonObject{{"name", "CAPComune"}, {"type", "string"}, {"size", 110}}));

    const QJsonObject cover = firstRow(json, "TFrontespizio");
    // Blobs are dumped as base64: the six bytes 89 50 4E 47 00 01 become iVBORwAB.
    EXPECT_EQ(cover["Logo"].toString(),
              QString::fromLatin1(QByteArray("\x89PNG\0\1", 6).toBase64()));
    EXPECT_EQ(cover["Adatta"], QJsonValue(true));
    EXPECT_EQ(cover["Riferimento"].toString(), QStringLiteral("A & \"B\" <c>"));
    EXPECT_EQ(cover["CAPComune"].toString(), QStringLiteral("20100 - Milano"));
    // A field without a value must appear as an explicit null. isNull() is false for a key that is
    // absent, so leaving the field out would fail here.
    EXPECT_TRUE(cover["Oggetto"].isNull());
    EXPECT_EQ(firstRow(json, "TDico")["Data"].toString(), QStringLiteral("2024-03-07"));
    const QJsonObject line = firstRow(json, "TRelazione");
    // writeDocument never sets Id; the first line gets 0 by itself.
    EXPECT_EQ(line["Id"], QJsonValue(0));
    // JSON numbers are read as doubles, which hold integers exactly up to 2^53, so 9000000000 can
    // be compared for equality.
    EXPECT_EQ(line["NumeroRiga"].toDouble(), 9000000000.0);
    EXPECT_EQ(line["Testo"].toString(), QStringLiteral("riga\r\ndue"));
    EXPECT_TRUE(tables["Link"]["rows"].toArray().isEmpty());
}

TEST_F(Tool, DumpReportsDamagedSectionsAndStillSucceeds)
{
    writeDocument(path("doc.DCX"));
    QByteArray bytes = readFile(path("doc.DCX"));
    // Every section has its own fielddefs, so the search for the closing tag starts at the
    // Relazione element. From the start of the file it would find the cover's definitions and
    // damage the wrong section.
    const qsizetype relazione = bytes.indexOf("<Relazione>");
    bytes.insert(bytes.indexOf("</fielddefs>", relazione), "<fielddef name=\"X\" datatype=\"?\"/>");
    QFile f(path("bad.DCX"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    const ToolRun r = run({QStringLiteral("dump"), path("bad.DCX")});
    // One unreadable section does not make dump fail. A script learns of it from the messages
    // array and not from the exit code.
    EXPECT_EQ(r.exitCode, 0);
    const QJsonObject json = r.json();
    EXPECT_EQ(json["messages"].toArray(),
              QJsonArray{QStringLiteral("Impossibile caricare le relazioni del documento")});
    EXPECT_TRUE(json["tables"]["TRelazione"]["rows"].toArray().isEmpty());
    EXPECT_EQ(firstRow(json, "TDico")["Data"].toString(), QStringLiteral("2024-03-07"));
}

TEST_F(Tool, DumpOfAFileThatIsNoDocumentFails)
{
    QFile f(path("picture.DCX"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xd8\xff\xe0 not a document");
    f.close();

    const ToolRun r = run({QStringLiteral("dump"), path("picture.DCX")});
    // The run fails, but the JSON is still complete: the untitled name, the reason in messages and
    // all eight tables without rows.
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject json = r.json();
    EXPECT_EQ(json["nomeFile"].toString(), QStringLiteral("Senza Nome"));
    EXPECT_EQ(json["modificato"], QJsonValue(false));
    EXPECT_EQ(
        json["messages"].toArray(),
        QJsonArray{QStringLiteral("Formato documento non valido: %1 non è un documento VX9 Dico.")
                       .arg(path("picture.DCX"))});
    // The count is checked first because the loop below would check nothing on an empty object.
    EXPECT_EQ(json["tables"].toObject().size(), 8);
    for (const QJsonValue &t : json["tables"].toObject())
        EXPECT_TRUE(t["rows"].toArray().isEmpty());
}

TEST_F(Tool, ResaveWritesTheSameDocument)
{
    writeDocument(path("doc.DCX"));
    const ToolRun r = run({QStringLiteral("resave"), path("doc.DCX"), path("copy.DCX")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    // The datapacket header carries the time of writing, which differs between the two saves.
    // These attributes are cut from both texts before they are compared.
    const QRegularExpression when(QStringLiteral(
        R"( day="\d+" month="\d+" year="\d+" hour="\d+" min="\d+" sec="\d+" msec="\d+")"));
    QString before = QString::fromUtf8(readFile(path("doc.DCX"))),
            after = QString::fromUtf8(readFile(path("copy.DCX")));
    // A copy that was never written reads as empty, and this check says so before the long
    // comparison.
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.remove(when), before.remove(when));
}

// Whatever stands where the settings file should be, the declaration's
// rows are read and saved: the file is refused at once and named.
TEST_F(Tool, ResaveKeepsTheDeclarationWhateverTheSettingsFileIs)
{
    // The document must be written before the settings path is spoiled: posting the declaration
    // writes the settings file, and a folder in its place would refuse the post.
    writeDocument(path("doc.DCX"));
    const QString settings = programDir + QStringLiteral("/VX9Dico.ini");
    for (const Hostile h : vx9::test::kEveryHostile) {
        SCOPED_TRACE(vx9::test::hostileName(h));
        ASSERT_TRUE(vx9::test::makeHostile(settings, h, 50 * 1024 * 1024));
        // Without this, the copy made in the previous round could pass for the result of this one.
        QFile::remove(path("copy.DCX"));
        const ToolRun r = run({QStringLiteral("resave"), path("doc.DCX"), path("copy.DCX")});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // The warning gives the full path and the reason for this kind of obstacle, while the exit
        // code stays 0 because the document itself was saved.
        EXPECT_TRUE(r.err.contains(("Impossibile leggere il file " + settings).toUtf8() + ": " +
                                   vx9::test::hostileReason(h).toUtf8()))
            << r.err.constData();

        const ToolRun dump = run({QStringLiteral("dump"), path("copy.DCX")});
        EXPECT_EQ(firstRow(dump.json(), "TDico")["Data"].toString(), QStringLiteral("2024-03-07"));
        EXPECT_EQ(firstRow(dump.json(), "TFrontespizio")["Citta"].toString(),
                  QStringLiteral("Milano"));
    }
}

TEST_F(Tool, ResaveFailuresExitWithOne)
{
    writeDocument(path("doc.DCX"));
    // The folder "missing" does not exist, and saving does not create it.
    ToolRun r = run({QStringLiteral("resave"), path("doc.DCX"), path("missing/copy.DCX")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("Impossibile salvare il file ")) << r.err.constData();

    r = run({QStringLiteral("resave"), path("missing.DCX"), path("copy.DCX")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Impossibile aprire il file %1: non esiste.")
                                   .arg(path("missing.DCX"))
                                   .toUtf8()))
        << r.err.constData();
    // The input is refused before any output is made, so a failed resave leaves no empty or
    // partial copy.
    EXPECT_FALSE(QFile::exists(path("copy.DCX")));
}

// The commands that read a document name the file and the reason when it
// cannot be read, and exit 1.
TEST_F(Tool, CommandsOnWhatIsNoDocumentNameTheFileAndTheReason)
{
    // A folder may carry the extension of a document. manca.DCX, used below, is deliberately never
    // created.
    ASSERT_TRUE(QDir().mkpath(path("cartella.DCX")));
    QFile f(path("testo.DCX"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un documento");
    f.close();
    const struct
    {
        const char *name;
        const char *message;
    } files[] = {
        {"cartella.DCX", "Impossibile aprire il file %1: è una cartella."},
        {"manca.DCX", "Impossibile aprire il file %1: non esiste."},
        {"testo.DCX", "Formato documento non valido: %1 non è un documento VX9 Dico."},
    };
    for (const auto &file : files) {
        const QString doc = path(file.name);
        // The messages contain accented letters, so the literals are read as UTF-8 before the path
        // takes the place of %1.
        const QByteArray message = QString::fromUtf8(file.message).arg(doc).toUtf8();
        const QStringList commands[] = {
            {QStringLiteral("dump"), doc},
            {QStringLiteral("controlla"), doc},
            {QStringLiteral("print"), doc, QStringLiteral("-o"), path("out.pdf")},
            {QStringLiteral("resave"), doc, path("out.DCX")},
        };
        for (const QStringList &args : commands) {
            SCOPED_TRACE(qPrintable(args.join(u' ')));
            const ToolRun r = run(args);
            EXPECT_EQ(r.exitCode, 1);
            // dump puts the reason in its JSON, while the other three commands write it to
            // standard error.
            if (args.first() == QLatin1String("dump")) {
                EXPECT_EQ(r.json()["messages"].toArray(), QJsonArray{QString::fromUtf8(message)});
            } else {
                EXPECT_TRUE(r.err.contains(message)) << r.err.constData();
            }
        }
    }
    // After all twelve runs, neither print nor resave may have left an output file.
    EXPECT_FALSE(QFile::exists(path("out.pdf")));
    EXPECT_FALSE(QFile::exists(path("out.DCX")));
}

TEST_F(Tool, ComposedExtremeNumbersReopenAndOnesBeyondAreRefused)
{
    // The rules for panels read certificate templates from the program folder, so those needed by
    // the composed panels are copied there first.
    for (const char *name : {"Quadro_fino_32.rtf", "Quadro_cantiere_mobile.rtf"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + QLatin1String(name),
                                programDir + u'/' + QLatin1String(name)));
    // Each call rewrites the source and removes the earlier document, so a doc.DCX found
    // afterwards comes from that call. The open is checked with EXPECT because ASSERT contains a
    // plain return, which a lambda returning a ToolRun cannot have.
    auto compose = [&](qint64 tipoQuadro, qint64 tipoRiga) {
        QFile source(path("doc.json"));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(QStringLiteral("{\"TQuadri\": [{\"TipoQuadro\": %1}],"
                                    " \"TRelazione\": [{\"Gruppo\": \"A\", \"Tipo\": %2}]}")
                         .arg(tipoQuadro)
                         .arg(tipoRiga)
                         .toUtf8());
        // Closing flushes the text to disk before the tool reads it.
        source.close();
        QFile::remove(path("doc.DCX"));
        return run({QStringLiteral("compose"), path("doc.json"), path("doc.DCX")});
    };

    // These are the largest and the smallest signed 32-bit values, the last ones that must be
    // accepted.
    const ToolRun made = compose(2147483647, -2147483648LL);
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const ToolRun dumped = run({QStringLiteral("dump"), path("doc.DCX")});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err.constData();
    const QJsonObject json = dumped.json();
    EXPECT_EQ(json[QStringLiteral("messages")].toArray(), QJsonArray()) << dumped.out.constData();
    EXPECT_EQ(firstRow(json, "TQuadri")["TipoQuadro"].toDouble(), 2147483647.0);
    EXPECT_EQ(firstRow(json, "TRelazione")["Tipo"].toDouble(), -2147483648.0);

    // Each case puts one field out of range and leaves the other at 0, so the message must name
    // the right one. Cut to 32 bits, 4294967296 would become 0 and 2147483648 would become
    // -2147483648. Both look like ordinary values, so a silent cut would store a wrong number
    // without any error.
    for (const auto &[tipoQuadro, tipoRiga, field] :
         {std::tuple{Q_INT64_C(4294967296), Q_INT64_C(0), "TipoQuadro"},
          std::tuple{Q_INT64_C(0), Q_INT64_C(2147483648), "Tipo"}}) {
        const ToolRun refused = compose(tipoQuadro, tipoRiga);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QByteArray("nel campo ") + field))
            << refused.err.constData();
        EXPECT_FALSE(QFile::exists(path("doc.DCX")));
    }
}

// The tool reads documents for scripts; the company data a declaration
// brings must not replace the installer's own in the settings file.
TEST_F(Tool, CommandsThatReadADocumentLeaveTheSettingsAlone)
{
    const QString settings = programDir + QStringLiteral("/VX9Dico.ini");
    const QByteArray installer = "[Dico]\r\nDitta=Impianti Bianchi\r\nIscrizioneCCIAA=S\r\n"
                                 "[Logo]\r\nAdatta=N\r\n";
    {
        // The inner block closes the file, so its content is on disk before the first command
        // runs.
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(installer);
    }
    const QString example = QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX");
    const QList<QStringList> commands = {
        {"dump", example},
        {"resave", example, path("copia.DCX")},
        {"print", example, "-o", path("stampa.pdf")},
        {"controlla", example},
        {"recupera", example, "--tipo", "1", "-o", path("recuperato.DCX")},
    };
    for (const QStringList &command : commands) {
        // The settings are not written again between commands. Once a command changes them, the
        // later ones fail too, and the first failure names the culprit.
        const ToolRun r = run(command);
        // The outcome of the command is not the point here: controlla, for instance, may exit with
        // 3 for a document that has errors. Only -1 is refused.
        EXPECT_NE(r.exitCode, -1) << command.first().toStdString();
        EXPECT_EQ(readFile(settings), installer) << command.first().toStdString();
    }
}
