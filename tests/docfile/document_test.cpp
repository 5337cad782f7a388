/*
 * Saves documents with DocumentFile and opens them again, checking the bytes on disk, the records,
 * the messages and the state left behind. Each test builds one or more Doc objects, which tie a
 * TDati to a DocumentFile with a fixed clock, and fill() loads them with values that are hard to
 * store. Salva then writes the tables section by section and Apri reads them back into another
 * Doc, where the stored fields are compared. Damaged input is made by editing the bytes of a good
 * file, so just one thing is wrong at a time. Failures are also checked for what they must leave
 * alone, such as the previous file, the document's name and its modified flag.
 */
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "support/ErrorOf.h"
#include "support/HostileFiles.h"
#include "support/RecordingProgress.h"
#include "support/TableSnapshot.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vx9;

namespace {

// The same length and seed give the same bytes on each run, so a failure can be repeated.
// bounded(256) yields 0 to 255, which covers every byte value.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Returns an empty array when the file cannot be opened, so tests that keep the old content for a
// later comparison may first check that it is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling test goes
// on. The file is closed on return, so the bytes can be read at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

using test::errorOf;
using test::snapshot;

// Shows a value in a failure message. Byte arrays appear by length only, as "bytes(58)", because
// an attachment here can be 100009 bytes long. The invalid value is handled first, since it has no
// type name to print.
std::string describe(const QVariant &v)
{
    if (!v.isValid())
        return "null";
    if (v.typeId() == QMetaType::QByteArray)
        return "bytes(" + std::to_string(v.toByteArray().size()) + ")";
    return std::string(v.typeName()) + " \"" + v.toString().toStdString() + "\"";
}

// The same records with the same stored values, field by field.
void expectSameRows(MemTable &actual, MemTable &expected)
{
    // The row counts are asserted before the loop, because it indexes the actual rows by the
    // expected count.
    const auto a = snapshot(actual), e = snapshot(expected);
    ASSERT_EQ(a.size(), e.size()) << qPrintable(expected.name());
    // Computed fields are left out, since they are not part of the file. Name i is paired with
    // column i of the snapshot, so this list must keep the order of the field definitions.
    QStringList names;
    for (const FieldDef &d : expected.fields())
        if (d.isStored())
            names << d.name;
    for (qsizetype r = 0; r < e.size(); ++r)
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(a[r].value(i), e[r].value(i))
                << qPrintable(expected.name()) << " row " << r << ' ' << qPrintable(names[i])
                << ": " << describe(a[r].value(i)) << " instead of " << describe(e[r].value(i));
}

// The callers put the table into edit or insert state first and post the record afterwards, unless
// the test is about an edit still pending.
void set(MemTable &t, const char *field, const QVariant &v)
{
    t.field(QString::fromLatin1(field)).setValue(v);
}

// One open document over a program folder of its own, with the panel
// certificate templates the panel rules read.
struct Doc
{
    // Kept apart from messages, so a test can demand that messages holds exactly what opening or
    // saving the document reported.
    CollectingDialogs referenceMessages;
    CollectingDialogs messages;
    RecordingProgress progress;
    // The order of the members matters. DocumentFile works on the TDati, the messages and the
    // progress given to it, and members are destroyed in reverse order, so file goes first and the
    // others outlive it.
    std::unique_ptr<TDati> dati;
    std::unique_ptr<DocumentFile> file;

    explicit Doc(const QString &programDir)
    {
        dati = std::make_unique<TDati>(&referenceMessages, programDir);
        file = std::make_unique<DocumentFile>(*dati, messages, progress);
        // With a fixed time two saves of the same data give the same bytes. The parts 7, 3, 9, 5,
        // 3 and 7 have one digit each, which shows in the layout test that they are written
        // without leading zeros.
        file->clock = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 7)); };
    }
};

