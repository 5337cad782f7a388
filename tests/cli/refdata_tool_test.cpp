/*
 * Runs the command-line tool and checks the exit code, standard output and standard error of its
 * refdata and csv commands. SetUp fills a program folder with the test workbooks; each test then
 * calls run and parses the JSON that the tool printed. Files the tool writes into that folder stay
 * there between the runs of one test, so the order of the steps matters where a workbook is
 * removed in between.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ToolFolder.h"

namespace {

// The tool in a program folder of its own, with the test workbooks beside it.
struct RefdataTool : ToolFolder
{
    // The base set-up comes first, as the copies need its programDir.
    void SetUp() override
    {
        ToolFolder::SetUp();
        const QDir workbooks(QStringLiteral(VX9_FIXTURES "/xls/refdata"));
        for (const QFileInfo &f : workbooks.entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), programDir + u'/' + f.fileName()));
    }

    // Uses EXPECT because a fatal ASSERT compiles only in a function that returns void. The file
    // closes when f goes out of scope, so its bytes are written before a caller can hand the path
    // to the tool.
    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

} // namespace

TEST_F(RefdataTool, PrintsTheThreeTablesAsANewDocumentLoadsThem)
{
    const ToolRun first = run({QStringLiteral("refdata")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QJsonObject json = first.json();
    EXPECT_TRUE(json[QStringLiteral("messages")].toArray().isEmpty());
    const QJsonObject tables = json[QStringLiteral("tables")].toObject();
    EXPECT_EQ(tables[QStringLiteral("Norme")][QStringLiteral("rows")].toArray().size(), 2);
    EXPECT_EQ(tables[QStringLiteral("Generi")][QStringLiteral("rows")].toArray().size(), 2);
    const QJsonArray library =
        tables[QStringLiteral("Relazioni")][QStringLiteral("rows")].toArray();
    ASSERT_EQ(library.size(), 12);
    const QJsonObject row = library[0].toObject();
    EXPECT_EQ(row[QStringLiteral("CID")].toString(), QStringLiteral("40")) << "in CID order";
    EXPECT_EQ(row[QStringLiteral("Id")].toInt(), 10);
    EXPECT_TRUE(row[QStringLiteral("Oggetto")].isNull());
    const QJsonArray fields =
        tables[QStringLiteral("Relazioni")][QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[11].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Padre"));
    EXPECT_EQ(fields[11].toObject()[QStringLiteral("size")].toInt(), 1024);

    // The second time the binary files written by the first are read.
    EXPECT_TRUE(QFileInfo::exists(programDir + QStringLiteral("/Relazioni.bin")));
    // With this workbook gone, the second run cannot repeat the JSON by reading it again.
    // Comparing the whole document also covers the messages, which must stay empty although the
    // file is missing.
    ASSERT_TRUE(QFile::remove(programDir + QStringLiteral("/Manutenzione.xls")));
    const ToolRun second = run({QStringLiteral("refdata")});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.json(), json);
}

TEST_F(RefdataTool, ALoadingErrorIsInTheMessagesAndTheExitCode)
{
    ASSERT_TRUE(QFile::remove(programDir + QStringLiteral("/Generi.xls")));
    // One failed workbook does not cost the output: the tool exits with 1 but still prints the
    // JSON, where Relazioni keeps its 12 rows and Generi has none.
    const ToolRun r = run({QStringLiteral("refdata")});
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject json = r.json();
    ASSERT_EQ(json[QStringLiteral("messages")].toArray().size(), 1);
    EXPECT_TRUE(
        json[QStringLiteral("messages")][0].toString().contains(QStringLiteral("Generi.xls")));
    const QJsonObject tables = json[QStringLiteral("tables")].toObject();
    EXPECT_EQ(tables[QStringLiteral("Relazioni")][QStringLiteral("rows")].toArray().size(), 12);
    EXPECT_TRUE(tables[QStringLiteral("Generi")][QStringLiteral("rows")].toArray().isEmpty());
}

TEST_F(RefdataTool, CsvReadsAFreshTableOrFailsWithTheReaderMessage)
{
    const QString good =
        writeFile("good.csv", "\"@@FILE VERSION@@\",\"251\"\r\n"
                              "\"@@TABLEDEF START@@\"\r\n"
                              "\"A=String,10,\"\"A\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                              "\"D=Date,0,\"\"D\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                              "\"B=Blob,0,\"\"B\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                              "\"@@INDEXDEF START@@\"\r\n"
                              "\"@@INDEXDEF END@@\"\r\n"
                              "\"@@TABLEDEF END@@\"\r\n"
                              "\"A\",\"D\",\"B\",\r\n"
                              "\"x%%y\",\"05/03/2024\",\"!\\/\",\r\n"
                              ",,,\r\n");
    const ToolRun r = run({QStringLiteral("csv"), good});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = r.json();
    const QJsonArray rows = json[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2);
    // The doubled percent sign stands for one, 05/03/2024 is read day first, and the blob is
    // printed in base64, where Af8= is the two bytes 01 FF. The line of bare commas still counts
    // as a row, with null for A.
    EXPECT_EQ(rows[0][QStringLiteral("A")].toString(), QStringLiteral("x%y"));
    EXPECT_EQ(rows[0][QStringLiteral("D")].toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(rows[0][QStringLiteral("B")].toString(), QStringLiteral("Af8="));
    EXPECT_TRUE(rows[1][QStringLiteral("A")].isNull());
    EXPECT_EQ(json[QStringLiteral("fields")].toArray().size(), 3);

    const QString bad =
        writeFile("bad.csv", "\"@@TABLEDEF START@@\"\r\n\"X=Variant,0,\"\"X\"\",\"\"\"\",10\"\r\n");
    const ToolRun failed = run({QStringLiteral("csv"), bad});
    EXPECT_EQ(failed.exitCode, 1);
    // Unlike refdata, a failed csv run prints nothing on standard output. The message shows the
    // record with its outer quotes gone and its doubled inner quotes halved.
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_EQ(failed.err,
              "Tipo di campo sconosciuto (Variant) nel file CSV. (X=Variant,0,\"X\",\"\",10)\n");

    // Wrong use and a failed read have different codes: 2 without a file name, 1 for a name that
    // does not exist.
    EXPECT_EQ(run({QStringLiteral("csv")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("csv"), dir.filePath(QStringLiteral("manca.csv"))}).exitCode, 1);
}
