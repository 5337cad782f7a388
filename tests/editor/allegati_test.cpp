/*
 * Ticks and clears the attachment boxes on a document's cover and checks what follows: the list
 * text on the cover, the two correspondence variants, the declaration's table and the report tabs.
 * The helpers find a box by its tag, click it, and read the outcome from the tables and the pager.
 * They go through the fixture's current `frame`, so a test that builds another frame must assign
 * it there before clicking. Two tests also read the settings file in the fixture's directory, and
 * they read it again at each check because saving and posting change it.
 */
#include "FrameFixture.h"
#include "PageInput.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageDichiarazioneDiRispondenza.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/TFrameRelazione.h"
#include "widgets/DataChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

using namespace vx9;

namespace {

class Allegati : public FrameFixture
{
protected:
    // Finds a box by its dynamic "tag" property. A box without that property would read as tag 0,
    // since an unset property converts to zero.
    DataCheckBox *box(int tag) const
    {
        for (DataCheckBox *b : frame->PageFrontespizio->documentiAllegati()) {
            if (b->property("tag").toInt() == tag)
                return b;
        }
        // Callers use the result at once, so a tag passed here must belong to an existing box;
        // this message names the one that was not found.
        ADD_FAILURE() << "no box with tag " << tag;
        return nullptr;
    }
    // What a user's click does.
    void click(int tag) { box(tag)->click(); }
    QString elenco() { return cover().field(QStringLiteral("DocumentiAllegati")).asString(); }
    MemTable &cover() { return frame->Dati->TFrontespizio; }
    QTabWidget *pager() const { return frame->PageRelazioni->AdvOfficePager3; }
    // Joins object name and caption with a bar, so that one list comparison checks which tabs are
    // open, what they are called and their order.
    QStringList pageNames() const
    {
        QStringList out;
        for (int i = 0; i < pager()->count(); ++i)
            out << pager()->widget(i)->objectName() + u'|' + pager()->tabText(i);
        return out;
    }
};

TEST_F(Allegati, ListFollowsTheFixedOrderWhateverTheClickOrder)
{
    const struct
    {
        // Tags in the order they are clicked. {8, 1, 9} must still list the declaration of tag 9
        // first, then the report of tag 1, then the plan of tag 8; {5, 5} ticks and clears the
        // same box and leaves nothing.
        std::vector<int> clicks;
        QString expected;
    } cases[] = {
        {{}, QString()},
        {{3, 0},
         QStringLiteral("- Dichiarazione di conformità\r\n- Verifiche e prove funzionali "
                        "d'idoneità\r\n")},
        {{8, 1, 9},
         QStringLiteral("- Dichiarazione di rispondenza\r\n- Relazione tecnica\r\n- "
                        "Piano Operativo di Sicurezza\r\n")},
        {{5, 5}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Each case gets a new host and frame, so no tick is carried over from the case before.
        QWidget host;
        frame = createFrame(host);
        click(0); // something to clear, so that an empty list is rebuilt too
        click(0);
        for (int tag : c.clicks)
            click(tag);
        EXPECT_EQ(elenco(), c.expected);
        // The host goes out of scope at the end of this pass, so the fixture must not keep
        // pointing at the frame built on it.
        frame = nullptr;
    }
}

TEST_F(Allegati, VariantsOfCorrespondenceExcludeEachOther)
{
    click(10);
    EXPECT_TRUE(frame->rispondenzaIngVisible());
    // Marks the first variant's row. If the switch below kept that row instead of starting a new
    // one, this true would still be there.
    frame->Dati->TRispondenza.field(QStringLiteral("Civile")).setBoolean(true);
    frame->Dati->TRispondenza.post();

    click(9);
    // Three places must agree after the switch: the flag in the cover's table, the box that shows
    // it, and the page of the variant.
    EXPECT_FALSE(cover().field(QStringLiteral("DichiarazioneDiRispondenzaIng")).asBoolean());
    EXPECT_FALSE(box(10)->isChecked());
    EXPECT_FALSE(frame->rispondenzaIngVisible());
    EXPECT_TRUE(frame->rispondenzaPeritoVisible());
    EXPECT_EQ(elenco(), QStringLiteral("- Dichiarazione di rispondenza\r\n"));
    // Started afresh: one new row, without what the other variant held.
    MemTable &rispondenza = frame->Dati->TRispondenza;
    // Stores an edit that may still be open, so that the count and the flag are read from a
    // settled table.
    rispondenza.storePending();
    EXPECT_EQ(rispondenza.recordCount(), 1);
    EXPECT_FALSE(rispondenza.field(QStringLiteral("Civile")).asBoolean());

    // Clearing a variant leaves the declaration as it is.
    click(9);
    EXPECT_FALSE(frame->rispondenzaPeritoVisible());
    // The row count stays at 1: clearing the box closes the page but neither deletes the row nor
    // adds one.
    EXPECT_EQ(rispondenza.recordCount(), 1);
    EXPECT_EQ(elenco(), QString());
}

TEST_F(Allegati, TheCompanyDataRememberedAreThoseOfTheCorrespondencePageShown)
{
    // In the settings, the section of one variant: its lines up to the next.
    auto section = [this](const char *name) {
        const QString ini = QString::fromUtf8(readFile(path(QStringLiteral("VX9Dico.ini"))));
        // The brackets are part of the search, so a name matches a whole section header and not a
        // value that happens to contain it.
        const qsizetype start = ini.indexOf(QStringLiteral("[%1]").arg(QLatin1String(name)));
        // Cuts from the header to the next '['. A header at 40 and the next at 95 give 55
        // characters; with no later section the length is negative and mid() takes the rest. A
        // missing section gives an empty string.
        return start < 0 ? QString() : ini.mid(start, ini.indexOf(u'[', start + 1) - start);
    };

    // Ticked on the cover, typed on its page, saved at once.
    click(9);
    // The page has to be the current one before its box can take the keyboard.
    frame->AdvOfficePager1->setCurrentWidget(frame->PageDichiarazioneDiRispondenzaPerito);
    auto *sottoscritto = frame->PageDichiarazioneDiRispondenzaPerito->findChild<QLineEdit *>(
        QStringLiteral("edSottoscritto"));
    ASSERT_NE(sottoscritto, nullptr);
    sottoscritto->setFocus();
    page_input::type(sottoscritto, QStringLiteral("Paolo Verdi"));
    // The test moves the focus nowhere between typing and saving, so the save has to pick up the
    // text from a box still in use.
    frame->Salva(path(QStringLiteral("perito.dcx")), true);
    EXPECT_TRUE(section("RispondenzaPerito").contains(QStringLiteral("Paolo Verdi")))
        << qPrintable(section("RispondenzaPerito"));

    // A document whose cover asks for neither variant leaves the page open,
    // and what is stored is still the professional's.
    ASSERT_TRUE(frame->Apri(savedDocument(QStringLiteral("nessuna.dcx"), {})));
    // Confirms the starting point of the second half: the page is still the professional's
    // although the opened cover ticks neither variant.
    ASSERT_TRUE(frame->rispondenzaPeritoVisible());
    MemTable &rispondenza = frame->Dati->TRispondenza;
    // Writes to the table directly, without a box or a save, so it is the post that must bring the
    // name into the right section.
    rispondenza.append();
    rispondenza.field(QStringLiteral("Sottoscritto")).setString(QStringLiteral("Anna Neri"));
    rispondenza.post();
    EXPECT_TRUE(section("RispondenzaPerito").contains(QStringLiteral("Anna Neri")))
        << qPrintable(section("RispondenzaPerito"));
    // The empty string means that the other variant's header was never written, not just that the
    // name is absent from it.
    EXPECT_EQ(section("RispondenzaIng"), QString());
}

// Switching variant on the cover: each form starts from the company data
// its own variant remembered, never from the other's.
TEST_F(Allegati, EachVariantTakesAndRemembersItsOwnCompanyData)
{
    auto section = [this](const char *name) {
        const QString ini = QString::fromUtf8(readFile(path(QStringLiteral("VX9Dico.ini"))));
        const qsizetype start = ini.indexOf(QStringLiteral("[%1]").arg(QLatin1String(name)));
        return start < 0 ? QString() : ini.mid(start, ini.indexOf(u'[', start + 1) - start);
    };
    // Both pages have a box with this object name, so the search must start from the page. The
    // caller asserts the result, because ASSERT macros cannot be used in a lambda that returns a
    // value.
    auto sottoscritto = [this](QWidget *page) {
        auto *e = page->findChild<QLineEdit *>(QStringLiteral("edSottoscritto"));
        EXPECT_NE(e, nullptr);
        return e;
    };
    QWidget *ing = frame->pageDichiarazioneDiRispondenzaIng;
    QWidget *perito = frame->PageDichiarazioneDiRispondenzaPerito;
    const struct
    {
        int tag;
        QWidget *page;
        const char *section;
        QString shown; // what the form shows once ticked
        // Empty when the step types nothing and just looks at what was remembered.
        QString typed;
    } steps[] = {
        {10, ing, "RispondenzaIng", QString(), QStringLiteral("Ugo Bianchi")},
        {9, perito, "RispondenzaPerito", QString(), QStringLiteral("Paolo Verdi")},
        {10, ing, "RispondenzaIng", QStringLiteral("Ugo Bianchi"), QString()},
        {9, perito, "RispondenzaPerito", QStringLiteral("Paolo Verdi"), QString()},
    };
    // The steps share one frame and build on each other: the third expects the "Ugo Bianchi" typed
    // in the first, after the second has put "Paolo Verdi" on the other page. Changing their order
    // changes the expected texts.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.section);
        click(s.tag);
        frame->AdvOfficePager1->setCurrentWidget(s.page);
        QLineEdit *e = sottoscritto(s.page);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), s.shown);
        if (!s.typed.isEmpty()) {
            e->setFocus();
            // Selects what is there, so that the typed name replaces it instead of being added to
            // it.
            e->selectAll();
            page_input::type(e, s.typed);
        }
        // The settings are read from disk right after this, so text still waiting in the box must
        // be stored first.
        frame->storePendingEdits();
        EXPECT_TRUE(section(s.section).contains(s.typed.isEmpty() ? s.shown : s.typed))
            << qPrintable(section(s.section));
    }
    EXPECT_FALSE(section("RispondenzaPerito").contains(QStringLiteral("Ugo Bianchi")));
    EXPECT_FALSE(section("RispondenzaIng").contains(QStringLiteral("Paolo Verdi")));
}