// Gives each test a temporary folder for documents and, inside it, a program folder. As the latter
// is a subfolder, listing the plain files of dir shows only what the test saved.
struct DocumentFileTest : ::testing::Test
{
    QTemporaryDir dir;
    QString programDir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(programDir));
        // A stub is enough for these tests; the templates only have to exist for the rules that
        // read them when a panel is stored.
        for (const char *name : {"Quadro_fino_32.rtf", "Quadro_fino_125.rtf"})
            writeFile(programDir + u'/' + QLatin1String(name), "{\\rtf1 Quadro}");
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A document with every field type and the values that are easy to get
    // wrong: markup characters, empty and null, line breaks, bytes of every
    // value, payloads of 57 and 58 bytes.
    static void fill(TDati &d)
    {
        MemTable &f = d.TFrontespizio;
        // A new TDati already has one record in the cover, declaration and material tables, so
        // these are edited. Appending would give a second record. The list tables start empty and
        // are appended to.
        f.edit();
        set(f, "Logo", randomBytes(3000, 1));
        set(f, "Adatta", true);
        set(f, "Riferimento", QStringLiteral("Rif \"A\" & <B> 'c' &amp; &lt;"));
        set(f, "Committente", QString(""));
        set(f, "Comune", QStringLiteral("Città perché €"));
        set(f, "CAP", QStringLiteral("20100"));
        set(f, "Citta", QStringLiteral("Milano"));
        set(f, "DocumentiAllegati", QStringLiteral("- uno\r\n- due\r\n"));
        set(f, "Altro", QStringLiteral("riga ]]> uno\nriga <due>\r\n\r\n"));
        f.post();

        MemTable &dico = d.TDico;
        dico.edit();
        set(dico, "Data", QDate(2024, 3, 7));
        set(dico, "CIAA", true);
        set(dico, "Settore", QStringLiteral("Elettrico & affini"));
        // Null here, while Committente above is an empty string that is not null. The round trip
        // must keep the two apart.
        dico.field(QStringLiteral("Sottoscritto")).clear();
        dico.post();

        MemTable &m = d.TMateriale;
        m.edit();
        set(m, "Semplificata", true);
        set(m, "SenzaNormativa", QString(""));
        m.post();

        // Several tests rely on there being exactly three articles. Each description is 200 equal
        // letters, "a", "b" or "c", so swapped rows would show.
        for (int i = 0; i < 3; ++i) {
            d.TArticoliNota.append();
            set(d.TArticoliNota, "Descrizione", QString(200, QChar(u'a' + i)));
            set(d.TArticoliNota, "Marca", QStringLiteral("M&M <%1>").arg(i));
            d.TArticoliNota.post();
        }

        // The group B line is added before the group A line, one number needs more than 32 bits,
        // and one type is negative, so the order, the width and the sign are all put to the test.
        const struct
        {
            const char *gruppo;
            qint64 riga;
            int tipo;
            const char *testo;
        } lines[] = {{"B", Q_INT64_C(9000000000), 1, "Titolo"}, {"A", 100, -1, "Testo\r\nlungo"}};
        for (const auto &l : lines) {
            d.TRelazione.append();
            set(d.TRelazione, "Gruppo", QString::fromLatin1(l.gruppo));
            set(d.TRelazione, "NumeroRiga", l.riga);
            set(d.TRelazione, "Tipo", l.tipo);
            set(d.TRelazione, "Testo", QString::fromLatin1(l.testo));
            d.TRelazione.post();
        }

        d.TQuadri.append();
        set(d.TQuadri, "TipoQuadro", 1);
        set(d.TQuadri, "GradoDiProtezione", QStringLiteral("IP55"));
        // Makes the date null whatever value appending the record gave it.
        d.TQuadri.field(QStringLiteral("Data")).clear();
        d.TQuadri.post();

        // 57 bytes make 76 base64 characters, a full line in the usual MIME width, and 58 make 80,
        // which need a second line. The third content is 100009 bytes long and spans many lines.
        const QByteArray contents[] = {QByteArray(57, 'p'), QByteArray(58, 'q'),
                                       "%PDF-1.4\n" + randomBytes(100000, 2)};
        for (const QByteArray &c : contents) {
            d.Link.append();
            set(d.Link, "Link", QStringLiteral("allegato.pdf"));
            set(d.Link, "Contenuto", c);
            set(d.Link, "Image", QByteArray(""));
            d.Link.post();
        }
    }
};

} // namespace

