/*
 * Checks the data module's tables: their layout, the values they compute, and the settings
 * remembered between documents. Starting a record in an empty declaration table fills in defaults
 * from VX9Dico.ini, and posting it writes the company data back, so several tests post, read the
 * file as text, then start another record or another TDati over the same folder. For the
 * correspondence table, the variant has to be chosen before the record is started, through
 * mostraRispondenza or the cover. The fixture gives its tests a temporary folder and a dialog
 * collector, so messages to the user can be counted.
 */
#include "document/Schema.h"
#include "document/TDati.h"
#include "support/ErrorOf.h"
#include "support/HostileFiles.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using test::errorOf;

namespace {

// A data module over an empty program folder of its own.
struct DatiFixture : ::testing::Test
{
    QTemporaryDir dir;
    CollectingDialogs dialogs;
    // Declared last so that it is destroyed first: the module is handed a pointer to dialogs and
    // the path of dir, and both outlive it this way.
    std::unique_ptr<TDati> dati;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dati = std::make_unique<TDati>(&dialogs, dir.path());
        dati->mostraRispondenza({}); // as the window does: neither page shown
    }

    // Gives an empty string when the file cannot be opened, so a check that some text is absent
    // also passes when no settings file was written.
    QString ini() const
    {
        QFile f(dir.filePath("VX9Dico.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Replaces the whole file. The text is on disk once f goes out of scope, so a TDati used
    // afterwards can read it. A failed ASSERT_TRUE leaves this helper, not the calling test.
    void writeIni(const QByteArray &text)
    {
        QFile f(dir.filePath("VX9Dico.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

QStringList fieldNames(const MemTable &t)
{
    QStringList out;
    for (const FieldDef &d : t.fields())
        out << d.name;
    return out;
}

} // namespace

TEST_F(DatiFixture, NewDocumentHoldsPendingCoverAndMaterialsOnly)
{
    // The cover and the materials start as a pending insert, so a test may set their fields
    // without calling edit() first. Pending is not the same as changed: neither the tables nor the
    // document count as modified yet.
    EXPECT_EQ(dati->TFrontespizio.state(), MemTable::State::Insert);
    EXPECT_EQ(dati->TMateriale.state(), MemTable::State::Insert);
    EXPECT_FALSE(dati->TFrontespizio.isModified());
    for (MemTable *t : {&dati->TDico, &dati->TRispondenza, &dati->TArticoliNota, &dati->TRelazione,
                        &dati->TQuadri, &dati->Link}) {
        EXPECT_EQ(t->state(), MemTable::State::Browse) << qPrintable(t->name());
        EXPECT_EQ(t->recordCount(), 0) << qPrintable(t->name());
    }
    EXPECT_FALSE(dati->Modificato);
}

TEST_F(DatiFixture, TablesHaveTheirFieldsInOrder)
{
    struct Expect
    {
        MemTable *table;
        int count;
        const char *first, *last;
    } cases[] = {
        {&dati->TFrontespizio, 36, "Logo", "CAPComune"},
        {&dati->TDico, 60, "Sottoscritto", "Attestazione"},
        {&dati->TRispondenza, 60, "Sottoscritto", "Attestazione"},
        {&dati->TMateriale, 9, "Semplificata", "Informazioni"},
        {&dati->TArticoliNota, 14, "Descrizione", "Altri"},
        {&dati->TArticoliNotaTmp, 14, "Descrizione", "Altri"},
        {&dati->TRelazione, 5, "Id", "Testo"},
        {&dati->TQuadri, 16, "Id", "Data"},
        {&dati->Link, 5, "Id", "Image"},
        {&dati->PrintDico, 62, "Id", "Attestazione"},
        {&dati->PrintRispondenza, 62, "Id", "Attestazione"},
        {&dati->DettaglioRelazioni, 5, "Gruppo", "Testo"},
        {&dati->Relazioni, 12, "Id", "Padre"},
    };
    for (const Expect &e : cases) {
        const QStringList names = fieldNames(*e.table);
        // This must be an ASSERT: first() and last() below need a list that is not empty.
        ASSERT_EQ(names.size(), e.count) << qPrintable(e.table->name());
        EXPECT_EQ(names.first(), e.first) << qPrintable(e.table->name());
        EXPECT_EQ(names.last(), e.last) << qPrintable(e.table->name());
    }
    // The index is used unchecked, so the name passed in must be a field of that table.
    auto sizeOf = [](MemTable &t, const char *f) { return t.fields()[t.fieldIndex(f)].size; };
    EXPECT_EQ(sizeOf(dati->TDico, "Committente"), 100);
    // The same field is wider in the correspondence table than in the declaration, and the print
    // table has to keep the wider size.
    EXPECT_EQ(sizeOf(dati->TRispondenza, "Committente"), 130);
    EXPECT_EQ(sizeOf(dati->PrintRispondenza, "Committente"), 130);
    EXPECT_EQ(dati->PrintDico.fieldIndex("CopiaPer"), 58) << "CopiaPer follows Data";
    EXPECT_EQ(dati->TFrontespizio.fields().last().kind, FieldKind::Calculated);
}

// A printed copy is its key, then its declaration's fields in their order
// with the receiver right after the date: whatever field the declaration
// gains, the print table follows it.
TEST_F(DatiFixture, PrintTablesAreTheirDeclarationWithKeyAndReceiver)
{
    struct Pair
    {
        MemTable *print, *declaration;
    } cases[] = {{&dati->PrintDico, &dati->TDico}, {&dati->PrintRispondenza, &dati->TRispondenza}};
    for (const Pair &c : cases) {
        SCOPED_TRACE(qPrintable(c.print->name()));
        const QVector<FieldDef> printed = c.print->fields();
        const QVector<FieldDef> declared = c.declaration->fields();
        // Two more than the declaration: the key in front and the receiver after the date, so 60
        // fields become 62. The loop below indexes printed by position and relies on this size.
        ASSERT_EQ(printed.size(), declared.size() + 2);
        EXPECT_EQ(printed.first().name, schema::kChiaveStampa);
        EXPECT_EQ(printed.first().type, FieldType::AutoInc);
        // Position 0 is the key, checked above, so the walk starts at 1. It moves once per
        // declared field and once more after the date: 1 + 60 + 1 = 62.
        int p = 1;
        for (const FieldDef &d : declared) {
            EXPECT_EQ(printed[p].name, d.name) << p;
            EXPECT_EQ(printed[p].type, d.type) << qPrintable(d.name);
            EXPECT_EQ(printed[p].size, d.size) << qPrintable(d.name);
            ++p;
            if (d.name == schema::kCopiaPerDopo) {
                EXPECT_EQ(printed[p].name, schema::kCampoCopiaPer);
                EXPECT_EQ(printed[p].type, FieldType::String);
                EXPECT_EQ(printed[p].size, schema::kDimensioneCopiaPer);
                ++p;
            }
        }
        // If no declared field had the name in kCopiaPerDopo, the extra step would not be taken
        // and p would stop one short of the size.
        EXPECT_EQ(p, printed.size()) << "the receiver follows the date";
    }
    // The layout as the reports and the files of today know it.
    EXPECT_EQ(schema::kCopiaPerDopo, QLatin1String("Data"));
    // The key is at 0, which puts Data at 57 and the receiver at 58. The slice below starts one
    // field before Data to show both neighbours.
    EXPECT_EQ(dati->PrintDico.fieldIndex(schema::kCampoCopiaPer), 58);
    EXPECT_EQ(fieldNames(dati->PrintDico).mid(56, 4),
              QStringList({"Allegato2", "Data", "CopiaPer", "Responsabile"}));
}

TEST_F(DatiFixture, NewDeclarationWithoutSettingsGetsDefaults)
{
    // On an empty table edit() starts an insert, and that is when the defaults are filled in. No
    // settings file exists here, so the values below are the built-in ones.
    dati->TDico.edit();
    MemTable &d = dati->TDico;
    EXPECT_EQ(d.field("Data").asDate(), QDate::currentDate());
    EXPECT_FALSE(d.field("CIAA").asBoolean());
    EXPECT_FALSE(d.field("Albo").asBoolean());
    EXPECT_EQ(d.field("DescrCIAA").asString(),
              "Iscritta nel registro delle ditte (DPR 07/12/95 n.581) della");
    EXPECT_EQ(d.field("DescrCIAA2").asString(), "Camera C.I.A.A. di");
    EXPECT_EQ(d.field("DescrAlbo").asString(),
              "Iscritta nell'albo provinciale delle imprese artigiane");
    EXPECT_EQ(d.field("DescrAlbo2").asString(), "(Legge 08/08/1985, n. 443)");
    for (const char *f : {"Sottoscritto", "Settore", "PartitaIVA", "Responsabile", "Dichiarante"})
        EXPECT_EQ(d.field(f).asString(), QString()) << f;
}

TEST_F(DatiFixture, PostedCompanyDataIsRememberedForTheNextDeclaration)
{
    // A section unrelated to the declaration is put there first, to show that posting merges into
    // the file and does not rewrite it from nothing.
    writeIni("[Logo]\r\nAdatta=S\r\n");
    dati->TDico.edit();
    dati->TDico.field("CIAA").setBoolean(true);
    dati->TDico.field("Settore").setString("Impianti elettrici");
    dati->TDico.post();
    EXPECT_TRUE(dati->Modificato);
    const QString text = ini();
    EXPECT_TRUE(text.contains("CIAA=S")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Settore=Impianti elettrici")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Adatta=S")) << "other sections are kept";

    // A second module over the same folder shares nothing with the first except the settings file,
    // so the values found here must have come through it.
    TDati next(&dialogs, dir.path());
    next.TDico.edit();
    EXPECT_TRUE(next.TDico.field("CIAA").asBoolean());
    EXPECT_EQ(next.TDico.field("Settore").asString(), "Impianti elettrici");
}

TEST_F(DatiFixture, OnlyAnUpperCaseSReadsAsTrue)
{
    struct Case
    {
        const char *value;
        bool expected;
    } cases[] = {{"S", true}, {"s", false}, {"Si", false}, {"", false}, {"N", false}};
    for (const Case &c : cases) {
        writeIni(QByteArray("[Dico]\r\nCIAA=") + c.value + "\r\nAlbo=" + c.value + "\r\n");
        // A new module has an empty TDico, so edit() inserts and takes its defaults from the file
        // just written.
        TDati d(&dialogs, dir.path());
        d.TDico.edit();
        EXPECT_EQ(d.TDico.field("CIAA").asBoolean(), c.expected) << c.value;
        EXPECT_EQ(d.TDico.field("Albo").asBoolean(), c.expected) << c.value;
    }
}

TEST_F(DatiFixture, UnwritableSettingsRefuseThePost)
{
    // A folder in place of the settings file cannot be written, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("VX9Dico.ini"));
    dati->TDico.edit();
    dati->TDico.field("Sottoscritto").setString("Mario Rossi");
    // Only the post is wrapped: edit() above must get past the unreadable settings without an
    // error, and the failure surfaces when the record is posted.
    EXPECT_EQ(errorOf([&] { dati->TDico.post(); }, "the post must be refused"),
              "Impossibile leggere il file " + dati->settingsPath() + ": è una cartella.");
    // A refused post leaves the record pending with what was typed, and the document unmarked, so
    // nothing the user entered is lost.
    EXPECT_EQ(dati->TDico.state(), MemTable::State::Insert);
    EXPECT_EQ(dati->TDico.field("Sottoscritto").asString(), "Mario Rossi");
    EXPECT_FALSE(dati->Modificato);
}

// A settings file refused as no file of ours (a FIFO, a device, far too big)
// never refuses the declaration: it is stored, the file is left as it is,
// and the user is told once.
TEST_F(DatiFixture, ARefusedSettingsFileNeverRefusesTheDeclaration)
{
    for (const test::Hostile h :
         {test::Hostile::Fifo, test::Hostile::EndlessDevice, test::Hostile::Oversized}) {
        SCOPED_TRACE(test::hostileName(h));
        ASSERT_TRUE(test::makeHostile(dati->settingsPath(), h, 50 * 1024 * 1024));
        // Another document: told again.
        dati = std::make_unique<TDati>(&dialogs, dir.path());
        dati->mostraRispondenza({});
        // The collector is shared by the rounds, so it is emptied to count this round's messages
        // alone.
        dialogs.messages.clear();
        // The first pass inserts a record and the second edits that same record. Both posts meet
        // the refused file, yet one message is expected for the two.
        for (const char *name : {"Mario Rossi", "Luigi Bianchi"}) {
            dati->TDico.edit();
            dati->TDico.field("Sottoscritto").setString(name);
            dati->TDico.post();
            EXPECT_EQ(dati->TDico.field("Sottoscritto").asString(), name);
            EXPECT_FALSE(dati->TDico.isEditing());
        }
        // An ASSERT, because messages[0] is read next.
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'\n').toStdString();
        EXPECT_TRUE(
            dialogs.messages[0].startsWith(QStringLiteral("Impossibile leggere il file %1: %2")
                                               .arg(dati->settingsPath(), test::hostileReason(h))))
            << dialogs.messages[0].toStdString();
        // The device case is expected to be a symbolic link at the settings path. Finding it still
        // there after two posts shows the link was not replaced by an ordinary file.
        EXPECT_EQ(QFileInfo(dati->settingsPath()).isSymLink(), h == test::Hostile::EndlessDevice);
    }
}

TEST_F(DatiFixture, CorrespondenceFollowsTheVisiblePage)
{
    // Neither page shown: no date, no defaults, nothing written.
    dati->TRispondenza.edit();
    EXPECT_TRUE(dati->TRispondenza.field("Data").isNull());
    dati->TRispondenza.field("Sottoscritto").setString("Nessuno");
    dati->TRispondenza.post();
    EXPECT_FALSE(ini().contains("Nessuno"));
    // Empties the table so that the next edit() inserts again and draws new defaults. With the
    // record still there, edit() would reopen it and the chosen variant's settings would not be
    // seen.
    dati->TRispondenza.deleteRecord();

    // The page is chosen before edit(), because the defaults are filled in as the record starts.
    dati->mostraRispondenza({.perito = true});
    dati->TRispondenza.edit();
    EXPECT_EQ(dati->TRispondenza.field("Data").asDate(), QDate::currentDate());
    dati->TRispondenza.field("Sottoscritto").setString("Perito");
    dati->TRispondenza.field("Albo").setBoolean(true);
    dati->TRispondenza.post();
    dati->TRispondenza.deleteRecord();

    dati->mostraRispondenza({.ing = true});
    dati->TRispondenza.edit();
    EXPECT_EQ(dati->TRispondenza.field("Sottoscritto").asString(), QString())
        << "the two variants keep their data apart";
    dati->TRispondenza.field("Sottoscritto").setString("Ingegnere");
    dati->TRispondenza.post();
    dati->TRispondenza.deleteRecord();

    // Going back to the first variant must bring back its own values, although the other one was
    // posted in between.
    dati->mostraRispondenza({.perito = true});
    dati->TRispondenza.edit();
    EXPECT_EQ(dati->TRispondenza.field("Sottoscritto").asString(), "Perito");
    EXPECT_TRUE(dati->TRispondenza.field("Albo").asBoolean());
    const QString text = ini();
    EXPECT_TRUE(text.contains("[RispondenzaPerito]"));
    EXPECT_TRUE(text.contains("[RispondenzaIng]"));
    // This looks at the whole file, and holds because the test posts no TDico record: the
    // declaration's section does have a Settore key.
    EXPECT_FALSE(text.contains("Settore")) << "correspondence sections have no Settore key";
}

TEST(DatiWithoutWindow, CorrespondenceFollowsTheCoversChoice)
{
    // A document read without a window (the command-line tool) fills in the
    // variant its cover asks for.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CollectingDialogs dialogs;
    TDati dati(&dialogs, dir.path());
    // The cover is already in insert state, so its field is set directly. It is posted before the
    // correspondence record starts, as mostraRispondenza is not called here and the cover decides
    // the section.
    dati.TFrontespizio.field("DichiarazioneDiRispondenzaIng").setBoolean(true);
    dati.TFrontespizio.post();
    dati.TRispondenza.append();
    dati.TRispondenza.field("Sottoscritto").setString("Ingegnere");
    dati.TRispondenza.post();
    QFile ini(dir.filePath("VX9Dico.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(ini.readAll());
    EXPECT_TRUE(text.contains("[RispondenzaIng]")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Ingegnere"));
    EXPECT_FALSE(text.contains("[RispondenzaPerito]"));
}

TEST_F(DatiFixture, CoverComputesPrintedAttachmentsAndTown)
{
    MemTable &f = dati->TFrontespizio;
    // The separator is there even when both parts are empty.
    EXPECT_EQ(f.field("CAPComune").asString(), " - ");
    f.field("CAP").setString("20100");
    f.field("Citta").setString("Milano");
    // Computed while the record is still pending, without waiting for a post.
    EXPECT_EQ(f.field("CAPComune").asString(), "20100 - Milano");
    f.field("DocumentiAllegati").setString("a.pdf");
    f.field("Altro").setString("note");
    f.post();
    // The two texts are joined with nothing between them: "a.pdf" and "note" give "a.pdfnote".
    EXPECT_EQ(f.field("AltroStampa").asString(), "a.pdfnote");
    EXPECT_EQ(f.field("CAPComune").asString(), "20100 - Milano");
}

TEST_F(DatiFixture, AttachmentsAreNumberedFromTheirId)
{
    for (int i = 0; i < 2; ++i) {
        dati->Link.append();
        dati->Link.field("Link").setString(QStringLiteral("f%1.pdf").arg(i));
        dati->Link.post();
    }
    dati->Link.first();
    EXPECT_EQ(dati->Link.field("Id").asLargeInt(), 0);
    // Ids start at 0 and the line number is (Id + 1) * 100, so Id 0 gives 100 and Id 1 gives 200.
    EXPECT_EQ(dati->Link.field("NumeroRiga").asLargeInt(), 100);
    dati->Link.next();
    EXPECT_EQ(dati->Link.field("Id").asLargeInt(), 1);
    EXPECT_EQ(dati->Link.field("NumeroRiga").asLargeInt(), 200);
}

// The code joins the filled levels with hyphens and skips empty ones, so R1, A, empty, C gives
// R1-A-C. The parent is the code cut at its last hyphen, even one inside a level: "E-F" as the
// last level gives a parent ending in "-E". A code without a hyphen has an empty parent. The Greek
// letter comes out as a question mark.
TEST_F(DatiFixture, LibraryLinesAreCodedFromTheirLevels)
{
    struct Case
    {
        QStringList levels; // CID, Argomento, Tipo, Categoria, Oggetto, Specifica
        const char *codice, *padre;
    } cases[] = {
        {{"R1", "A", "", "C", "", ""}, "R1-A-C", "R1-A"},
        {{"R1", "", "", "", "", ""}, "R1", ""},
        {{"R1", "A", "B", "C", "D", "E-F"}, "R1-A-B-C-D-E-F", "R1-A-B-C-D-E"},
        {{"R2", "Ωmega", "", "", "", ""}, "R2-?mega", "R2"},
    };
    const char *fields[] = {"CID", "ARGOMENTO", "TIPO", "CATEGORIA", "OGGETTO", "SPECIFICA"};
    // Empty levels are left unset below, so the record starts with nulls in those fields and the
    // code has to cope with them.
    MemTable &r = dati->Relazioni;
    r.open();
    for (const Case &c : cases) {
        r.append();
        for (int i = 0; i < 6; ++i)
            if (!c.levels[i].isEmpty())
                r.field(fields[i]).setString(c.levels[i]);
        r.post();
        EXPECT_EQ(r.field("Codice").asString(), QString::fromUtf8(c.codice));
        EXPECT_EQ(r.field("Padre").asString(), QString::fromUtf8(c.padre));
    }
    EXPECT_FALSE(dati->Modificato) << "reference tables do not mark the document";
}

// Posting a print row shares the settings step with the declaration, but must leave Modificato
// alone: printing is not a change to the document.
TEST_F(DatiFixture, PrintCopiesDoNotMarkTheDocument)
{
    dati->PrintDico.open();
    dati->PrintDico.append();
    dati->PrintDico.field("CopiaPer").setString("Committente");
    dati->PrintDico.post();
    EXPECT_FALSE(dati->Modificato);
    EXPECT_TRUE(ini().contains("[Dico]")) << "a printed copy remembers the company data too";
}

// Seven lines go in out of order and five come out. Those with a blank or empty group are dropped.
// The unknown letter Z is reported but its line is kept with an empty group, which sorts ahead of
// A. Within a group the line number decides, and on a tie, as with a2 and a2bis at 200, the one
// appended first comes first.
TEST_F(DatiFixture, ReportDetailIsOrderedByChapterLineAndId)
{
    struct Line
    {
        const char *gruppo;
        qint64 riga;
        int tipo;
        const char *testo;
    } lines[] = {
        {"B", 100, 0, "b1"},   {"A", 200, 0, "a2"},  {"A", 100, 1, "Titolo A"},
        {" ", 50, 0, "blank"}, {"", 60, 0, "empty"}, {"A", 200, 0, "a2bis"},
        {"Z", 10, 0, "z"},
    };
    MemTable &r = dati->TRelazione;
    for (const Line &l : lines) {
        r.append();
        r.field("Gruppo").setString(l.gruppo);
        r.field("NumeroRiga").setInteger(l.riga);
        r.field("Tipo").setInteger(l.tipo);
        r.field("Testo").setString(l.testo);
        r.post();
    }
    r.first();
    // Moves off the first line, so that the bookmark check below can tell a restored position from
    // a plain return to the top.
    r.next();
    const quint64 mark = r.bookmark();
    dati->ConvertiRelazioni();
    EXPECT_EQ(r.activeIndex(), QString()) << "the previous order comes back";
    EXPECT_EQ(r.bookmark(), mark);
    EXPECT_EQ(dialogs.messages.count("Z"), 1) << "the unknown letter is shown once";

    QStringList got;
    MemTable &d = dati->DettaglioRelazioni;
    for (d.first(); !d.eof(); d.next())
        got << d.field("Gruppo").asString() + "|" + d.field("Capitolo").asString() + "|" +
                   d.field("Testo").asString();
    // Entries read group, chapter, text. The line with Tipo 1 puts its text in the chapter column
    // and leaves the text empty, while lines with Tipo 0 do the opposite. A known letter is
    // expanded to its full heading.
    EXPECT_EQ(got,
              QStringList({"||z", "A - Relazione tecnica|Titolo A|", "A - Relazione tecnica||a2",
                           "A - Relazione tecnica||a2bis", "B - Relazione di rispondenza||b1"}));
}
