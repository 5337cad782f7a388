// vx9dico-tool controlla: the samples are complete; a document with errors
// lists them, one per line or as JSON, and exits 3.

#include "ToolFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The installed program folder: the certificates' templates and the print
// layout are part of the check.
struct Controlla : ::testing::Test
{
    // Holds the documents the tests write; the tool itself runs from the built program folder, not
    // from a copy here.
    QTemporaryDir dir;

    // Hides nothing of the result: exit code, standard output and standard error come back apart,
    // since the tests check which of them carries what.
    ToolRun run(const QStringList &args) const
    {
        return runTool(QStringLiteral(VX9_PROGRAM_DIR "/vx9dico-tool"), args);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The shop's sample with one change per table: a wrong VAT number, a
    // sector too long for its box, a certificate without identification.
    QString brokenSample()
    {
        QFile source(QStringLiteral(VX9_SOURCE_DIR "/examples/sources/Negozio.json"));
        // EXPECT and not ASSERT in this function: ASSERT returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QJsonObject doc = QJsonDocument::fromJson(source.readAll()).object();
        // Qt's JSON values are copies, so the changed row has to be put back into the array and
        // the array into the document; without both steps the change is lost. Only the table's
        // first row is touched.
        auto change = [&doc](const char *table, const char *field, const QJsonValue &value) {
            QJsonArray rows = doc[QLatin1String(table)].toArray();
            QJsonObject row = rows[0].toObject();
            row[QLatin1String(field)] = value;
            rows[0] = row;
            doc[QLatin1String(table)] = rows;
        };
        // Files the sample takes from beside it, taken from there still.
        for (const QString &table : doc.keys()) {
            // The JSON is written to the temporary folder, where a name relative to the sample
            // would find nothing. The six characters of "@file:" are cut and the full folder put
            // in: "@file:a.jpg" becomes "@file:" followed by the sources folder and "a.jpg".
            QJsonArray rows = doc[table].toArray();
            for (QJsonValueRef row : rows) {
                QJsonObject o = row.toObject();
                for (const QString &key : o.keys())
                    if (o[key].toString().startsWith(QLatin1String("@file:")))
                        o[key] = QStringLiteral("@file:" VX9_SOURCE_DIR "/examples/sources/") +
                                 o[key].toString().mid(6);
                // `row` refers into the array while `o` is a copy, so this assignment is what
                // stores the new paths.
                row = o;
            }
            doc[table] = rows;
        }
        // The first ten digits call for a check digit of 6: the odd places add up to 19, the
        // doubled even places to 15, and 34 needs 6 to reach 40. The number ends in 7, so only the
        // check digit is wrong.
        change("TDico", "PartitaIVA", QStringLiteral("03456780167"));
        change("TDico", "Settore", QString(100, u'x'));
        change("TQuadri", "NumeroIdentificazione", QString());
        QFile json(path("rotto.json"));
        EXPECT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(doc).toJson());
        // Closed before the tool starts, so that the other process reads the whole text and not
        // what is still buffered.
        json.close();
        const ToolRun composed =
            run({QStringLiteral("compose"), json.fileName(), path("rotto.DCX")});
        EXPECT_EQ(composed.exitCode, 0) << composed.err.constData();
        return path("rotto.DCX");
    }
};

TEST_F(Controlla, TheSamplesAreComplete)
{
    for (const char *name : {"Appartamento", "Negozio", "Officina_FV"}) {
        const ToolRun r =
            run({QStringLiteral("controlla"),
                 QStringLiteral(VX9_SOURCE_DIR "/examples/%1.DCX").arg(QLatin1String(name))});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.out.constData();
        // Findings go to standard output and the count to standard error, so a complete document
        // leaves the first empty. The exact count also makes a mere warning fail the test.
        EXPECT_EQ(r.out, QByteArray()) << name;
        EXPECT_EQ(r.err, QByteArray("0 errori, 0 avvisi.\n")) << name;
    }
}

