/*
 * Builds small PDFs in a temporary directory, joins them with JoinPdf and reads the result back to
 * check page order, bookmarks, document properties, left-out attachments and shared objects. Page
 * width serves as identity: a page is 500 + marker * 10 + index wide, so a list of widths tells
 * which source page landed where. The first group of tests describes its inputs with the fixture's
 * copy and attachment helpers and looks at the outline and the messages. The second is driven by a
 * table: it writes files whose pages repeat pictures, contents or links on purpose, joins ranges
 * of them, and counts the distinct objects left in the output.
 */
#include "print/PdfJoin.h"
#include "util/Error.h"

#include "support/ErrorOf.h"
#include "support/PdfReadBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qpdf/QPDFAnnotationObjectHelper.hh>

#include <cctype>
#include <set>

using namespace vx9;
using namespace vx9::print;

using vx9::test::errorOf;
namespace {

class PdfJoinTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so names such as out.pdf can recur between
    // tests without meeting an older file. The directory is removed with the fixture.
    QTemporaryDir dir;
    const PdfInfo info{QStringLiteral("VX9Dico"), QStringLiteral("Dichiarazione di conformità")};

    // Only composes the name: nothing is created, so a test can ask for a result path and later
    // check that no file appeared there.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Use a different marker for each file whose pages must be told apart. A marker owns ten
    // widths (marker 1 covers 510 to 519), so an eleventh page would look like the first page of
    // the next marker.
    QString blank(const QString &name, int pages, int marker)
    {
        writeBlankPdf(path(name), pages, marker);
        return path(name);
    }

    // Writes the content as it is, which lets a test hand over something that is no valid PDF. The
    // local QFile is closed, and so flushed, before the caller gets to open the path.
    QString bytes(const QString &name, const QByteArray &content)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }

    // Gives an empty array when the file can't be opened, so the caller has to check what it got
    // before cutting it up.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A printed copy with its own bookmarks, each a title, a depth and a page counted from 0
    // within the part. The join shifts those pages by what comes before: in a copy that starts at
    // page 5, the bookmarks for pages 1 and 2 end up at 6 and 7. The last bookmarks point at page
    // 2, so a test that compares the whole outline needs files of three pages.
    static PdfPart copy(const QString &file, const QString &name)
    {
        return {file,
                {{name, 0, 0},
                 {QStringLiteral("Frontespizio"), 1, 0},
                 {QStringLiteral("Relazioni dichiarazione"), 1, 1},
                 {QStringLiteral("Relazione tecnica"), 2, 1},
                 {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 2}},
                false,
                {}};
    }
    // An attachment brings no bookmarks. Its name becomes the title of a single top-level node,
    // and is also what the message quotes when the file is left out.
    static PdfPart attachment(const QString &file, const QString &name)
    {
        return {file, {}, true, name};
    }
};

TEST_F(PdfJoinTest, PartsFollowEachOtherWithTheirBookmarks)
{
    const QString c1 = blank(QStringLiteral("c1.pdf"), 3, 1);
    const QString a1 = blank(QStringLiteral("a1.pdf"), 2, 2);
    const QString c2 = blank(QStringLiteral("c2.pdf"), 3, 3);
    const QString a2 = blank(QStringLiteral("a2.pdf"), 2, 4);
    const QString out = path(QStringLiteral("VX9DICO.PDF"));

    // Both attachments carry the same name on purpose: each must still get its own node, at its
    // own page.
    const PdfJoinResult r = JoinPdf({copy(c1, QStringLiteral("Copia dichiarazione per Comune")),
                                     attachment(a1, QStringLiteral("SCHEMA.PDF")),
                                     copy(c2, QStringLiteral("Copia dichiarazione per INAIL")),
                                     attachment(a2, QStringLiteral("SCHEMA.PDF"))},
                                    out, info);
    EXPECT_EQ(r.pages, 10);
    EXPECT_TRUE(r.skipped.isEmpty());

    EXPECT_EQ(pageWidths(out), (QVector<int>{510, 511, 512, 520, 521, 530, 531, 532, 540, 541}));
    const PdfReadBack back = readPdf(out);
    // Start pages are running sums of the page counts 3, 2, 3, 2: the parts begin at 0, 3, 5 and
    // 8. The nodes stand in page order, with an attachment's node at depth 0 beside the copies
    // rather than under the one before it.
    const QVector<PdfNode> expected{
        {QStringLiteral("Copia dichiarazione per Comune"), 0, 0},
        {QStringLiteral("Frontespizio"), 1, 0},
        {QStringLiteral("Relazioni dichiarazione"), 1, 1},
        {QStringLiteral("Relazione tecnica"), 2, 1},
        {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 2},
        {QStringLiteral("SCHEMA.PDF"), 0, 3},
        {QStringLiteral("Copia dichiarazione per INAIL"), 0, 5},
        {QStringLiteral("Frontespizio"), 1, 5},
        {QStringLiteral("Relazioni dichiarazione"), 1, 6},
        {QStringLiteral("Relazione tecnica"), 2, 6},
        {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 7},
        {QStringLiteral("SCHEMA.PDF"), 0, 8},
    };
    EXPECT_EQ(back.outline, expected);
}