TEST_F(Allegati, DeclarationTickedPutsItInEditing)
{
    // Without this check, a table already in editing would make the test pass with no help from
    // the click.
    ASSERT_FALSE(frame->Dati->TDico.isEditing());
    click(0);
    EXPECT_TRUE(frame->Dati->TDico.isEditing());
}

TEST_F(Allegati, ReportBoxOpensAndClosesItsPageOnce)
{
    click(3);
    click(5);
    EXPECT_EQ(pageNames(),
              QStringList({QStringLiteral("AdvPage_cbVerificheEProve|Verifiche e prove "
                                          "funzionali d'idoneità"),
                           QStringLiteral("AdvPage_cbManutenzioneImpianto|Manutenzione "
                                          "dell'impianto")}));
    // The tab opened last is the one in front.
    EXPECT_EQ(pager()->currentIndex(), 1);

    // A QPointer turns null when its object is destroyed. It shows below that clearing the box
    // destroys the report's frame instead of hiding it.
    QPointer<TFrameRelazione> first = frame->TrovaFrameRelazione(pager(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Filtro, QStringLiteral("C"));
    EXPECT_EQ(first->Label7->text(), pager()->tabText(0));
    click(3); // clear
    click(3); // tick again
    // Two tabs, not three: the second tick replaced the closed page and left the other report
    // alone.
    ASSERT_EQ(pager()->count(), 2);
    EXPECT_FALSE(first);
    EXPECT_EQ(pager()->currentWidget()->objectName(), QStringLiteral("AdvPage_cbVerificheEProve"));
    EXPECT_TRUE(frame->TrovaFrameRelazione(pager(), pager()->currentIndex()));
    // With two tabs open, index 5 is out of range and must give null.
    EXPECT_EQ(frame->TrovaFrameRelazione(pager(), 5), nullptr);
}

TEST_F(Allegati, ClearingABoxWithoutPageChangesOnlyTheList)
{
    // Ticks the box through its field instead of a click, so that the click below clears a box
    // whose report page was not opened. The refresh makes the box show the field.
    typeIntoCover("RelazioneTecnica", true, false);
    box(1)->refresh();
    ASSERT_TRUE(box(1)->isChecked());
    click(1);
    EXPECT_EQ(pager()->count(), 0);
    EXPECT_EQ(elenco(), QString());
}

TEST_F(Allegati, BoxesFollowingALoadedDocumentRebuildNothing)
{
    QWidget host;
    TFrameDico *other = createFrame(host);
    other->DSFrontespizio.edit();
    other->Dati->TFrontespizio.field(QStringLiteral("DichiarazioneDiRispondenzaIng"))
        .setBoolean(true);
    // A text that no rebuild from the boxes could produce. If loading the document counted as
    // clicking its boxes, this text would be overwritten and tabs might open.
    other->Dati->TFrontespizio.field(QStringLiteral("DocumentiAllegati"))
        .setString(QStringLiteral("come salvato"));
    const QString file = path(QStringLiteral("doc.dcx"));
    other->Salva(file, true);

    ASSERT_TRUE(frame->Apri(file));
    EXPECT_TRUE(box(10)->isChecked());
    EXPECT_EQ(elenco(), QStringLiteral("come salvato"));
    EXPECT_EQ(pager()->count(), 0);
}

TEST_F(Allegati, OtherBoxesOpenNoReportPage)
{
    // Ticking 10 clears 9, so both correspondence variants get their turn before the tabs are
    // counted.
    for (int tag : {0, 9, 10})
        click(tag);
    EXPECT_EQ(pager()->count(), 0);
}

} // namespace
