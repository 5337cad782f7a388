/*
 * Checks the two steps by which standards are chosen from the Norme table, and the text made from
 * them. selezionaGeneralita fills q1 with the kinds in column A that belong to a use in column B;
 * selezionaDescrizioni fills q2 with the descriptions for a use and a kind, together with columns
 * D to P; unisciNormeRiga then joins the standards of q2's current row. The source table is built
 * in memory, so no workbook is read. Throughout, the use is matched without regard to case and the
 * kind exactly.
 */
#include "document/SelezioneNorme.h"

#include <gtest/gtest.h>

using namespace vx9;

namespace {

// A reference table as the workbook import builds it: text columns named by
// letters, as many as the sheet uses.
class SelezioneNorme : public ::testing::Test
{
protected:
    // Sixteen columns run from A to P: kind, use, description and thirteen standards.
    void SetUp() override { define(norme, 16); }

    static void define(MemTable &table, int columns)
    {
        QVector<FieldDef> defs;
        // One letter per column, so 'A' + 15 gives P; the scheme holds for at most 26 columns.
        for (int c = 0; c < columns; ++c)
            defs << FieldDef(QString(QLatin1Char(char('A' + c))), FieldType::String, 255);
        table.setFields(defs);
        table.open();
    }

    // Values from column A on; the columns not given stay null.
    static void add(MemTable &table, const QStringList &values)
    {
        table.append();
        // Fields are addressed by position, so values must not be longer than the table has
        // columns.
        for (int c = 0; c < values.size(); ++c)
            table.field(c).setString(values[c]);
        table.post();
    }

    static QStringList column(MemTable &table, const QString &field)
    {
        QStringList out;
        for (table.first(); !table.eof(); table.next())
            out << table.field(field).asString();
        return out;
    }

    // The rows are chosen for their edge cases: Elettrico occurs twice under the use CIVILE, once
    // in small letters; the first row has a gap in E and blanks around the text in F; the Box row
    // has its only standard in G.
    void fill()
    {
        add(norme, {"Elettrico", "CIVILE", "Casa", "CEI 64-8", "", "  DM 37/08 "});
        add(norme, {"Elettrico", "INDUSTRIALE", "Capannone", "CEI 64-8"});
        add(norme, {kOdd, "CIVILE", "Cucina 'a' \"b\"", "UNI 7129\"; --"});
        add(norme, {"Elettrico", "civile", " Box ", "", "", "", "CEI 0-21"});
        add(norme, {"Antenne", "CIVILE", "TV"});
        add(norme, {"Elettrico", "COMMERCIO", "Negozio"});
    }

    // A kind that would change a query pasted together from values.
    const QString kOdd = QStringLiteral("Gas \"metano\"' OR '1'='1");