TEST_F(PdfJoinTest, WritesAuthorTitleAndOpensTheOutline)
{
    const QString out = path(QStringLiteral("out.pdf"));
    JoinPdf({copy(blank(QStringLiteral("c.pdf"), 3, 0), QStringLiteral("Copia dichiarazione"))},
            out, info);
    const PdfReadBack back = readPdf(out);
    EXPECT_EQ(back.author, QStringLiteral("VX9Dico"));
    EXPECT_EQ(back.title, QStringLiteral("Dichiarazione di conformità"));
    // This page mode asks a viewer to show the bookmarks panel when the document opens.
    EXPECT_EQ(back.pageMode, QStringLiteral("/UseOutlines"));
}

TEST_F(PdfJoinTest, DamagedAttachmentIsRepaired)
{
    QByteArray damaged = read(blank(QStringLiteral("ok.pdf"), 2, 5));
    // Every offset the reader is told about is wrong: it has to rebuild the
    // cross-reference table by scanning the file.
    const qsizetype start = damaged.lastIndexOf("startxref");
    // lastIndexOf gives -1 when the keyword is missing, which is also what an empty read leads to.
    // Without this stop, truncate would work on a wrong position.
    ASSERT_GT(start, 0);
    damaged.truncate(start);
    // The new offset lies far beyond the end of this small file, so following it can't reach a
    // cross-reference table.
    damaged += "startxref\n999999\n%%EOF\n";
    const QString a = bytes(QStringLiteral("damaged.pdf"), damaged);
    const QString out = path(QStringLiteral("out.pdf"));

    const PdfJoinResult r = JoinPdf({copy(blank(QStringLiteral("c.pdf"), 3, 0), "Copia"),
                                     attachment(a, QStringLiteral("DANNEGGIATO.PDF"))},
                                    out, info);
    EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join(u'\n').toStdString();
    // 550 and 551 are the pages of marker 5: both pages of the repaired file arrive, not just the
    // first.
    EXPECT_EQ(pageWidths(out), (QVector<int>{500, 501, 502, 550, 551}));
    EXPECT_EQ(readPdf(out).titlesAtDepth(0),
              (QStringList{QStringLiteral("Copia"), QStringLiteral("DANNEGGIATO.PDF")}));
}

TEST_F(PdfJoinTest, UnreadableAttachmentsAreLeftOutAndReported)
{
    const QString c = blank(QStringLiteral("c.pdf"), 3, 0);
    const QString good = blank(QStringLiteral("good.pdf"), 1, 9);
    const QString garbage = bytes(QStringLiteral("x.pdf"), "questo non è un PDF\n");
    const QString empty = bytes(QStringLiteral("empty.pdf"), QByteArray());
    const QString out = path(QStringLiteral("out.pdf"));

    // The good attachment comes last, which shows that leaving out two files doesn't stop the
    // parts behind them.
    const PdfJoinResult r =
        JoinPdf({copy(c, "Copia"), attachment(garbage, QStringLiteral("ROTTO.PDF")),
                 attachment(empty, QStringLiteral("VUOTO.PDF")),
                 attachment(good, QStringLiteral("BUONO.PDF"))},
                out, info);
    // The lines below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.skipped[0], QStringLiteral("Il file allegato \"ROTTO.PDF\" non è un PDF leggibile "
                                           "(il PDF è danneggiato o non è un PDF): non è stato "
                                           "unito alla stampa."));
    EXPECT_TRUE(r.skipped[1].contains(QStringLiteral("\"VUOTO.PDF\"")))
        << r.skipped[1].toStdString();
    // Three pages of the copy and one of the good attachment. Left-out files add neither pages nor
    // an outline node.
    EXPECT_EQ(r.pages, 4);
    EXPECT_EQ(readPdf(out).titlesAtDepth(0),
              (QStringList{QStringLiteral("Copia"), QStringLiteral("BUONO.PDF")}));
}

