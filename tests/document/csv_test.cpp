/*
 * Moves document tables through their CSV text form and back, using the conversion calls of TDati.
 * ConvertCSVToDataSet takes the text, the target table and a flag: false fills the table's
 * existing fields by name, true builds the fields from the definitions in the text.
 * ConvertDatasetToCSV goes the other way. The tests also hold the conversion to all or nothing: a
 * text that raises Error leaves rows and fields as they were.
 */
#include "document/TDati.h"
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "util/Error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;

TEST(CsvTDati, IntoAnExistingTableByFieldNameWithItsOwnRules)
{
    QTemporaryDir dir; // no reference data: only the document tables matter here
    TDati dati(nullptr, dir.path());
    MemTable &articoli = dati.TArticoliNota;
    articoli.append();
    articoli.field("Descrizione").setString(QStringLiteral("vecchia riga"));
    articoli.post();
    // Cleared because the post above also sets the flag, so the check further down depends on the
    // conversion alone.
    dati.Modificato = false;

    // The text declares Marca with 40 characters and names three of the table's fields. The second
    // row leaves Marca empty.
    const QByteArray csv = "\"@@TABLEDEF START@@\"\r\n"
                           "\"Codice=String,10,\"\"Codice\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                           "\"Marca=String,40,\"\"Marca\"\",\"\"\"\",40,Data,\"\"\"\"\"\r\n"
                           "\"Genere=String,40,\"\"Genere\"\",\"\"\"\",40,Data,\"\"\"\"\"\r\n"
                           "\"@@TABLEDEF END@@\"\r\n"
                           "\"Codice\",\"Marca\",\"Genere\",\r\n"
                           "\"A1\",\"Marca molto lunga oltre i venticinque\",\"CAVO\",\r\n"
                           "\"A2\",,\"INTERRUTTORE\",\r\n";
    dati.ConvertCSVToDataSet(csv, articoli, false);
    EXPECT_EQ(articoli.fieldCount(), 14) << "the table keeps its own fields";
    ASSERT_EQ(articoli.recordCount(), 2);
    EXPECT_EQ(articoli.recNo(), 0);
    // The text's width of 40 does not widen the field: the value is cut to the table's own 25
    // characters.
    EXPECT_EQ(articoli.field("Marca").asString(), QStringLiteral("Marca molto lunga oltre i"));
    EXPECT_EQ(articoli.field("Genere").asString(), QStringLiteral("CAVO"));
    EXPECT_TRUE(articoli.field("Descrizione").isNull());
    EXPECT_TRUE(dati.Modificato) << "the table's post rules ran";

    // A text that cannot be read leaves the table as it was.
    const QByteArray bad = "\"@@TABLEDEF START@@\"\r\n\"X=Cursor,0\"\r\n";
    EXPECT_THROW(dati.ConvertCSVToDataSet(bad, articoli, false), Error);
    EXPECT_EQ(articoli.recordCount(), 2);
    EXPECT_EQ(articoli.fieldCount(), 14);
}

TEST(CsvTDati, ANumberTheTableCannotHoldRefusesTheWholeText)
{
    QTemporaryDir dir;
    TDati dati(nullptr, dir.path());
    MemTable &righe = dati.TRelazione;
    righe.append();
    righe.field("Testo").setString(QStringLiteral("riga del documento"));
    righe.post();

    // Two rows at the limits of a signed 32-bit integer come first, so a bad last row is met after
    // two good ones.
    auto text = [](const char *type, const char *lastTipo) {
        return QByteArray("\"@@TABLEDEF START@@\"\r\n"
                          "\"Tipo=") +
               type +
               ",0,\"\"Tipo\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
               "\"@@TABLEDEF END@@\"\r\n"
               "\"Tipo\",\r\n"
               "\"2147483647\",\r\n"
               "\"-2147483648\",\r\n"
               "\"" +
               lastTipo + "\",\r\n";
    };
    // The text's own Integer field refuses it while reading; a LargeInt one
    // holds it, and the document's Integer field refuses it before any row
    // of the document is touched.
    for (const char *type : {"Integer", "LargeInt"}) {
        // Taken anew in each round: the first starts from one row with text, the second from the
        // three rows the first round imported.
        righe.first();
        const int before = righe.recordCount();
        const QString firstText = righe.field("Testo").asString();
        // One above the maximum, one below the minimum, and 2 to the 32nd, which would turn into a
        // plausible 0 if cut to 32 bits.
        for (const char *tooLarge : {"2147483648", "-2147483649", "4294967296"}) {
            EXPECT_THROW(dati.ConvertCSVToDataSet(text(type, tooLarge), righe, false), Error)
                << type << " " << tooLarge;
            ASSERT_EQ(righe.recordCount(), before) << type << " " << tooLarge;
            righe.first();
            EXPECT_EQ(righe.field("Testo").asString(), firstText);
        }
        dati.ConvertCSVToDataSet(text(type, "0"), righe, false);
        ASSERT_EQ(righe.recordCount(), 3);
        EXPECT_EQ(righe.field("Tipo").asLargeInt(), 2147483647);
        righe.last();
        EXPECT_EQ(righe.field("Tipo").asLargeInt(), 0);
    }
}

TEST(CsvTDati, NewTableAndBackToText)
{
    QTemporaryDir dir;
    TDati dati(nullptr, dir.path());
    dati.Link.append();
    dati.Link.field("Link").setString(QStringLiteral("schema.pdf"));
    // The length is given because the bytes contain a zero, where a plain C string would end: 8
    // for the header, 2 for the line end, 2 binary.
    dati.Link.field("Contenuto").setBytes(QByteArray("%PDF-1.4\r\n\x00\xff", 12));
    dati.Link.post();
    const QByteArray csv = dati.ConvertDatasetToCSV(dati.Link);
    EXPECT_EQ(csv, WriteTableAsCsv(dati.Link));

    MemTable fresh;
    dati.ConvertCSVToDataSet(csv, fresh, true);
    ASSERT_EQ(fresh.fieldCount(), 5);
    EXPECT_EQ(fresh.fields()[0].type, FieldType::AutoInc);
    EXPECT_EQ(fresh.indexDefs().size(), 1);
    // This plain table has no numbering rule attached, so 100 must have come from the text.
    EXPECT_EQ(fresh.field("NumeroRiga").asLargeInt(), 100);
    EXPECT_EQ(fresh.field("Contenuto").asBytes(), QByteArray("%PDF-1.4\r\n\x00\xff", 12));
}