TEST_F(DocumentFileTest, SavedDocumentReadsBackTheSame)
{
    Doc written(programDir);
    fill(*written.dati);
    written.file->Salva(path("doc.DCX"), true);

    Doc read(programDir);
    // Set beforehand so that the check after Apri proves that opening clears the flag.
    read.dati->Modificato = true;
    EXPECT_TRUE(read.file->Apri(path("doc.DCX")));
    EXPECT_TRUE(read.messages.messages.isEmpty()) << qPrintable(read.messages.messages.join('\n'));
    EXPECT_EQ(read.file->NomeFile(), path("doc.DCX"));
    EXPECT_FALSE(read.file->Modificato());
    // The two documents have separate tables, so each section is matched with its counterpart by
    // element name.
    for (const TDati::Section &s : written.dati->documentSections()) {
        MemTable *other = nullptr;
        for (const TDati::Section &r : read.dati->documentSections())
            if (qstrcmp(r.element, s.element) == 0)
                other = r.table;
        expectSameRows(*other, *s.table);
    }
    // expectSameRows skips computed fields, so this one is checked by itself: it must follow from
    // the CAP and Citta just loaded.
    EXPECT_EQ(read.dati->TFrontespizio.field(QStringLiteral("CAPComune")).asString(),
              QStringLiteral("20100 - Milano"));
    // Every written file is the same bytes when written again.
    read.file->Salva(path("again.DCX"), true);
    // Both Doc objects use the same fixed clock, so even the time of writing in the headers is
    // equal.
    EXPECT_EQ(readFile(path("again.DCX")), readFile(path("doc.DCX")));
}

TEST_F(DocumentFileTest, FileHasTheDocumentLayout)
{
    Doc doc(programDir);
    doc.file->Salva(path("doc.DCX"), true);
    const QByteArray bytes = readFile(path("doc.DCX"));

    // The file opens with the UTF-8 byte order mark. The declaration ends with a bare line feed,
    // the datapacket header with CR LF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<VX9_Dico><Frontespizio><datapacket version=\"2.000\" "
                                 "destination=\"\" day=\"7\" month=\"3\" year=\"2024\" hour=\"9\" "
                                 "min=\"5\" sec=\"3\" msec=\"7\">\r\n"));
    EXPECT_TRUE(bytes.endsWith("</datapacket>\r\n</Link></VX9_Dico>\n"));
    const char *order[] = {"Frontespizio", "Dico",      "Rispondenza", "Materiale",
                           "ArticoliNota", "Relazione", "Quadri",      "Link"};
    qsizetype at = 0;
    for (int i = 0; i < 8; ++i) {
        const QByteArray open = QByteArray("<") + order[i] + "><datapacket ";
        const qsizetype found = bytes.indexOf(open, at);
        // Each search starts at the previous section, so a section out of order is not found.
        // indexOf then gives -1, and that fails even for the first section, where at - 1 is -1 as
        // well.
        ASSERT_GT(found, at - 1) << order[i];
        if (i > 0) {
            // Between the previous section's data and this element stands the closing tag, three
            // characters longer than the name. "</datapacket>" with CR LF is 15 characters, hence
            // 18 plus the name. Before <Dico> the text starts 18 + 12 = 30 characters back,
            // because "Frontespizio" has 12 letters.
            EXPECT_EQ(bytes.mid(found - 18 - qstrlen(order[i - 1]), 15), "</datapacket>\r\n")
                << order[i];
        }
        at = found;
    }
    // The only bare line feeds follow the declaration and the root.
    EXPECT_EQ(bytes.count('\n') - bytes.count("\r\n"), 2);
    // A table without records still writes its recorddata element, with a count of 0. A reader can
    // thus tell an empty section from one that is absent, which it treats differently.
    EXPECT_TRUE(bytes.contains("<recorddata count=\"0\">\r\n</recorddata>\r\n"));
}

TEST_F(DocumentFileTest, SaveStoresPendingEditsAndShowsItsProgress)
{
    Doc doc(programDir);
    for (int i = 0; i < 3; ++i) {
        doc.dati->TArticoliNota.append();
        set(doc.dati->TArticoliNota, "Descrizione", QString::number(i));
        // The third record stays in insert state, so it reaches the file only if Salva posts it.
        if (i < 2)
            doc.dati->TArticoliNota.post();
    }
    doc.file->Salva(path("doc.DCX"), true);

    EXPECT_EQ(doc.progress.titolo, QStringLiteral("Salvataggio..."));
    EXPECT_EQ(doc.progress.messaggio, QStringLiteral("Salvataggio del file ") + path("doc.DCX"));
    // The bar moves once for each of the eight sections, out of a total of nine, and is hidden
    // again at the end.
    EXPECT_EQ(doc.progress.totale, 9);
    EXPECT_EQ(doc.progress.incrementi, 8);
    EXPECT_FALSE(doc.progress.visibile);
    EXPECT_EQ(doc.file->NomeFile(), path("doc.DCX"));
    EXPECT_FALSE(doc.file->Modificato());
    for (const TDati::Section &s : doc.dati->documentSections()) {
        EXPECT_FALSE(s.table->isEditing()) << s.element;
        // Record numbers start at 0: after the save the cursor stands on the first record, or at
        // -1 in an empty table.
        EXPECT_EQ(s.table->recNo(), s.table->isEmpty() ? -1 : 0) << s.element;
    }

    Doc read(programDir);
    read.file->Apri(path("doc.DCX"));
    EXPECT_EQ(read.dati->TArticoliNota.recordCount(), 3);
    // The test never touched the cover, yet the record a new document starts with is written as
    // well.
    EXPECT_EQ(read.dati->TFrontespizio.recordCount(), 1);
    EXPECT_EQ(read.progress.titolo, QStringLiteral("Caricamento..."));
    EXPECT_EQ(read.progress.messaggio, QStringLiteral("Apertura file ") + path("doc.DCX"));
    EXPECT_EQ(read.progress.totale, 9);
    EXPECT_EQ(read.progress.incrementi, 8);
    EXPECT_FALSE(read.progress.visibile);
}