// A damaged page tree may name any object as a page: an attached file with
// a page that is no page is left out after every copy alike, with the
// reason, never joined after one copy and not the next.
TEST_F(PdfJoinTest, AnAttachmentWhosePageIsNoPageIsLeftOutAfterEveryCopy)
{
    const QString c = blank(QStringLiteral("c.pdf"), 1, 0);
    // Its pages tree names the page's content stream as its page; the
    // reader rebuilds the missing cross-reference table.
    const QByteArray damaged = "%PDF-1.4\n"
                               "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                               "2 0 obj << /Type /Pages /Kids [4 0 R] /Count 1 >> endobj\n"
                               "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                               "/Contents 4 0 R >> endobj\n"
                               "4 0 obj << /Length 17 >>\nstream\n0 0 m 100 100 l S\n"
                               "endstream\nendobj\n"
                               "trailer << /Root 1 0 R >>\n%%EOF\n";
    const QString file = bytes(QStringLiteral("d.pdf"), damaged);
    const QString out = path(QStringLiteral("out.pdf"));

    // The same damaged file is given twice, once behind each copy, so a verdict that depended on
    // what was joined before would show up as a difference.
    const PdfJoinResult r = JoinPdf({copy(c, "Copia 1"), attachment(file, "PAGINA.PDF"),
                                     copy(c, "Copia 2"), attachment(file, "PAGINA.PDF")},
                                    out, info);
    ASSERT_EQ(r.skipped.size(), 2);
    // The list has one entry for each time the file was left out, not one for each distinct file,
    // and the wording is the same both times.
    for (const QString &m : r.skipped)
        EXPECT_EQ(m, QStringLiteral("Il file allegato \"PAGINA.PDF\" non è un PDF leggibile (le "
                                    "pagine del PDF non si possono leggere): non è stato unito "
                                    "alla stampa."));
    EXPECT_EQ(r.pages, 2);
    EXPECT_EQ(readPdf(out).titlesAtDepth(0),
              (QStringList{QStringLiteral("Copia 1"), QStringLiteral("Copia 2")}));
}

