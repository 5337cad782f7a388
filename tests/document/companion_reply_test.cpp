/*
 * Exercises how replies from a companion program, sent as exchange text with a numeric kind, are
 * written into a document's tables: kind 1 fills the cover, kind 2 the materials list, kind 3 the
 * declaration. A fixture builds a fresh document with a small set of material kinds; the tests
 * hand text to applyCompanionReply and read the tables back. The call has three outcomes: true
 * when applied, false for a kind it does not handle, and a thrown Error when the text cannot be
 * used. For the last two, snapshots of the stored records taken before and after must be equal.
 */
#include "document/CompanionReply.h"
#include "document/TDati.h"
#include "support/ErrorOf.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include "support/CompanionData.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;
using vx9::test::companionCsv;
using vx9::test::errorOf;
using vx9::test::setGeneri;

namespace {

// Stored records read without moving the cursor, which would post an edit.
QList<QVariantList> stored(MemTable &t)
{
    // Rows come in table order and values in field order, so two snapshots are equal just when the
    // number, order and contents of the records agree. An edit not yet posted is checked apart,
    // through the table's state and current fields.
    QList<QVariantList> rows;
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        QVariantList row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row << t.recordAt(pos).value(i);
        rows << row;
    }
    return rows;
}

// Column order of the materials replies below: the rows passed to companionCsv give their values
// in this order. Modello and Colonna are sent but not read back by articoli().
const QStringList kArticoli = {"Genere", "Marca", "Modello", "Marchio1", "Marchio2", "Colonna"};

// A document over an empty program folder, with a few material kinds: one
// plain, one with three rows, one whose name holds quotes.
class CompanionReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dati = std::make_unique<TDati>(&dialogs, dir.path());
        // The values fill columns A to F: name, description, first mark, second mark, norms,
        // Altri. An X in a mark column keeps the mark received and another text replaces it: the
        // Secondo row turns the received M1 and M2 into K2 and M2.
        setGeneri(dati->Generi, {{"CAVO", "Cavo unipolare", "IMQ", "CE", "CEI 20-22", "RoHS"},
                                 {"TRE", "Primo", "X", "", "N1", "A1"},
                                 {"TRE", "Secondo", "K2", "X", "N2", "A2"},
                                 {"TRE", "Terzo", "", "K3b", "N3", "A3"},
                                 {"PRESA \"10A\"", "Presa", "X", "X", "N4", ""}});
        // Cleared after the kinds are filled, so a true value found later stems from what the test
        // itself does.
        dati->Modificato = false;
    }

    QString s(MemTable &t, const char *field)
    {
        return t.field(QString::fromLatin1(field)).asString();
    }

    // The materials list as rows of the fields the completion touches.
    QList<QStringList> articoli()
    {
        // Walks the table with its cursor and leaves it past the last row. Call it when the list
        // has no edit pending, since moving the cursor would post it.
        QList<QStringList> rows;
        MemTable &t = dati->TArticoliNota;
        for (t.first(); !t.eof(); t.next())
            rows << QStringList{s(t, "Genere"),   s(t, "Marca"),    s(t, "Descrizione"),
                                s(t, "Marchio1"), s(t, "Marchio2"), s(t, "Norme"),
                                s(t, "Altri")};
        return rows;
    }

    // Every document table's records, to show a reply left them alone.
    QList<QList<QVariantList>> document()
    {
        QList<QList<QVariantList>> all;
        for (const TDati::Section &section : dati->documentSections())
            all << stored(*section.table);
        return all;
    }

    // Posts a declaration whose values differ from what the replies bring and from what a new
    // record holds: an old client, a norm text, the Civile flag and a date in 2020. A field that a
    // reply fails to reset therefore shows.
    void typeDeclaration()
    {
        MemTable &dico = dati->TDico;
        dico.edit();
        dico.field(QStringLiteral("Committente")).setString(QStringLiteral("Vecchio"));
        dico.field(QStringLiteral("DescrNorme")).setString(QStringLiteral("CEI 64-8"));
        dico.field(QStringLiteral("Civile")).setBoolean(true);
        dico.field(QStringLiteral("Data")).setDate(QDate(2020, 1, 2));
        dico.post();
    }

    QTemporaryDir dir;
    CollectingDialogs dialogs;
    // Declared last because it is given a pointer to dialogs and the path of dir: members are
    // destroyed in reverse order, so the document goes while both still exist.
    std::unique_ptr<TDati> dati;
};