TEST_F(DocumentFileTest, SaveWithoutStateUpdateKeepsNameAndFlag)
{
    // With false as the second argument Salva only writes a copy: the document keeps its untitled
    // name and still counts as modified.
    Doc doc(programDir);
    doc.dati->Modificato = true;
    doc.file->Salva(path("copy.DCX"), false);
    EXPECT_TRUE(QFile::exists(path("copy.DCX")));
    EXPECT_EQ(doc.file->NomeFile(), DocumentFile::SenzaNome());
    EXPECT_TRUE(doc.file->Modificato());
}

// A recovery copy is the file Salva would write, edits in progress
// included, taken without storing them or moving a cursor.
TEST_F(DocumentFileTest, SnapshotWritesWhatSaveWouldWithoutTouchingTheTables)
{
    Doc doc(programDir);
    fill(*doc.dati);
    MemTable &articoli = doc.dati->TArticoliNota;
    // The cursor is moved to a known row, because it stands wherever fill() left it.
    articoli.first();
    articoli.next(); // the user is on the second row...
    articoli.edit();
    set(articoli, "Marca", QStringLiteral("in corso")); // ...typing into it
    MemTable &relazione = doc.dati->TRelazione;
    relazione.first();
    relazione.insert(); // and a new line, not stored yet, before the first
    set(relazione, "Gruppo", QStringLiteral("A"));
    set(relazione, "Testo", QStringLiteral("nuova"));
    doc.dati->Modificato = true;

    // The work has two steps: istantanea() takes the content out of the tables, and the static
    // scriviIstantanea() writes it without the DocumentFile. That is why the clock has to be
    // passed along.
    DocumentFile::scriviIstantanea(doc.file->istantanea(), path("copia.DCX"), doc.file->clock);
    // Both edits must still be open and the cursor still on the second row, record 1, so the user
    // can go on typing.
    EXPECT_EQ(articoli.state(), MemTable::State::Edit);
    EXPECT_EQ(articoli.recNo(), 1);
    EXPECT_EQ(relazione.state(), MemTable::State::Insert);
    EXPECT_TRUE(doc.file->Modificato());
    EXPECT_EQ(doc.file->NomeFile(), DocumentFile::SenzaNome());

    // Byte for byte what Salva writes once the edits are stored.
    doc.file->Salva(path("salvato.DCX"), false);
    // This Salva does post the pending edits. The files can match only if the copy already had the
    // unfinished values and had the inserted line in the same place, before the first one.
    EXPECT_EQ(readFile(path("copia.DCX")), readFile(path("salvato.DCX")));
    Doc read(programDir);
    ASSERT_TRUE(read.file->Apri(path("copia.DCX")));
    read.dati->TArticoliNota.first();
    read.dati->TArticoliNota.next();
    EXPECT_EQ(read.dati->TArticoliNota.field(QStringLiteral("Marca")).asString(),
              QStringLiteral("in corso"));
    // Two lines come from fill() and one from the insert that was still pending.
    EXPECT_EQ(read.dati->TRelazione.recordCount(), 3);
}

