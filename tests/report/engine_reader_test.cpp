// The template reader: errors with their lines, blocks, parameters, heredoc.

#include "EngineFixture.h"
#include "support/ErrorOf.h"
#include "util/Error.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vx9;
using namespace vx9::report;
using namespace vx9::report::testing;

using vx9::test::errorOf;
namespace {

// One template the reader must refuse. The text is the whole template, header line included, so a
// row can also break the header itself.
struct BadTemplate
{
    // Becomes the last part of the test's name through the generator below; GoogleTest wants it
    // unique and made of letters, digits and underscores.
    const char *name;
    const char *text;
    int line;
    const char *reason; // part of the message
};

class ReaderErrors : public ::testing::TestWithParam<BadTemplate>
{
};

TEST_P(ReaderErrors, NameTheLineAndTheReason)
{
    const BadTemplate &c = GetParam();
    ReportDocumento report;
    const QString message = errorOf([&] { report.LoadFromText(c.text, QStringLiteral("m.rtm")); },
                                    std::string("accepted: ") + c.text);
    if (message.isEmpty())
        return;
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Il modello di stampa \"m.rtm\" non è valido (riga %1): ").arg(c.line)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(u'.'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderErrors,
    ::testing::Values(
        BadTemplate{"EmptyText", "", 1, "vx9-report 1"},
        BadTemplate{"NoHeader", "page width=210\n", 1, "vx9-report 1"},
        BadTemplate{"UnknownVersion", "vx9-report 2\n", 1, "versione"},
        BadTemplate{"UnknownKeyword", "vx9-report 1\n\n# c\npagina width=3\n", 4, "\"pagina\""},
        BadTemplate{"MisspelledAttribute", "vx9-report 1\npage widht=210\n", 2, "\"widht\""},
        BadTemplate{"NotANumber", "vx9-report 1\npage width=abc\n", 2, "numero"},
        BadTemplate{
            "UnknownFlag",
            "vx9-report 1\nsection S\n detail height=5\n  text value=\"a\" bodl\n end\nend\n", 4,
            "\"bodl\""},
        BadTemplate{"UnclosedQuote",
                    "vx9-report 1\nsection S\n detail height=5\n  text value=\"a\n end\nend\n", 4,
                    "virgolette"},
        BadTemplate{
            "UnquotedBlank",
            "vx9-report 1\nsection S\n detail height=5\n  text value=ciao mondo\n end\nend\n", 4,
            "\"mondo\""},
        BadTemplate{"KeepNextWithoutField",
                    "vx9-report 1\nsection S\n detail height=5 keepnext=T\n end\nend\n", 3,
                    "\"keepnext\" vuole Tabella.Campo"},
        BadTemplate{"FieldWithoutTable",
                    "vx9-report 1\nsection S\n detail height=5\n  text value=@T\n end\nend\n", 4,
                    "@Tabella.Campo"},
        BadTemplate{"UnknownAlignment",
                    "vx9-report 1\nsection S\n detail height=5\n  text align=middle\n end\nend\n",
                    4, "middle"},
        BadTemplate{"ParameterOutsideBlock",
                    "vx9-report 1\nsection S\n detail height=5\n  text value=$p\n end\nend\n", 4,
                    "blocco"},
        BadTemplate{"UnknownBlock",
                    "vx9-report 1\nsection S\n detail height=5\n  use nessuno\n end\nend\n", 4,
                    "\"nessuno\" non esiste"},
        BadTemplate{"BlockUsesItself", "vx9-report 1\nblock a\n use a\nend\n", 3, "usa se stesso"},
        BadTemplate{"BlocksUseEachOther",
                    "vx9-report 1\nblock a\n use b\nend\nblock b\n use a\nend\n", 6,
                    "usa se stesso"},
        BadTemplate{
            "MissingParameter",
            "vx9-report 1\nblock a\n text value=$t\nend\nsection S\n detail height=1\n  use a\n "
            "end\nend\n",
            7, "manca il parametro \"t\""},
        BadTemplate{
            "UnknownParameter",
            "vx9-report 1\nblock a\n text value=\"x\"\nend\nsection S\n detail height=1\n  use a "
            "tt=\"y\"\n end\nend\n",
            7, "non ha il parametro \"tt\""},
        BadTemplate{"UnendedRichText",
                    "vx9-report 1\nsection S\n detail height=5\n  rich w=10 <<FINE\n  testo\n", 4,
                    "\"FINE\""},
        BadTemplate{"HereTextOnPlainText",
                    "vx9-report 1\nsection S\n detail height=5\n  text value=\"a\" "
                    "<<FINE\nx\nFINE\n end\nend\n",
                    4, "rich"},
        BadTemplate{
            "SecondDetail",
            "vx9-report 1\nsection S\n detail height=5\n end\n detail height=3\n end\nend\n", 5,
            "già"},
        BadTemplate{"DetailWithoutHeight", "vx9-report 1\nsection S\n detail\n end\nend\n", 3,
                    "height"},
        BadTemplate{"UnknownBand", "vx9-report 1\nsection S\n band height=3\n end\nend\n", 3,
                    "\"band\""},
        BadTemplate{"UnclosedSection", "vx9-report 1\nsection S\n detail height=5\n", 3,
                    "non è chiusa"},
        BadTemplate{"VisibleWithUnknownSection",
                    "vx9-report 1\nsection S visible-with=Altra\nend\n", 2, "\"Altra\""},
        BadTemplate{"SectionTwice", "vx9-report 1\nsection S\nend\nsection S\nend\n", 4,
                    "già definita"},
        BadTemplate{"GroupWithoutRange",
                    "vx9-report 1\nsection S\n group field=T.G height=3\n end\n detail height=3\n "
                    "end\nend\n",
                    3, "range=all"},
        BadTemplate{"StrayEnd", "vx9-report 1\nend\n", 2, "end"},
        BadTemplate{"ColorOutOfRange",
                    "vx9-report 1\nsection S\n detail height=5\n  frame color=300\n end\nend\n", 4,
                    "300"},
        BadTemplate{"PictureWithoutSource",
                    "vx9-report 1\nsection S\n detail height=5\n  picture w=3 h=3\n end\nend\n", 4,
                    "picture"},
        BadTemplate{"NotUtf8", "vx9-report 1\n\xff\xfe\n", 2, "UTF-8"},
        // Not numbers a page can hold: an endless band would never end paging.
        BadTemplate{"InfinitePageHeight", "vx9-report 1\npage height=inf\n", 2, "numero"},
        BadTemplate{"NanBandHeight", "vx9-report 1\nsection S\n detail height=nan\n end\nend\n", 3,
                    "numero"},
        BadTemplate{"HugeBandHeight", "vx9-report 1\nsection S\n detail height=1e300\n end\nend\n",
                    3, "\"height\" è fuori misura"},
        BadTemplate{"HugeNegativeHeight",
                    "vx9-report 1\nsection S\n detail height=5\n  text h=-1e20 value=\"a\"\n "
                    "end\nend\n",
                    4, "\"h\" è fuori misura"},
        BadTemplate{"HugeLineCount",
                    "vx9-report 1\nsection S\n detail height=5\n  text lines=1e12 value=\"a\"\n "
                    "end\nend\n",
                    4, "\"lines\" è fuori misura"},
        BadTemplate{"FractionalLineCount",
                    "vx9-report 1\nsection S\n detail height=5\n  text lines=0.5 value=\"a\"\n "
                    "end\nend\n",
                    4, "\"lines\" vuole un numero intero"},
        BadTemplate{"CheckBoxWithoutSide",
                    "vx9-report 1\nsection S\n detail height=5\n  check w=0 value=@T.Nome\n "
                    "end\nend\n",
                    4, "lato della casella"}),
    [](const ::testing::TestParamInfo<BadTemplate> &info) { return std::string(info.param.name); });

// A load must replace the layout as a whole or not at all. Two failures are tried on the same
// object after one good load: a template that breaks off half-way and a file that can't be read.
TEST(Reader, AFailedLoadKeepsThePreviousLayout)
{
    ReportDocumento report;
    report.LoadFromText(kHead + "section Prima\nend\n", QStringLiteral("buono.rtm"));
    // Seconda is never closed, so the error comes when the reader has already met its name; a
    // reader that filled the document while reading would have lost Prima by then.
    EXPECT_THROW(report.LoadFromText(kHead + "section Seconda\n", QStringLiteral("cattivo.rtm")),
                 Error);
    EXPECT_EQ(report.sectionNames(), QStringList{QStringLiteral("Prima")});

    // A path inside a new, empty directory can't exist, so reading it is sure to fail.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nessuno.rtm"));
    const QString message = errorOf([&] { report.LoadFromFile(missing); });
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Impossibile leggere il modello di stampa \"%1\": ").arg(missing)))
        << message.toStdString();
    EXPECT_EQ(report.sectionNames(), QStringList{QStringLiteral("Prima")});
}