// The first data row is the one applied, so the client is "Rossi & figli" and not "secondo".
// Column names match without regard to case, an unknown column is skipped, and Oggetto, which has
// no column in the reply, keeps its posted text.
TEST_F(CompanionReply, CoverColumnsOverwriteTheirFieldsAndTheRecordStaysInEditing)
{
    MemTable &cover = dati->TFrontespizio;
    cover.field(QStringLiteral("Oggetto")).setString(QStringLiteral("tenuto"));
    cover.post();
    ASSERT_TRUE(applyCompanionReply(
        *dati, 1,
        companionCsv({"committente", "CAP", "Sconosciuta", "Adatta"},
                     {{"Rossi & figli", "20100", "x", "True"}, {"secondo", "", "", ""}}) +
            '\0'));
    EXPECT_EQ(s(cover, "Committente"), "Rossi & figli");
    EXPECT_EQ(s(cover, "CAP"), "20100");
    EXPECT_TRUE(cover.field(QStringLiteral("Adatta")).asBoolean());
    EXPECT_EQ(s(cover, "Oggetto"), "tenuto");
    // The reply reopens the record posted above and leaves the post to the caller, as the next
    // test does.
    EXPECT_EQ(cover.state(), MemTable::State::Edit);
}

// The stand-in companion's sample cover gives the cover its town, as the
// companion program does: the postal code and town follow from them.
TEST_F(CompanionReply, TheSampleCoverGivesTheTown)
{
    QFile sample(QStringLiteral(VX9_SOURCE_DIR "/examples/companion/frontespizio.csv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    ASSERT_TRUE(applyCompanionReply(*dati, 1, sample.readAll() + '\0'));
    MemTable &cover = dati->TFrontespizio;
    EXPECT_EQ(s(cover, "Comune"), "Treviglio");
    EXPECT_EQ(s(cover, "CAP"), "24047");
    EXPECT_EQ(s(cover, "Citta"), "Treviglio (BG)");
    // The combined field is read after the post; it joins the postal code 24047 and the town
    // "Treviglio (BG)" with a dash.
    cover.post();
    EXPECT_EQ(s(cover, "CAPComune"), "24047 - Treviglio (BG)");
}

TEST_F(CompanionReply, MaterialsAreCompletedFromTheKinds)
{
    // Old text that the reply must replace, not extend: the value expected below begins with
    // IGNOTO.
    dati->TMateriale.field(QStringLiteral("SenzaNormativa")).setString(QStringLiteral("vecchio "));
    // Of eight rows, row 1 falls for lack of a brand, rows 2, 4 and 7 for an unknown kind, and row
    // 8 repeats row 5, which leaves rows 3, 5 and 6. TRE has three rows among the kinds, so row 3
    // yields two further copies and the list ends with five. Names holding quotes are compared as
    // plain text: PRESA "10A" finds its kind, while the name containing OR matches none.
    const QByteArray csv =
        companionCsv(kArticoli, {
                                    {"CAVO", "", "senza marca", "", "", ""}, // dropped, kind known
                                    {"IGNOTO", "Acme", "", "", "", ""},      // unknown kind
                                    {"TRE", "Bticino", "T1", "M1", "M2", "scartata"}, // three kinds
                                    {"IGNOTO", "Beta", "", "", "", ""},       // unknown again
                                    {"CAVO", "Prysmian", "FG16", "", "", ""}, // twice the same
                                    {"PRESA \"10A\"", "Vimar", "", "Mio", "Suo", ""},
                                    {"\" OR \"1\"=\"1", "Gamma", "", "", "", ""},
                                    {"CAVO", "Prysmian", "FG16", "", "", ""},
                                });
    ASSERT_TRUE(applyCompanionReply(*dati, 2, csv));

    const QList<QStringList> expected = {
        {"TRE", "Bticino", "Primo", "M1", "", "N1", "A1"},
        {"CAVO", "Prysmian", "Cavo unipolare", "IMQ", "CE", "CEI 20-22", "RoHS"},
        {"PRESA \"10A\"", "Vimar", "Presa", "Mio", "Suo", "N4", ""},
        // The copies of a kind with several rows follow every received row.
        {"TRE", "Bticino", "Secondo", "K2", "M2", "N2", "A2"},
        {"TRE", "Bticino", "Terzo", "", "K3b", "N3", "A3"}, // empty C empties the mark
    };
    EXPECT_EQ(articoli(), expected);
    // Unknown kinds are noted in the order received, repeats included, with a space after each.
    // CAVO from row 1 is absent because its kind is known and what it lacks is the brand.
    EXPECT_EQ(s(dati->TMateriale, "SenzaNormativa"), "IGNOTO IGNOTO \" OR \"1\"=\"1 ");
    EXPECT_FALSE(dati->TMateriale.isEditing());
    EXPECT_TRUE(dati->Modificato);
    // The call must not leave either of these two tables open.
    EXPECT_FALSE(dati->TArticoliNotaTmp.isActive());
    EXPECT_FALSE(dati->TArticoliNotaApp.isActive());

    // The rows left out are named, by their place in the list received.
    const QStringList scartate{
        QStringLiteral("riga 1 (CAVO): senza marca"),
        QStringLiteral("riga 2 (IGNOTO, Acme): genere \"IGNOTO\" sconosciuto"),
        QStringLiteral("riga 4 (IGNOTO, Beta): genere \"IGNOTO\" sconosciuto"),
        QStringLiteral("riga 7 (\" OR \"1\"=\"1, Gamma): genere \"\" OR \"1\"=\"1\" sconosciuto"),
    };
    EXPECT_EQ(dati->RigheMaterialiScartate, scartate);
    // The text for the user starts from the number of rows left out, four here, and then lists
    // them.
    const QString box = righeScartateTesto(scartate);
    EXPECT_TRUE(box.startsWith(QStringLiteral("Dell'elenco dei materiali ricevuto da VX9 4 righe "
                                              "non sono state riprese:\n- riga 1 (CAVO)")))
        << box.toStdString();

    // A list with every row kept leaves nothing to tell.
    ASSERT_TRUE(applyCompanionReply(
        *dati, 2, companionCsv(kArticoli, {{"CAVO", "Prysmian", "FG16", "", "", ""}})));
    // The list describes the latest materials reply, so the four entries of the previous one are
    // gone.
    EXPECT_TRUE(dati->RigheMaterialiScartate.isEmpty());
}

// Two complete texts are joined by a zero byte. Reading past it would run into the second header
// and the Due row, so a single Uno row shows where reading stops.
TEST_F(CompanionReply, TheTextEndsAtTheFirstZeroByte)
{
    const QByteArray first = companionCsv(kArticoli, {{"CAVO", "Uno", "", "", "", ""}});
    const QByteArray second = companionCsv(kArticoli, {{"CAVO", "Due", "", "", "", ""}});
    ASSERT_TRUE(applyCompanionReply(*dati, 2, first + '\0' + second + '\0'));
    ASSERT_EQ(articoli().size(), 1);
    EXPECT_EQ(articoli()[0][1], "Uno");
}

// One value of the reply's TipoImpianto column with the flag field that must come out true; name
// becomes part of the test's name.
struct UseCase
{
    const char *name;
    const char *tipoImpianto;
    const char *flag;
};

class DeclarationUse : public CompanionReply, public ::testing::WithParamInterface<UseCase>
{
};

TEST_P(DeclarationUse, ReplacesTheRecordAndSetsExactlyOneUseFlag)
{
    // The old declaration has Civile set, so for the other uses that flag must be cleared as well
    // as the new one set.
    typeDeclaration();
    ASSERT_TRUE(applyCompanionReply(
        *dati, 3,
        companionCsv(
            {"Committente", "Comune", "Indirizzo", "TipoImpianto", "DescrLavori"},
            {{"Rossi", "Milano", "Via Roma 1", GetParam().tipoImpianto, "Impianto elettrico"}})));
    MemTable &dico = dati->TDico;
    // A single record means the reply took the place of the old declaration and was not added
    // beside it.
    ASSERT_EQ(dico.recordCount(), 1);
    EXPECT_FALSE(dico.isEditing());
    EXPECT_EQ(s(dico, "Committente"), "Rossi");
    EXPECT_EQ(s(dico, "Comune"), "Milano");
    EXPECT_EQ(s(dico, "Indirizzo"), "Via Roma 1");
    // Column and field names differ here: DescrLavori is stored in Impianto1.
    EXPECT_EQ(s(dico, "Impianto1"), "Impianto elettrico");
    // What the reply does not carry is what a new record gets.
    EXPECT_EQ(s(dico, "DescrNorme"), "");
    EXPECT_EQ(dico.field(QStringLiteral("Data")).asDate(), QDate::currentDate());
    // Comparing each flag with the expected name also requires the other three to be false.
    for (const char *flag : {"Civile", "Industriale", "Commercio", "AltriUsi"})
        EXPECT_EQ(dico.field(QString::fromLatin1(flag)).asBoolean(),
                  qstrcmp(flag, GetParam().flag) == 0)
            << flag;
}

// Uses are matched with regard to case: Civile sets its own flag, while civile falls to AltriUsi.
INSTANTIATE_TEST_SUITE_P(Uses, DeclarationUse,
                         ::testing::Values(UseCase{"Civile", "Civile", "Civile"},
                                           UseCase{"Industriale", "Industriale", "Industriale"},
                                           UseCase{"Commercio", "Commercio", "Commercio"},
                                           UseCase{"OtherCaseIsAnotherUse", "civile", "AltriUsi"},
                                           UseCase{"NoUseIsAnotherUse", "", "AltriUsi"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A kind that is not handled is reported by the return value, without an exception. The number is
// compared whole: 0x8001 ends in the bits of kind 1 and still does not touch the cover.
TEST_F(CompanionReply, OtherKindsAreIgnored)
{
    typeDeclaration();
    const auto before = document();
    const QByteArray csv = companionCsv({"Committente"}, {{"Rossi"}});
    for (quint32 kind : {0u, 4u, 0x8001u})
        EXPECT_FALSE(applyCompanionReply(*dati, kind, csv));
    EXPECT_EQ(document(), before);
}

// Replies that cannot be applied leave the whole document as it was and say
// why in Italian.
TEST_F(CompanionReply, AReplyThatCannotBeAppliedLeavesTheDocumentUnchanged)
{
    // Declaration and materials get contents first and the cover is put into editing, so that a
    // partial change or a lost edit would show.
    typeDeclaration();
    applyCompanionReply(*dati, 2, companionCsv(kArticoli, {{"CAVO", "Prysmian", "", "", "", ""}}));
    dati->TFrontespizio.edit();
    // No columns at all, and a field type the reader refuses.
    const QByteArray empty = QByteArray(1, '\0') + "dopo lo zero";
    const QByteArray unreadable =
        "\"@@TABLEDEF START@@\"\r\n\"A=Cursor,0,\"\"A\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n";
    const QByteArray fourColumns =
        companionCsv({"Committente", "Comune", "Indirizzo", "DescrLavori"}, {{"a", "b", "c", "d"}});
    // The first column is good and the second is not, so writing values one by one would leave
    // Rossi on the cover before the failure.
    const QByteArray badBoolean = companionCsv({"Committente", "Adatta"}, {{"Rossi", "forse"}});
    // A header followed by 100001 rows, one more than the limit of 100000 named in the message.
    QByteArray tooLong = companionCsv(kArticoli, {});
    for (int i = 0; i < 100001; ++i)
        tooLong += "\"CAVO\",\"Prysmian\"\r\n";
    const struct
    {
        quint32 kind;
        QByteArray data;
        const char *message;
    } cases[] = {
        {1, unreadable, ""},
        {2, unreadable, ""},
        {3, unreadable, ""},
        {3, fourColumns, "non hanno la colonna \"TipoImpianto\""},
        {1, badBoolean, "forse"},
        // Not exchange text at all: no header of field definitions.
        {2, "hello world", "non sono un testo di scambio"},
        {2, QByteArray("\x8f\x13\xe2\x7f\r\n\x01\x02,\x03\r\n\xff\xfe", 14),
         "non sono un testo di scambio"},
        {1, empty, ""},
        {2, tooLong, "più delle 100000"},
    };
    for (const auto &c : cases) {
        // Taken anew for each case, so a difference points to the reply that caused it.
        const auto before = document();
        const MemTable::State coverState = dati->TFrontespizio.state();
        const QString committente = s(dati->TFrontespizio, "Committente");
        const QString message = errorOf([&] { applyCompanionReply(*dati, c.kind, c.data); },
                                        "kind " + std::to_string(c.kind) + " applied");
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        EXPECT_EQ(document(), before) << "kind " << c.kind;
        // The snapshot covers stored records; the edit open on the cover is checked through its
        // state and a current field.
        EXPECT_EQ(dati->TFrontespizio.state(), coverState);
        EXPECT_EQ(s(dati->TFrontespizio, "Committente"), committente);
    }
}

TEST_F(CompanionReply, KindsWithoutTheirColumnsLeaveTheMaterialsListInPlace)
{
    applyCompanionReply(*dati, 2, companionCsv(kArticoli, {{"CAVO", "Prysmian", "", "", "", ""}}));
    dati->TMateriale.edit();
    dati->TMateriale.field(QStringLiteral("SenzaNormativa")).setString(QStringLiteral("X "));
    dati->TMateriale.post();
    const auto before = document();
    // Five columns, A to E: without F a branded row cannot be completed, and the list and
    // SenzaNormativa must come out as they were.
    setGeneri(dati->Generi, {{"CAVO", "Cavo", "", "", ""}}, {"A", "B", "C", "D", "E"});
    const QByteArray reply = companionCsv(kArticoli, {{"CAVO", "Altro", "", "", "", ""}});
    const QString message =
        errorOf([&] { applyCompanionReply(*dati, 2, reply); }, "applied without column F");
    EXPECT_TRUE(message.contains(QStringLiteral("colonna \"F\""))) << message.toStdString();
    EXPECT_EQ(document(), before);

    // Rows without brand need no kinds at all.
    applyCompanionReply(*dati, 2, companionCsv(kArticoli, {{"CAVO", "", "", "", "", ""}}));
    // A row without brand is dropped with no need of the kinds, so the missing column raises no
    // error and the earlier Prysmian row gives way to an empty list.
    EXPECT_TRUE(articoli().isEmpty());
}

TEST_F(CompanionReply, AFailingPostPutsThePreviousDeclarationBack)
{
    typeDeclaration();
    // An edit is left open over the posted values, so the record and the unposted Impianto2 text
    // both have to come back.
    dati->TDico.edit();
    dati->TDico.field(QStringLiteral("Impianto2")).setString(QStringLiteral("in corso"));
    const auto before = document();
    // The hook makes the post of the new record fail, and it is still set while the old one is put
    // back.
    dati->TDico.beforePost = [](MemTable &) { throw Error(QStringLiteral("rifiutato")); };
    EXPECT_THROW(applyCompanionReply(*dati, 3,
                                     companionCsv({"Committente", "Comune", "Indirizzo",
                                                   "TipoImpianto", "DescrLavori"},
                                                  {{"Rossi", "", "", "", ""}})),
                 Error);
    EXPECT_EQ(document(), before);
    EXPECT_EQ(dati->TDico.state(), MemTable::State::Edit);
    EXPECT_EQ(s(dati->TDico, "Impianto2"), "in corso");
}

} // namespace