// A section lost on reading would pass for an empty one: the document is
// not checked, as one that cannot be read.
TEST_F(Controlla, ADocumentReadInPartIsNotChecked)
{
    QFile sample(QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray bytes = sample.readAll();
    // A field the cover's definitions do not have makes only its section fail.
    const qsizetype cover = bytes.indexOf("<Frontespizio>");
    const qsizetype row = bytes.indexOf("<row>", cover);
    // Both places must be found before the insertion, which would otherwise land anywhere in the
    // file.
    ASSERT_GT(cover, 0);
    ASSERT_GT(row, cover);
    // Five is the length of "<row>", so the unknown field becomes the first one inside the cover's
    // row and the XML stays well formed.
    bytes.insert(row + 5, "<field name=\"Sconosciuto\" value=\"x\"/>");
    QFile damaged(path("parziale.DCX"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    for (const QStringList &args :
         {QStringList{QStringLiteral("controlla"), damaged.fileName()},
          QStringList{QStringLiteral("controlla"), damaged.fileName(), QStringLiteral("--json")}}) {
        const ToolRun r = run(args);
        // Exit 1, not 3: 3 says that the check ran and found errors.
        EXPECT_EQ(r.exitCode, 1) << r.err.constData();
        EXPECT_TRUE(r.err.contains("Impossibile caricare il frontespizio del documento\n"))
            << r.err.constData();
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("Documento non controllato: %1 non è stato letto per intero.")
                .arg(damaged.fileName())
                .toUtf8()))
            << r.err.constData();
        // A count of zero here would read as a complete document.
        EXPECT_FALSE(r.err.contains("0 errori"));
        // With --json too, nothing is written rather than an empty list of findings.
        EXPECT_EQ(r.out, QByteArray());
    }
}

TEST_F(Controlla, ErrorsAreListedAndExitThree)
{
    const QString document = brokenSample();
    const ToolRun r = run({QStringLiteral("controlla"), document});
    EXPECT_EQ(r.exitCode, 3) << r.err.constData();
    // One finding per line, with four columns parted by tabs: severity, page, field and message.
    // The certificate's field also carries its number, counted from 1.
    EXPECT_EQ(
        QString::fromUtf8(r.out),
        QStringLiteral("errore\tDichiarazione di conformità\tpart. IVA n.\tLa partita IVA "
                       "\"03456780167\" non è valida: la cifra di controllo non corrisponde.\n"
                       "avviso\tDichiarazione di conformità\tOperante nel settore\tIl valore non "
                       "entra nel suo spazio nemmeno con il carattere più piccolo e sarà stampato "
                       "solo in parte: \"%1\".\n"
                       "errore\tCertificato conformità quadro\tNumero Identificazione (certificato "
                       "1)\tManca il numero di identificazione del quadro.\n")
            .arg(QString(100, u'x')));
    EXPECT_EQ(r.err, QByteArray("2 errori, 1 avviso.\n"));

    const ToolRun j = run({QStringLiteral("controlla"), QStringLiteral("--json"), document});
    // The output format does not change the exit code.
    EXPECT_EQ(j.exitCode, 3);
    const QJsonObject out = j.json();
    EXPECT_EQ(out[QStringLiteral("errori")].toInt(), 2);
    EXPECT_EQ(out[QStringLiteral("avvisi")].toInt(), 1);
    const QJsonArray rilievi = out[QStringLiteral("rilievi")].toArray();
    ASSERT_EQ(rilievi.size(), 3);
    const QJsonObject quadro = rilievi[2].toObject();
    EXPECT_EQ(quadro[QStringLiteral("gravita")].toString(), QStringLiteral("errore"));
    EXPECT_EQ(quadro[QStringLiteral("regola")].toString(), QStringLiteral("quadro.dati"));
    EXPECT_EQ(quadro[QStringLiteral("tabella")].toString(), QStringLiteral("TQuadri"));
    EXPECT_EQ(quadro[QStringLiteral("campo")].toString(), QStringLiteral("NumeroIdentificazione"));
    // The default of -1 tells a missing row from row 0, the first certificate, which the text
    // output calls "certificato 1".
    EXPECT_EQ(quadro[QStringLiteral("riga")].toInt(-1), 0);
    // The key must be there and hold null: a key left out would give an undefined value, for which
    // isNull() is false.
    EXPECT_TRUE(rilievi[0].toObject()[QStringLiteral("riga")].isNull());
    // Here the message names page and field itself, which the text output gives in columns of
    // their own.
    EXPECT_EQ(rilievi[0].toObject()[QStringLiteral("messaggio")].toString(),
              QStringLiteral("Pagina \"Dichiarazione di conformità\", campo \"part. IVA n.\": la "
                             "partita IVA \"03456780167\" non è valida: la cifra di controllo non "
                             "corrisponde."));
}

TEST_F(Controlla, WrongArgumentsAndUnreadableFiles)
{
    // Exit 2 is for wrong arguments, 1 for a document that cannot be read. The empty text in the
    // last case matches any output, so that case checks only the exit code and the empty standard
    // output.
    const struct
    {
        QStringList args;
        int exit;
        const char *err;
    } cases[] = {
        {{"controlla"}, 2, "controlla vuole il documento da controllare"},
        {{"controlla", "a.DCX", "b.DCX"}, 2, "controlla vuole un solo documento"},
        {{"controlla", "--xml", "a.DCX"}, 2, "opzione sconosciuta: --xml"},
        {{"controlla", "/nessuna/cartella/a.DCX"}, 1, ""},
    };
    for (const auto &c : cases) {
        const ToolRun r = run(c.args);
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        EXPECT_EQ(r.exitCode, c.exit) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