TEST(Reader, TheBuiltInLayoutReads)
{
    // The ":/" path is a Qt resource, so it exists only when the resources are linked into the
    // test program. Checking this first tells a missing resource from a template that is wrong.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/report/VX9Dico.rtm")));
    EXPECT_NO_THROW(ReportDocumento()); // raises when the joined template is not valid
}

using ReaderLayout = EngineFixture;

// A block's x and y add up through nested uses, and a parameter can be handed on: the section
// gives primo to doppia, which gives it to riga as valore, where the text item takes it.
TEST_F(ReaderLayout, BlocksArePlacedWithTheirOffsetAndParameters)
{
    table(QStringLiteral("T"), {QStringLiteral("Rossi")});
    const LaidOutReport r = lay("block riga\n"
                                "  text x=1 y=2 w=50 h=5 value=$valore\n"
                                "end\n"
                                "block doppia\n"
                                "  use riga x=10 y=0 valore=$primo\n"
                                "  use riga x=10 y=10 valore=\"fisso \\\"q\\\"\"\n"
                                "end\n"
                                "section S\n"
                                "  detail height=30\n"
                                "    use doppia x=5 y=3 primo=@T.Nome\n"
                                "  end\n"
                                "end\n");
    ASSERT_EQ(r.pages.size(), 1);
    const auto items = EngineFixture::itemsOf(r.pages[0], DrawItem::Text);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("Rossi"));
    // The source is the field reference that arrived through both parameters, not $valore or
    // $primo.
    EXPECT_EQ(items[0].source, QStringLiteral("@T.Nome"));
    // margin 10 + use 5 + use 10 + item 1
    EXPECT_DOUBLE_EQ(items[0].rect.left(), 26);
    // Top margin 10 + use 3 + use 0 + item 2.
    EXPECT_DOUBLE_EQ(items[0].rect.top(), 15);
    EXPECT_EQ(items[1].text, QStringLiteral("fisso \"q\""));
    // The second riga is placed 10 lower: 10 + 3 + 10 + 2.
    EXPECT_DOUBLE_EQ(items[1].rect.top(), 25);
}