TEST_F(DocumentFileTest, SavingTwiceDiffersOnlyInTheTimeOfWriting)
{
    Doc doc(programDir);
    fill(*doc.dati);
    doc.file->Salva(path("a.DCX"), true);
    // The year, month, day, hour and milliseconds all differ from those of the first save, and
    // several have more digits.
    doc.file->clock = [] { return QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)); };
    doc.file->Salva(path("b.DCX"), true);

    const QRegularExpression when(QStringLiteral(
        R"( day="\d+" month="\d+" year="\d+" hour="\d+" min="\d+" sec="\d+" msec="\d+")"));
    QString a = QString::fromUtf8(readFile(path("a.DCX"))),
            b = QString::fromUtf8(readFile(path("b.DCX")));
    // Must come before the next check, because remove() changes the strings themselves. It also
    // proves that the clock really reaches the file; without it, two files with no time in them
    // would pass.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.remove(when), b.remove(when));
}

TEST_F(DocumentFileTest, FailedSaveReportsTheSystemReasonAndChangesNothing)
{
    Doc doc(programDir);
    doc.dati->Modificato = true;
    // The folder does not exist, so the save fails before anything is written.
    const QString target = path("missing-folder/doc.DCX");
    const QString message = errorOf([&] { doc.file->Salva(target, true); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile salvare il file ") + target +
                                   QStringLiteral(": ")))
        << qPrintable(message);
    // The text ends with the system's reason in words, after the path, so the user reads both
    // which file and why.
    EXPECT_TRUE(message.endsWith(QStringLiteral(": il file o la cartella non esiste")))
        << qPrintable(message);
    // A failed save must also close the progress display. The name and the modified flag stay as
    // they were, so the document can still be saved elsewhere.
    EXPECT_FALSE(doc.progress.visibile);
    EXPECT_EQ(doc.file->NomeFile(), DocumentFile::SenzaNome());
    EXPECT_TRUE(doc.file->Modificato());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(DocumentFileTest, WriteFailureHalfwayLeavesThePreviousFileIntact)
{
    Doc doc(programDir);
    doc.file->Salva(path("doc.DCX"), true);
    const QByteArray before = readFile(path("doc.DCX"));
    ASSERT_FALSE(before.isEmpty());

    // An attachment larger than the file-size limit makes the write fail
    // part way, with the system's reason, even for a privileged user.
    doc.dati->Link.append();
    set(doc.dati->Link, "Contenuto", randomBytes(4 << 20, 3));
    doc.dati->Link.post();
    doc.dati->Modificato = true;

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write returns an error instead,
    // and Salva can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
    // restored without special rights.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = errorOf([&] { doc.file->Salva(path("doc.DCX"), true); });
    // The limit and the handler are put back before any check runs, since they hold for the whole
    // process and would affect the later tests and their output files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile salvare il file ") +
                                   path("doc.DCX") + QStringLiteral(": il file è troppo grande")))
        << qPrintable(message);
    // The content under the document's name must be the old one in full, so the new one may
    // replace it only once it is completely written.
    EXPECT_EQ(readFile(path("doc.DCX")), before);
    // No partial or temporary file may remain beside the document.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.DCX")});
    EXPECT_TRUE(doc.file->Modificato());
    EXPECT_FALSE(doc.progress.visibile);
}

TEST_F(DocumentFileTest, RefusedPendingEditStopsTheSaveWithTheRuleMessage)
{
    Doc doc(programDir);
    doc.file->Salva(path("doc.DCX"), true);
    const QByteArray before = readFile(path("doc.DCX"));

    // The declaration's rule writes the settings file; a folder in its place
    // refuses the post.
    doc.dati->TDico.edit();
    ASSERT_TRUE(QDir().mkpath(doc.dati->settingsPath()));
    const QString message = errorOf([&] { doc.file->Salva(path("doc.DCX"), true); });
    // The user reads the rule's own message. It is not wrapped in the text for a file that could
    // not be saved, because writing had not begun.
    EXPECT_FALSE(message.startsWith(QStringLiteral("Impossibile salvare")));
    // Pending edits are stored before the target is touched, so a refused one leaves the earlier
    // file as it was.
    EXPECT_EQ(readFile(path("doc.DCX")), before);
    EXPECT_FALSE(doc.progress.visibile);
}

// One section to damage and the message expected for it, in UTF-8. The element name also becomes
// the last part of the test's name.
struct SectionCase
{
    const char *element;
    const char *message;
};

class SectionFailure : public DocumentFileTest, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P(SectionFailure, EmptiesItsTableAndLoadsTheOthers)
{
    Doc written(programDir);
    fill(*written.dati);
    written.file->Salva(path("doc.DCX"), true);

