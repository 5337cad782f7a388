// The sample documents shipped under examples/: each opens without a message,
// holds exactly what its readable description under examples/sources/ says
// (so a stale .DCX is caught), reads as a plausible declaration, and comes back
// unchanged from a load-and-save round trip.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ToolFolder.h"

namespace {

const char *const kTool = VX9_PROGRAM_DIR "/vx9dico-tool";

// This overload hides the shared two-argument runTool() from ordinary lookup. The call below still
// reaches it through argument-dependent lookup, since QString lives in the global namespace.
ToolRun runTool(const QStringList &args)
{
    return runTool(QString::fromUtf8(kTool), args);
}

// The same name given to sourcePath() yields the description this document must agree with.
QString examplePath(const QString &name)
{
    return QStringLiteral(VX9_SOURCE_DIR "/examples/%1.DCX").arg(name);
}

QString sourcePath(const QString &name)
{
    return QStringLiteral(VX9_SOURCE_DIR "/examples/sources/%1.json").arg(name);
}

// Bytes that are not a JSON object are recorded as a failure and come back as an empty object. The
// check is not fatal because ASSERT macros cannot be used in a function that returns a value.
QJsonObject readJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_TRUE(doc.isObject()) << error.errorString().toStdString();
    return doc.object();
}

// dump FILE, which must succeed without any message about the file.
QJsonObject dumpDocument(const QString &path)
{
    const ToolRun run = runTool({QStringLiteral("dump"), path});
    EXPECT_EQ(run.exitCode, 0) << path.toStdString() << ": " << run.err.toStdString();
    const QJsonObject dump = readJson(run.out);
    // Checked before the emptiness below, because toArray() turns a missing "messages" into an
    // empty array, which would pass.
    EXPECT_TRUE(dump.value(QStringLiteral("messages")).isArray());
    EXPECT_TRUE(dump.value(QStringLiteral("messages")).toArray().isEmpty())
        << QJsonDocument(dump.value(QStringLiteral("messages")).toArray()).toJson().toStdString();
    return dump;
}

// Each step gives an empty object or array when its key is missing, so an absent table looks like
// one without rows. Callers have to check the size, or values that cannot be empty.
QJsonArray rowsOf(const QJsonObject &dump, const char *table)
{
    return dump.value(QStringLiteral("tables"))
        .toObject()
        .value(QLatin1String(table))
        .toObject()
        .value(QStringLiteral("rows"))
        .toArray();
}

// A value of the description as the dump shows it: "@file:" blobs become the
// base64 of the file they name; numbers compare by value.
QJsonValue expectedValue(const QJsonValue &source, const QDir &base)
{
    // toString() gives an empty text for a value that is not a string. For a blob, mid(6) cuts
    // "@file:", so "@file:a.png" is read as a.png in the folder base.
    const QString text = source.toString();
    if (source.isString() && text.startsWith(QLatin1String("@file:"))) {
        QFile f(base.filePath(text.mid(6)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        return QString::fromLatin1(f.readAll().toBase64());
    }
    return source;
}

bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    // isDouble() holds for whole numbers too, so 5 and 5.0 are equal. Values of other types must
    // match in type as well: true is not 1.
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

// The cover's report check boxes and the chapter letter each one switches on.
const char *const kReportFlags[] = {
    "RelazioneTecnica",     "RelazioneDiRispondenza", "VerificheEProve",    "ScadenziarioVerifiche",
    "ManutenzioneImpianto", "RelazioneProgetto",      "SpecificheTecniche", "PianoOperativo"};

class ExampleDocument : public ::testing::TestWithParam<const char *>
{
protected:
    // The parameter is both the base name of the files and, through the name generator at the end,
    // the suffix of the test. GetParam() may be called only while a parameterised test runs.
    QString name() const { return QString::fromLatin1(GetParam()); }
};

// The description leads the comparison: each table it lists must have the same number of rows in
// the dump, in the same order, and each field it gives must have the same value. Fields the
// description leaves out are not compared.
TEST_P(ExampleDocument, OpensWithoutMessagesAndMatchesItsDescription)
{
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(kTool))) << "build vx9dico-tool first";
    const QJsonObject dump = dumpDocument(examplePath(name()));
    EXPECT_FALSE(dump.value(QStringLiteral("modificato")).toBool());

    QFile sourceFile(sourcePath(name()));
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    const QJsonObject source = readJson(sourceFile.readAll());
    // "@file:" names are relative to the description's own folder.
    const QDir base = QFileInfo(sourceFile.fileName()).dir();
    // With an empty description the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(source.isEmpty());

    for (auto table = source.begin(); table != source.end(); ++table) {
        const QJsonArray want = table.value().toArray();
        const QJsonArray have = rowsOf(dump, table.key().toLatin1().constData());
        // Fatal, so that have[i] below stays in range.
        ASSERT_EQ(have.size(), want.size()) << table.key().toStdString();
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QJsonObject wantRow = want[i].toObject();
            const QJsonObject haveRow = have[i].toObject();
            for (auto field = wantRow.begin(); field != wantRow.end(); ++field)
                EXPECT_TRUE(
                    sameValue(haveRow.value(field.key()), expectedValue(field.value(), base)))
                    << table.key().toStdString() << "[" << i << "]." << field.key().toStdString();
        }
    }
}