// A check box takes its side from w alone, and its height follows; with no w the side is 6.3 mm.
TEST_F(ReaderLayout, ACheckBoxIsASquareOfItsSide)
{
    table(QStringLiteral("T"), {QStringLiteral("Rossi")});
    const LaidOutReport r = lay("section S\n"
                                "  detail height=30\n"
                                "    check x=1 y=2 value=@T.Nome\n"
                                "    check x=1 y=12 w=4.2 value=@T.Nome\n"
                                "  end\n"
                                "end\n");
    ASSERT_EQ(r.pages.size(), 1);
    const auto items = EngineFixture::itemsOf(r.pages[0], DrawItem::Check);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].rect, QRectF(11, 12, 6.3, 6.3));
    EXPECT_EQ(items[1].rect, QRectF(11, 22, 4.2, 4.2));
}

// A heredoc ends at the first line that holds only its tag, with blanks allowed on either side. A
// line that merely starts with the tag is content.
TEST_F(ReaderLayout, HeredocContentIsTheRichText)
{
    const LaidOutReport r = lay("section S\n"
                                "  detail height=30\n"
                                "    rich x=0 y=0 w=100 h=20 <<FINE\n"
                                "Prima riga\n"
                                "   FINE non chiude\n"
                                "  FINE  \n"
                                "  end\n"
                                "end\n");
    ASSERT_EQ(r.pages.size(), 1);
    const auto rich = EngineFixture::itemsOf(r.pages[0], DrawItem::Rich);
    ASSERT_EQ(rich.size(), 1);
    // The leading blanks of the second line are kept, and the line break before the closing tag is
    // not part of the text.
    EXPECT_EQ(rich[0].text, QStringLiteral("Prima riga\n   FINE non chiude"));
}

// LoadFromText is given no tables, so a wrong table or field name can't show there; this test goes
// through lay(), with table T at hand.
TEST_F(ReaderLayout, UnknownTablesAndFieldsNameTheirLine)
{
    table(QStringLiteral("T"), {QStringLiteral("a")});
    // The first reference fails on the table, the second on the field: T exists but has no
    // Cognome.
    for (const char *ref : {"@X.Nome", "@T.Cognome"}) {
        const QString message = errorOf(
            [&] {
                lay(QByteArray("section S\n  detail height=5\n\n    text value=") + ref +
                    "\n  end\nend\n");
            },
            ref);
        EXPECT_TRUE(message.contains(QStringLiteral("(riga 7)"))) << message.toStdString();
    }
}

} // namespace