TEST_F(PdfJoinTest, UnreadableCopyFailsWithoutResult)
{
    const QString out = path(QStringLiteral("out.pdf"));
    // Has the header of a PDF but no objects and no trailer, so there is nothing to rebuild the
    // document from.
    const QString garbage = bytes(QStringLiteral("c.pdf"), "%PDF-1.4\nniente\n");
    // A copy is treated more strictly than an attachment: being unreadable, it ends the join with
    // an error instead of an entry in skipped. The message must name the file by its path.
    const QString message = errorOf([&] { JoinPdf({copy(garbage, "Copia")}, out, info); });
    EXPECT_TRUE(message.contains(garbage)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PdfJoinTest, UnwritableResultRaisesTheReason)
{
    // The folders in this path are not created beforehand, so opening the result for writing fails
    // although the input is good.
    const QString out = path(QStringLiteral("missing/folder/out.pdf"));
    const QString message =
        errorOf([&] { JoinPdf({copy(blank(QStringLiteral("c.pdf"), 1, 0), "Copia")}, out, info); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile scrivere la stampa")))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace

// --- what the result stores once --------------------------------------------

namespace {

// What a page of a test file draws.
enum class Drawing {
    Own,     // a line of its own
    Common,  // the line every Common page draws
    Zipped,  // the Common line compressed, said to be so
    Unnamed, // the same compressed bytes, said to be plain
};

// The defaults matter: an empty {} in the tables below means a page with a line of its own, no
// picture and no link.
struct TestPage
{
    Drawing drawing = Drawing::Own;
    bool picture = false; // shows the file's one picture
    bool link = false;    // carries a link annotation
};

// A PDF of the given pages; page i is 500 + marker * 10 + i wide.
void writeTestPdf(const QString &path, const std::vector<TestPage> &pages, int marker)
{
    QPDF pdf;
    pdf.emptyPDF();
    // Made once, before the loop, so the pages that show it refer to one object in the file. Its
    // four bytes are the 2 x 2 samples of 8-bit grey that the dictionary below declares.
    QPDFObjectHandle picture = QPDFObjectHandle::newStream(&pdf, std::string(4, '\x80'));
    picture.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8 >>"));
    const std::string common = "0 0 m 10 10 l S\n";
    // qCompress puts a four-byte length before the zlib data. Dropping it leaves the bare stream
    // that /FlateDecode expects.
    const QByteArray zipped = qCompress(QByteArray::fromStdString(common)).mid(4);
    QPDFPageDocumentHelper helper(pdf);
    for (size_t i = 0; i < pages.size(); ++i) {
        const int width = 500 + marker * 10 + int(i);
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " +
                                                        std::to_string(width) + " 842] >>");
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        // The width is part of the drawing, so an Own page differs in content from pages of other
        // widths, in this file and in files with another marker.
        std::string content = "0 0 m " + std::to_string(width) + " 10 l S\n";
        if (pages[i].drawing == Drawing::Common)
            content = common;
        if (pages[i].picture) {
            resources.replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
            resources.getKey("/XObject").replaceKey("/Im1", picture);
            content += "q 10 0 0 10 0 0 cm /Im1 Do Q\n";
        }
        page.replaceKey("/Resources", resources);
        // A new stream for each page even when the content is equal. Sharing seen in the joined
        // file therefore comes from the join, not from the input.
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
        // Replaces the content built above with the same compressed bytes in both cases. Only the
        // declared filter differs, so comparing the bytes alone would wrongly treat the two kinds
        // as equal.
        if (pages[i].drawing == Drawing::Zipped || pages[i].drawing == Drawing::Unnamed)
            stream.replaceStreamData(zipped.toStdString(),
                                     pages[i].drawing == Drawing::Zipped
                                         ? QPDFObjectHandle::newName("/FlateDecode")
                                         : QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newNull());
        page.replaceKey("/Contents", stream);
        // The page has to be an indirect object before the link is made, because /P must refer to
        // this very page. Keys set afterwards still reach it, since the handle points to the
        // shared object.
        page = pdf.makeIndirectObject(page);
        if (pages[i].link) {
            QPDFObjectHandle link = pdf.makeIndirectObject(
                QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] >>"));
            link.replaceKey("/P", page);
            page.replaceKey("/Annots", QPDFObjectHandle::newArray({link}));
        }
        // The false means "not first": pages are appended, which keeps the widths rising with the
        // index.
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    // qpdf compresses unfiltered streams by default. Turned off here, so plain contents are
    // written as they are.
    writer.setCompressStreams(false);
    writer.write();
}

// How a joined file stores its pages.
struct Stored
{
    QVector<int> widths;
    int pictures = 0; // image objects
    int contents = 0; // content streams
    int links = 0;    // link annotations, each on the page it says
};

// Collects object identifiers in sets while walking the pages, so the counts are of distinct
// objects and not of uses: four pages that show one shared picture give 1.
Stored stored(const QString &path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    Stored s;
    std::set<QPDFObjGen> pictures, contents, links;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The test pages have a MediaBox of [0 0 width 842], so the third number, the right edge,
        // is the width.
        s.widths << int(page.getMediaBox().getArrayItem(2).getNumericValue());
        // Relies on /Contents being a reference to one stream. A direct array would have no
        // identifier of its own, and pages with such arrays would be counted as one.
        contents.insert(page.getObjectHandle().getKey("/Contents").getObjGen());
        for (auto &[name, picture] : page.getImages())
            pictures.insert(picture.getObjGen());
        for (QPDFAnnotationObjectHelper &link : page.getAnnotations("/Link")) {
            QPDFObjectHandle h = link.getObjectHandle();
            // A link counts only where /P leads back to the page that carries it. If two pages
            // shared one annotation, it would count once, and a link still pointing at another
            // page would not count.
            if (h.getKey("/P").getObjGen() == page.getObjectHandle().getObjGen())
                links.insert(h.getObjGen());
        }
    }
    s.pictures = int(pictures.size());
    s.contents = int(contents.size());
    s.links = int(links.size());
    return s;
}

struct TestFile
{
    const char *name;
    std::vector<TestPage> pages;
    int marker;
    // Such a file must stand after its original in the list, because files are made in order. Its
    // own pages and marker are then ignored.
    const char *sameAs = nullptr; // a copy of that file's bytes
};

struct TestInput
{
    const char *file;
    bool attachment;
    int firstPage = 0;
    // With the default of -1 the part takes the pages up to the end of the file.
    int pageCount = -1;
};

struct StoreCase
{
    const char *name;
    std::vector<TestFile> files;
    std::vector<TestInput> inputs;
    // Also gives the expected page count, through its size.
    QVector<int> widths;
    int pictures, contents, links;
    QVector<int> nodes; // the page each input's outline node shows
};

// GoogleTest finds this by argument type and prints the name in its messages, instead of a dump of
// the object's bytes.
void PrintTo(const StoreCase &c, std::ostream *os)
{
    *os << c.name;
}

const TestPage kPicture{Drawing::Own, true, false};
const TestPage kCommon{Drawing::Common, false, false};
const TestPage kLink{Drawing::Own, false, true};

// Expected counts, traced: the first case has four Own pages, so four contents but one picture. In
// the second, pages 500 and 510 share the common line and 501 keeps its own: two contents. In the
// third, the outer pages share and the middle one, with no filter, stays apart: two. In the last,
// 500, 501, 550 and 551 need one content stream each and the repeated attachment adds none, but
// its link page appears twice and each needs its own annotation: two links.
const StoreCase kStoreCases[] = {
    {"copies printed into one file share its picture",
     {{"copie.pdf", {kPicture, kPicture, kPicture, kPicture}, 0}},
     {{"copie.pdf", false, 0, 2}, {"copie.pdf", false, 2, 2}},
     {500, 501, 502, 503},
     1,
     4,
     0,
     {0, 2}},
    {"pages that draw the same keep one content stream",
     {{"c1.pdf", {kCommon, {}}, 0}, {"c2.pdf", {kCommon}, 1}},
     {{"c1.pdf", false}, {"c2.pdf", false}},
     {500, 501, 510},
     0,
     2,
     0,
     {0, 2}},
    {"the same bytes read another way stay apart",
     {{"c.pdf", {{Drawing::Zipped}, {Drawing::Unnamed}, {Drawing::Zipped}}, 0}},
     {{"c.pdf", false}},
     {500, 501, 502},
     0,
     2,
     0,
     {0}},
    {"an attached file met again shares its pages' contents, not its links",
     {{"c.pdf", {{}, {}}, 0}, {"a1.pdf", {kLink, kPicture}, 5}, {"a2.pdf", {}, 0, "a1.pdf"}},
     {{"c.pdf", false, 0, 1}, {"a1.pdf", true}, {"c.pdf", false, 1, 1}, {"a2.pdf", true}},
     {500, 550, 551, 501, 550, 551},
     1,
     4,
     2,
     {0, 1, 3, 4}},
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PdfJoinStores : public PdfJoinTest, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(PdfJoinStores, WhatRecursOnce)
{
    const StoreCase &c = GetParam();
    for (const TestFile &f : c.files) {
        if (f.sameAs)
            ASSERT_TRUE(QFile::copy(path(QString::fromLatin1(f.sameAs)),
                                    path(QString::fromLatin1(f.name))));
        else
            writeTestPdf(path(QString::fromLatin1(f.name)), f.pages, f.marker);
    }
    QVector<PdfPart> parts;
    for (const TestInput &in : c.inputs) {
        const QString name = QString::fromLatin1(in.file);
        PdfPart part = in.attachment ? attachment(path(name), name.toUpper())
                                     : copy(path(name), QStringLiteral("Copia"));
        // The default range takes the whole file. Two inputs may name one file with different
        // ranges, as when several copies were printed into one PDF.
        part.firstPage = in.firstPage;
        part.pageCount = in.pageCount;
        parts << part;
    }
    const QString out = path(QStringLiteral("out.pdf"));
    const PdfJoinResult r = JoinPdf(parts, out, info);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(r.pages, c.widths.size());

    const Stored s = stored(out);
    EXPECT_EQ(s.widths, c.widths);
    EXPECT_EQ(s.pictures, c.pictures);
    EXPECT_EQ(s.contents, c.contents);
    EXPECT_EQ(s.links, c.links);
    QVector<int> nodes;
    // Only top-level nodes are compared: the deeper bookmarks from copy() may point past the end
    // of these short ranges.
    for (const PdfNode &n : readPdf(out).outline)
        if (n.depth == 0)
            nodes << n.page;
    EXPECT_EQ(nodes, c.nodes);
}

// GoogleTest needs test names that are unique and free of spaces and punctuation, so two cases
// must differ in more than those. The apostrophe in "its pages' contents" simply disappears and
// the next word starts with a capital.
INSTANTIATE_TEST_SUITE_P(Cases, PdfJoinStores, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase> &info) {
                             // "pages that draw the same..." -> "PagesThatDrawTheSame..."
                             std::string name;
                             bool upper = true;
                             for (const char *c = info.param.name; *c; ++c) {
                                 // The cast is needed because the character functions are
                                 // undefined for negative values, which a plain char may hold.
                                 if (!std::isalnum(static_cast<unsigned char>(*c))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(static_cast<unsigned char>(*c)))
                                               : *c;
                                 upper = false;
                             }
                             return name;
                         });

} // namespace