    // A field definition of a type no version knows spoils just this section.
    QByteArray bytes = readFile(path("doc.DCX"));
    // The element is searched together with the datapacket that follows it, so only the start of a
    // section matches. The insertion point is the first end of definitions after that place.
    const qsizetype section = bytes.indexOf(QByteArray("<") + GetParam().element + "><datapacket");
    ASSERT_GE(section, 0);
    const qsizetype defs = bytes.indexOf("</fielddefs>", section);
    bytes.insert(defs, "<fielddef name=\"Zz\" datatype=\"money\"/>\r\n");
    writeFile(path("bad.DCX"), bytes);

    Doc read(programDir);
    // The hooks must run only when their own section was loaded, so each one records its call.
    bool hookFrontespizio = false, hookMateriale = false;
    read.file->onFrontespizioLoaded = [&] { hookFrontespizio = true; };
    read.file->onMaterialeLoaded = [&] { hookMateriale = true; };
    EXPECT_TRUE(read.file->Apri(path("bad.DCX")));
    // Exactly one message: the damage is reported once and the other seven sections raise none.
    EXPECT_EQ(read.messages.messages, QStringList{QString::fromUtf8(GetParam().message)});
    for (const TDati::Section &s : read.dati->documentSections()) {
        if (qstrcmp(s.element, GetParam().element) == 0) {
            // The table is emptied and out of edit state, so neither the new document's record nor
            // half-read rows remain in it.
            EXPECT_TRUE(s.table->isEmpty()) << s.element;
            EXPECT_FALSE(s.table->isEditing()) << s.element;
        }
    }
    const bool coverFailed = qstrcmp(GetParam().element, "Frontespizio") == 0;
    const bool materialsFailed = qstrcmp(GetParam().element, "Materiale") == 0;
    EXPECT_EQ(hookFrontespizio, !coverFailed);
    EXPECT_EQ(hookMateriale, !materialsFailed);
    // The cover normally has one record and Link the three from fill(), which shows that sections
    // before and after the damaged one are loaded.
    EXPECT_EQ(read.dati->TFrontespizio.recordCount(), coverFailed ? 0 : 1);
    const bool linksFailed = qstrcmp(GetParam().element, "Link") == 0;
    EXPECT_EQ(read.dati->Link.recordCount(), linksFailed ? 0 : 3);
    // A file with a damaged section still counts as opened: the document takes its name and is not
    // marked as modified.
    EXPECT_EQ(read.file->NomeFile(), path("bad.DCX"));
    EXPECT_FALSE(read.file->Modificato());
    // The failed section advances the bar too, so the count does not depend on how many sections
    // were good.
    EXPECT_EQ(read.progress.incrementi, 8);
}

// Materiale and ArticoliNota share one message, as both belong to the material note. The other
// sections each have their own.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionFailure,
    ::testing::Values(
        SectionCase{"Frontespizio", "Impossibile caricare il frontespizio del documento"},
        SectionCase{"Dico", "Impossibile caricare la dichiarazione del documento"},
        SectionCase{"Rispondenza", "Impossibile caricare la rispondenza del documento"},
        SectionCase{"Materiale", "Impossibile caricare la nota materiale del documento"},
        SectionCase{"ArticoliNota", "Impossibile caricare la nota materiale del documento"},
        SectionCase{"Relazione", "Impossibile caricare le relazioni del documento"},
        SectionCase{"Quadri", "Impossibile caricare i quadri del documento"},
        SectionCase{"Link", "Impossibile caricare i link del documento"}),
    [](const auto &info) { return std::string(info.param.element); });