TEST_P(ExampleDocument, ReadsAsACompleteDeclaration)
{
    const QJsonObject dump = dumpDocument(examplePath(name()));

    // On a table without rows first() gives an undefined value and toObject() an empty object, so
    // the checks below fail instead of crashing.
    const QJsonObject cover = rowsOf(dump, "TFrontespizio").first().toObject();
    // Trimmed, so a field holding only spaces counts as empty. A value that is not text counts as
    // empty too.
    for (const char *field :
         {"Riferimento", "Committente", "Indirizzo", "Oggetto", "TipoDocumento"})
        EXPECT_FALSE(cover.value(QLatin1String(field)).toString().trimmed().isEmpty()) << field;
    EXPECT_TRUE(cover.value(QStringLiteral("DichiarazioneDiConformita")).toBool());
    EXPECT_FALSE(cover.value(QStringLiteral("Logo")).toString().isEmpty());
    // The cover keeps the joined text as well as its parts, and they have to agree: "20100" and
    // "Milano" give "20100 - Milano".
    EXPECT_EQ(cover.value(QStringLiteral("CAPComune")).toString(),
              cover.value(QStringLiteral("CAP")).toString() + QStringLiteral(" - ") +
                  cover.value(QStringLiteral("Citta")).toString());
    const QString allegati = cover.value(QStringLiteral("DocumentiAllegati")).toString();
    // The list opens with the declaration ticked above. Its lines end in CR LF, the last one
    // included.
    EXPECT_TRUE(allegati.startsWith(QStringLiteral("- Dichiarazione di conformità\r\n")));
    EXPECT_TRUE(allegati.endsWith(QStringLiteral("\r\n")));

    const QJsonObject dico = rowsOf(dump, "TDico").first().toObject();
    for (const char *field : {"Sottoscritto", "RagioneSociale", "PartitaIVA", "Impianto1",
                              "Committente", "Comune", "Responsabile", "Dichiarante", "Data"})
        EXPECT_FALSE(dico.value(QLatin1String(field)).toString().trimmed().isEmpty()) << field;
    // An Italian VAT number has eleven digits.
    EXPECT_EQ(dico.value(QStringLiteral("PartitaIVA")).toString().size(), 11);
    EXPECT_TRUE(
        dico.value(QStringLiteral("DescrNorme")).toString().contains(QStringLiteral("CEI 64-8")));

    // Exactly one use of the building, as the declaration page allows.
    int uses = 0;
    // A box missing from the dump counts as not ticked.
    for (const char *field : {"Industriale", "Civile", "Commercio", "AltriUsi"})
        uses += dico.value(QLatin1String(field)).toBool() ? 1 : 0;
    EXPECT_EQ(uses, 1);

    // A correspondence declaration is there exactly when the cover asks for one.
    const bool rispondenza =
        cover.value(QStringLiteral("DichiarazioneDiRispondenzaPerito")).toBool() ||
        cover.value(QStringLiteral("DichiarazioneDiRispondenzaIng")).toBool();
    // The table holds one row at most, even if both boxes were ticked.
    EXPECT_EQ(rowsOf(dump, "TRispondenza").size(), rispondenza ? 1 : 0);

    const QJsonArray articoli = rowsOf(dump, "TArticoliNota");
    // Bounds for a believable list of materials, both included.
    EXPECT_GE(articoli.size(), 10);
    EXPECT_LE(articoli.size(), 40);
    for (const QJsonValue &row : articoli) {
        EXPECT_FALSE(row[QStringLiteral("Genere")].toString().isEmpty());
        EXPECT_FALSE(row[QStringLiteral("Norme")].toString().isEmpty());
    }

    // Report lines only in the chapters the cover ticks, and every ticked one filled.
    QSet<QString> ticked;
    // The position in kReportFlags gives the letter: 0 is A for RelazioneTecnica, 7 is H for
    // PianoOperativo. Reordering that array would change the letters, and the 8 here is its
    // length.
    for (int i = 0; i < 8; ++i)
        if (cover.value(QLatin1String(kReportFlags[i])).toBool())
            ticked.insert(QString(QChar(u'A' + i)));
    QSet<QString> used;
    for (const QJsonValue &row : rowsOf(dump, "TRelazione")) {
        used.insert(row[QStringLiteral("Gruppo")].toString());
        // Line numbers go up in hundreds from an Id that starts at 0: Id 0 has 100, Id 4 has 500.
        EXPECT_EQ(row[QStringLiteral("NumeroRiga")].toInteger(),
                  (row[QStringLiteral("Id")].toInteger() + 1) * 100);
        EXPECT_FALSE(row[QStringLiteral("Testo")].toString().isEmpty());
    }
    // Comparing the sets covers both directions: a line in an unticked chapter fails, and so does
    // a ticked chapter without lines.
    EXPECT_EQ(used, ticked);

    const QJsonArray quadri = rowsOf(dump, "TQuadri");
    EXPECT_GE(quadri.size(), 1);
    for (const QJsonValue &row : quadri) {
        EXPECT_TRUE(row[QStringLiteral("DescrizioneQuadro")].toString().startsWith(
            QStringLiteral("CERTIFICATO DI CONFORMITA' QUADRO")));
        // The standards of a board are kept as RTF. In the C++ literal the backslash is doubled,
        // so the text begins with {\rtf1.
        EXPECT_TRUE(row[QStringLiteral("Norme")].toString().startsWith(QStringLiteral("{\\rtf1")));
    }

    const QJsonArray links = rowsOf(dump, "Link");
    EXPECT_GE(links.size(), 1);
    for (const QJsonValue &row : links) {
        EXPECT_TRUE(row[QStringLiteral("Link")].toString().endsWith(QStringLiteral(".PDF")));
        // The dump shows blobs as base64, so the attachment is decoded before its first and last
        // marks are looked for.
        const QByteArray pdf =
            QByteArray::fromBase64(row[QStringLiteral("Contenuto")].toString().toLatin1());
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // Trimmed because a line break may follow the end mark.
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        EXPECT_FALSE(row[QStringLiteral("Image")].toString().isEmpty());
    }
}

// Compares the dumps and not the bytes of the files, so the saved file may be laid out differently
// as long as its tables hold the same values.
TEST_P(ExampleDocument, ResavesToTheSameContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(name() + QStringLiteral(".DCX"));

    const ToolRun resave = runTool({QStringLiteral("resave"), examplePath(name()), copy});
    ASSERT_EQ(resave.exitCode, 0) << resave.err.toStdString();
    EXPECT_TRUE(resave.err.isEmpty()) << resave.err.toStdString();

    const QJsonObject original = dumpDocument(examplePath(name()));
    const QJsonObject resaved = dumpDocument(copy);
    const QJsonObject tables = original.value(QStringLiteral("tables")).toObject();
    // Without this, two dumps that both lacked their tables would compare equal below.
    ASSERT_EQ(tables.size(), 8);
    EXPECT_EQ(resaved.value(QStringLiteral("tables")).toObject(), tables);
}

// Named by their files, whose names are valid test names.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleDocument,
                         ::testing::Values("Appartamento", "Negozio", "Officina_FV"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