    MemTable norme{QStringLiteral("Norme")};
    MemTable q1{QStringLiteral("Q1")};
    MemTable q2{QStringLiteral("Q2")};
};

TEST_F(SelezioneNorme, StepOneListsTheKindsOfTheUseOnceInTableOrder)
{
    fill();
    selezionaGeneralita(norme, QStringLiteral("CIVILE"), q1);
    ASSERT_EQ(q1.fieldCount(), 1);
    EXPECT_EQ(q1.fields()[0].name, QStringLiteral("Descrizione"));
    // Four rows match the use, but the second Elettrico is dropped and the first keeps its place.
    EXPECT_EQ(column(q1, QStringLiteral("Descrizione")),
              (QStringList{"Elettrico", kOdd, "Antenne"}));

    // The same q1 is filled again: the new result replaces the old rows.
    selezionaGeneralita(norme, QStringLiteral("INDUSTRIALE"), q1);
    EXPECT_EQ(column(q1, QStringLiteral("Descrizione")), QStringList{"Elettrico"});
    EXPECT_EQ(q1.recNo(), 0);
}

TEST_F(SelezioneNorme, ValuesAreComparedNeverInterpreted)
{
    fill();
    // A percent sign is no wildcard, and "CIVILE " with a blank at the end does not match: only
    // case is ignored, blanks count. The result is still an open table, just without rows.
    for (const char *uso : {"ALTRI USI", "", "' OR '1'='1", "CIVILE' OR B<>'", "%", "CIVILE "}) {
        SCOPED_TRACE(uso);
        selezionaGeneralita(norme, QString::fromLatin1(uso), q1);
        EXPECT_TRUE(q1.isActive());
        EXPECT_TRUE(q1.isEmpty());
    }
    selezionaDescrizioni(norme, QStringLiteral("CIVILE"), kOdd, q2);
    EXPECT_EQ(column(q2, QStringLiteral("descrizione")), QStringList{"Cucina 'a' \"b\""});
    EXPECT_EQ(q2.field(QStringLiteral("D")).asString(), QStringLiteral("UNI 7129\"; --"));
}

TEST_F(SelezioneNorme, StepTwoListsTheRowsOfUseAndKindWithTheirStandards)
{
    fill();
    selezionaDescrizioni(norme, QStringLiteral("CIVILE"), QStringLiteral("Elettrico"), q2);
    QStringList names;
    for (const FieldDef &d : q2.fields())
        names << d.name;
    EXPECT_EQ(names, QStringList{"descrizione"} + colonneNorme());
    EXPECT_EQ(colonneNorme(),
              (QStringList{"D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"}));
    // The description untrimmed; the use matched without regard to case.
    EXPECT_EQ(column(q2, QStringLiteral("descrizione")), (QStringList{"Casa", " Box "}));
    // Listing the column left the cursor at the end; F belongs to the first row.
    q2.first();
    EXPECT_EQ(q2.field(QStringLiteral("F")).asString(), QStringLiteral("  DM 37/08 "));

    // The kind must be the one step 1 listed, letter for letter.
    for (const char *tipo : {"elettrico", "Elettrico ", ""}) {
        selezionaDescrizioni(norme, QStringLiteral("CIVILE"), QString::fromLatin1(tipo), q2);
        EXPECT_TRUE(q2.isEmpty()) << tipo;
    }
}

TEST_F(SelezioneNorme, ColumnsTheSheetLacksReadAsEmpty)
{
    // Only A to D exist here, yet q2 still offers the columns up to P, so callers need not know
    // how wide the sheet was.
    MemTable short4;
    define(short4, 4);
    add(short4, {"Elettrico", "CIVILE", "Casa", "CEI 64-8"});
    selezionaDescrizioni(short4, QStringLiteral("CIVILE"), QStringLiteral("Elettrico"), q2);
    ASSERT_EQ(q2.recordCount(), 1);
    EXPECT_EQ(q2.field(QStringLiteral("P")).asString(), QString());
    EXPECT_EQ(unisciNormeRiga(q2), QStringLiteral("CEI 64-8;"));

    // Reference data that could not be read at all: nothing to choose.
    MemTable closed;
    // This table was never given fields or opened. The selection must yield an empty list and not
    // fail.
    selezionaGeneralita(closed, QStringLiteral("CIVILE"), q1);
    EXPECT_TRUE(q1.isEmpty());
}

TEST_F(SelezioneNorme, JoiningTrimsSkipsEmptyAndEndsEachWithASemicolon)
{
    // A list of nothing but blanks gives an empty text, without a lone semicolon. Quotes and
    // semicolons inside a standard pass unchanged.
    struct Case
    {
        QStringList norme;
        QString joined;
    } cases[] = {
        {{"CEI 64-8", "DM 37/08", "", "CEI 0-21"}, "CEI 64-8;DM 37/08;CEI 0-21;"},
        {{"  L. 186/68 ", "\tCEI 64-8\r\n"}, "L. 186/68;CEI 64-8;"},
        {{"", "   ", QString()}, ""},
        {{}, ""},
        {{"UNI \"7129\"; 'x'"}, "UNI \"7129\"; 'x';"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unisciNorme(c.norme), c.joined) << c.norme.join(u'|').toStdString();
}

TEST_F(SelezioneNorme, TheJoinedRowTakesColumnsDToPInOrder)
{
    fill();
    selezionaDescrizioni(norme, QStringLiteral("CIVILE"), QStringLiteral("Elettrico"), q2);
    // q2 stands on its first row after the selection, so no call to first is needed. D and F are
    // joined, the empty E is skipped.
    EXPECT_EQ(unisciNormeRiga(q2), QStringLiteral("CEI 64-8;DM 37/08;"));
    q2.next();
    EXPECT_EQ(unisciNormeRiga(q2), QStringLiteral("CEI 0-21;"));

    QStringList tutte{"Tutte", "CIVILE", "x"};
    QString atteso;
    // Thirteen numbers after the three leading values fill D to P exactly. The expected text
    // "1;2;" up to "13;" shows a missing or misplaced column at once.
    for (int n = 1; n <= 13; ++n) {
        tutte << QString::number(n);
        atteso += QString::number(n) + u';';
    }
    add(norme, tutte);
    selezionaDescrizioni(norme, QStringLiteral("CIVILE"), QStringLiteral("Tutte"), q2);
    EXPECT_EQ(unisciNormeRiga(q2), atteso);

    // Without a row to read, the joined text is empty.
    selezionaDescrizioni(norme, QStringLiteral("CIVILE"), QStringLiteral("Nessuno"), q2);
    EXPECT_EQ(unisciNormeRiga(q2), QString());
}

TEST_F(SelezioneNorme, TrimmingTakesBlanksAndControlsOnly)
{
    EXPECT_EQ(tagliaSpazi(QStringLiteral(" \t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(tagliaSpazi(QStringLiteral("   ")), QString());
    // The no-break space stays, whereas QString::trimmed would remove it, so the two are not
    // interchangeable.
    EXPECT_EQ(tagliaSpazi(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
}

} // namespace