TEST_F(DocumentFileTest, MemoSizeOneMoreThanItsTextFailsOnlyItsSection)
{
    Doc written(programDir);
    fill(*written.dati);
    written.file->Salva(path("doc.DCX"), true);
    QByteArray bytes = readFile(path("doc.DCX"));
    // The size attribute counts the characters of the text before escaping. This one has 27: 12
    // and a line feed, then 10, then two CR LF pairs.
    const QByteArray altro =
        "<field name=\"Altro\" size=\"" +
        QByteArray::number(QStringLiteral("riga ]]> uno\nriga <due>\r\n\r\n").size()) + "\">";
    // replace() does nothing when the text is not found, and the test would then open an undamaged
    // file.
    ASSERT_TRUE(bytes.contains(altro));
    // Declares 28 characters where 27 follow. The whole section is refused and the value is not
    // accepted as it stands.
    bytes.replace(altro, "<field name=\"Altro\" size=\"" +
                             QByteArray::number(
                                 QStringLiteral("riga ]]> uno\nriga <due>\r\n\r\n").size() + 1) +
                             "\">");
    writeFile(path("bad.DCX"), bytes);

    Doc read(programDir);
    EXPECT_TRUE(read.file->Apri(path("bad.DCX")));
    EXPECT_EQ(read.messages.messages,
              QStringList{QStringLiteral("Impossibile caricare il frontespizio del documento")});
    EXPECT_TRUE(read.dati->TFrontespizio.isEmpty());
    EXPECT_EQ(read.dati->TArticoliNota.recordCount(), 3);
    EXPECT_EQ(read.file->sezioniNonLette(), 1);
    // The next file read whole counts none.
    writeFile(path("good.DCX"),
              bytes.replace(
                  "size=\"" + QByteArray::number(
                                  QStringLiteral("riga ]]> uno\nriga <due>\r\n\r\n").size() + 1),
                  "size=\"" + QByteArray::number(
                                  QStringLiteral("riga ]]> uno\nriga <due>\r\n\r\n").size())));
    // The same DocumentFile opens this file too, so the count of unread sections must start again
    // from zero with each Apri.
    EXPECT_TRUE(read.file->Apri(path("good.DCX")));
    EXPECT_EQ(read.file->sezioniNonLette(), 0);
}

// Whatever the file is, the user reads which file and why it did not open.
TEST_F(DocumentFileTest, UnreadableFileLeavesAnEmptyUntitledDocument)
{
    // A picture signature and random bytes, followed by a small well-formed element: finding some
    // markup in the data is not enough to take it for a document.
    writeFile(path("picture.DCX"), "\x89PNG\r\n\x1a\n" + randomBytes(2000, 4) + "<a>x</a>");
    writeFile(path("empty.DCX"), "");
    ASSERT_TRUE(test::makeHostile(path("cartella.DCX"), test::Hostile::Folder));
    // Opening a FIFO for reading normally waits for a writer, so the kind of file has to be tested
    // before it is opened, or the program would hang.
    ASSERT_TRUE(test::makeHostile(path("fifo.DCX"), test::Hostile::Fifo));
    // Reading this one to the end would never finish, so it too must be refused by its kind and
    // not by its content.
    ASSERT_TRUE(test::makeHostile(path("zero.DCX"), test::Hostile::EndlessDevice));
    const struct
    {
        const char *name;
        QString message;
    } cases[] = {
        {"picture.DCX", "Formato documento non valido: %1 non è un documento VX9 Dico."},
        {"empty.DCX", "Formato documento non valido: %1 non è un documento VX9 Dico."},
        {"missing.DCX", "Impossibile aprire il file %1: non esiste."},
        {"cartella.DCX", "Impossibile aprire il file %1: è una cartella."},
        {"fifo.DCX", "Impossibile aprire il file %1: non è un file regolare."},
        {"zero.DCX", "Impossibile aprire il file %1: non è un file regolare."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc(programDir);
        // The document is filled and named first, so the checks below prove that a failed Apri
        // clears both the old records and the old name.
        fill(*doc.dati);
        doc.file->setNomeFile(path("earlier.DCX"));
        EXPECT_FALSE(doc.file->Apri(path(c.name)));
        // One message only: the eight sections do not add complaints of their own.
        EXPECT_EQ(doc.messages.messages, QStringList{c.message.arg(path(c.name))});
        for (const TDati::Section &s : doc.dati->documentSections())
            EXPECT_TRUE(s.table->isEmpty()) << s.element;
        EXPECT_EQ(doc.file->NomeFile(), QStringLiteral("Senza Nome"));
        EXPECT_FALSE(doc.file->Modificato());
        EXPECT_FALSE(doc.progress.visibile);
    }
}

TEST_F(DocumentFileTest, MissingSectionsLeaveTheirTablesAsTheyWere)
{
    Doc written(programDir);
    written.file->Salva(path("doc.DCX"), true);
    QByteArray bytes = readFile(path("doc.DCX"));
    for (const char *element : {"Link", "Quadri"}) {
        const QByteArray open = QByteArray("<") + element + ">",
                         close = QByteArray("</") + element + ">";
        // The end includes the closing tag, so the section vanishes as a whole and the rest stays
        // well formed.
        const qsizetype from = bytes.indexOf(open), to = bytes.indexOf(close) + close.size();
        bytes.remove(from, to - from);
    }
    writeFile(path("partial.DCX"), bytes);

    Doc read(programDir);
    // Gives the list tables rows before opening, so a table left alone can be told from one that
    // was emptied.
    fill(*read.dati);
    const auto links = snapshot(read.dati->Link);
    const auto panels = snapshot(read.dati->TQuadri);
    EXPECT_TRUE(read.file->Apri(path("partial.DCX")));
    EXPECT_TRUE(read.messages.messages.isEmpty());
    EXPECT_EQ(snapshot(read.dati->Link), links);
    EXPECT_EQ(snapshot(read.dati->TQuadri), panels);
    // This section is present in the file but has no records, so its table is emptied. Only the
    // sections that are absent, Link and Quadri, keep their rows.
    EXPECT_TRUE(read.dati->TArticoliNota.isEmpty());
}

TEST_F(DocumentFileTest, FilesOfEarlierVersionsWithRawMarkupOpen)
{
    Doc doc(programDir);
    EXPECT_TRUE(doc.file->Apri(QStringLiteral(VX9_FIXTURES "/docfile/legacy_raw_chars.dcx")));
    EXPECT_TRUE(doc.messages.messages.isEmpty()) << qPrintable(doc.messages.messages.join('\n'));
    MemTable &f = doc.dati->TFrontespizio;
    ASSERT_EQ(f.recordCount(), 1);
    // Ampersands and angle brackets that do not form markup must come through as plain text.
    EXPECT_EQ(f.field(QStringLiteral("Riferimento")).asString(), QStringLiteral("A & B <C> D"));
    // The semicolon after "Figli" must not turn the ampersand before it into an entity. &nbsp; is
    // not among the entities XML predefines, so it stays as written.
    EXPECT_EQ(f.field(QStringLiteral("Committente")).asString(),
              QStringLiteral("Rossi & Figli; srl &nbsp;"));
    EXPECT_TRUE(f.field(QStringLiteral("Adatta")).asBoolean());
    EXPECT_EQ(f.field(QStringLiteral("Altro")).asString(),
              QStringLiteral("Allegato: schema & foto <A3>"));
    // Fields the file does not have keep what the rules gave the new record.
    EXPECT_EQ(f.field(QStringLiteral("AltroStampa")).asString(),
              QStringLiteral("Allegato: schema & foto <A3>"));
    MemTable &a = doc.dati->TArticoliNota;
    ASSERT_EQ(a.recordCount(), 2);
    a.first();
    EXPECT_EQ(a.field(QStringLiteral("Descrizione")).asString(),
              QStringLiteral("Cavo FG7 3x2,5 <H07> & \"nero\""));
    EXPECT_EQ(a.field(QStringLiteral("Norme")).asString(), QStringLiteral("CEI 20-13 > CEI 20-22"));
    a.next();
    // The second article has no Norme, and that reads as null and not as an empty string.
    EXPECT_TRUE(a.field(QStringLiteral("Norme")).isNull());
    // Sections the file lacks leave the new document's records.
    EXPECT_TRUE(doc.dati->TMateriale.isEditing());
}

TEST_F(DocumentFileTest, OpeningReplacesAModifiedDocument)
{
    Doc written(programDir);
    written.dati->TArticoliNota.append();
    set(written.dati->TArticoliNota, "Descrizione", QStringLiteral("nuovo"));
    written.dati->TArticoliNota.post();
    written.file->Salva(path("doc.DCX"), true);

    Doc doc(programDir);
    fill(*doc.dati);
    // Storing the records in fill() has already set the flag, so the check after opening is a real
    // change.
    ASSERT_TRUE(doc.file->Modificato());
    QStringList names;
    // Connected after fill(), this collects each name announced. Exactly one is expected, so
    // opening must not pass through the untitled name on its way.
    doc.file->onNomeFileChanged = [&](const QString &n) { names << n; };
    EXPECT_TRUE(doc.file->Apri(path("doc.DCX")));
    EXPECT_FALSE(doc.file->Modificato());
    EXPECT_EQ(names, QStringList{path("doc.DCX")});
    // One record, and not four: the three articles from fill() are replaced and not added to.
    ASSERT_EQ(doc.dati->TArticoliNota.recordCount(), 1);
    EXPECT_EQ(doc.dati->TArticoliNota.field(QStringLiteral("Descrizione")).asString(),
              QStringLiteral("nuovo"));
    // The file has this section without records, so the two lines from fill() must go as well.
    EXPECT_TRUE(doc.dati->TRelazione.isEmpty());
}
