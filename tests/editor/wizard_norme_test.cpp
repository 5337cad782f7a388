/*
 * Tests the standards wizard from two sides. The first half runs the dialog by itself on a small
 * reference table: the use filters the kinds, the kind filters the descriptions, and the chosen
 * row yields the standards as one line. The second half goes through the declaration page, which
 * opens the wizard for the use ticked in the record and puts the result into DescrNorme. There a
 * replaceable runner takes the place of the modal dialog, so a test decides how the wizard ends,
 * while the fixture's dialogs record the questions and notices. The record's editing state matters
 * in both directions and is checked along the way.
 */
#include "PageChecks.h"

#include "editor/PageDichiarazioneDiConformita.h"
#include "editor/TFWizardNorme.h"
#include "widgets/DataEdits.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace vx9;

namespace {

// Fills a reference table the way the workbook import defines it (text
// columns "A" to "P"); each row from column A on.
void fillNorme(MemTable &norme, const std::vector<QStringList> &rows)
{
    // The table may already be open with other columns, so it is closed before the fields are set
    // and opened again afterwards. Earlier rows are gone after that, and tests use this to replace
    // the rows SetUp put in.
    norme.close();
    QVector<FieldDef> defs;
    for (char c = 'A'; c <= 'P'; ++c)
        defs << FieldDef(QString(QLatin1Char(c)), FieldType::String, 255);
    norme.setFields(defs);
    norme.open();
    for (const QStringList &row : rows) {
        norme.append();
        // Cells go in by position. A shorter row leaves its last columns unset; a row must not be
        // longer than the 16 columns defined above.
        for (int c = 0; c < row.size(); ++c)
            norme.field(c).setString(row[c]);
        norme.post();
    }
}

// Column A is the kind, B the use, C the description, and the standards start at D. Antenne has
// two rows under CIVILE, to show that a kind is listed once. The spaces around " Condominio " and
// " DM 37/08 " are there because the wizard treats them differently: descriptions keep them,
// standards lose them.
std::vector<QStringList> righe()
{
    return {
        {"Elettrico", "CIVILE", "Casa", "CEI 64-8", "", " DM 37/08 "},
        {"Elettrico", "INDUSTRIALE", "Capannone", "CEI 64-8"},
        {"Antenne", "CIVILE", " Condominio ", "CEI 100-7", "", "", "CEI 81-10"},
        {"Antenne", "CIVILE", "Villetta", "CEI 100-7"},
        {"Gas", "COMMERCIO", "Cucina", "UNI 7129"},
        {"Rivelazione", "ALTRI USI", "Scuola", "UNI 9795"},
    };
}

QStringList rows(DataGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString();
    return out;
}

// The user's click on a row, as the grid takes it.
void selectRow(DataGrid *grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

void doubleClickRow(DataGrid *grid, int row)
{
    // The position comes from the laid-out view and is relative to the viewport, so the grid has
    // to be visible and its events processed before this is called.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    // A real double click arrives as press, release, double click, release. A release reports no
    // button as held, since the button is up by then.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    }
}

class WizardNorme : public ::testing::Test
{
protected:
    void SetUp() override { fillNorme(norme, righe()); }

    // The wizard as the page leaves it to be shown.
    std::unique_ptr<TFWizardNorme> open(const char *uso)
    {
        auto w = std::make_unique<TFWizardNorme>(norme);
        w->Uso = QString::fromLatin1(uso);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Besides answering, it checks the buttons, so each call also verifies that Avanti belongs to
    // the first step and Indietro and Fine to the second.
    static bool onStepOne(const TFWizardNorme &w)
    {
        const bool one = w.AdvOfficePager1->currentWidget() == w.AdvOfficePager11;
        // The buttons follow the page shown.
        EXPECT_EQ(w.bAvanti->isEnabled(), one);
        EXPECT_EQ(w.bIndietro->isEnabled(), !one);
        EXPECT_EQ(w.bFine->isEnabled(), !one);
        return one;
    }

    MemTable norme{QStringLiteral("Norme")};
};

TEST_F(WizardNorme, WindowStepsAndButtonsReadAsTheInstallerExpects)
{
    TFWizardNorme w(norme);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Wizard norme"));
    // A request for 900 by 600 has to leave the window at 634 by 350.
    w.resize(900, 600);
    EXPECT_EQ(w.size(), QSize(634, 350)) << "the window keeps its size";
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);

    // Left to right along the bottom bar.
    QList<QPushButton *> buttons = {w.bAnnulla, w.bIndietro, w.bAvanti, w.bFine};
    const QStringList captions = {"&Annulla", "< &Indietro", "A&vanti >", "&Fine"};
    w.show();
    // Buttons are compared in pairs of neighbours, so the order holds whatever the exact spacing.
    // The window is shown first so that the layout has given them positions.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        if (i > 0) {
            EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x());
        }
    }
    EXPECT_TRUE(onStepOne(w));
    EXPECT_TRUE(w.Norme.isEmpty());
    EXPECT_TRUE(w.Impianto.isEmpty());

    const std::pair<QWidget *, QString> headings[] = {
        {w.AdvOfficePager11, QString::fromUtf16(u"Generalità di installazione")},
        {w.AdvOfficePager12, QStringLiteral("Descrizione schematica")}};
    for (const auto &[step, text] : headings) {
        const QList<QLabel *> labels = step->findChildren<QLabel *>();
        // Exactly one label on each step, which makes labels[0] the heading without a search by
        // name.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), text);
        EXPECT_TRUE(labels[0]->font().bold());
    }
    for (DataGrid *g : {w.DBGrid1, w.DBGrid2}) {
        EXPECT_EQ(g->model()->columnCount(), 1);
        EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Descrizione"));
        EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(g->verticalHeader()->isVisible());
        EXPECT_FALSE(g->showGrid());
        EXPECT_EQ(g->frameShape(), QFrame::NoFrame);
    }
    page_checks::expectLaidOut(&w, &w, QSize(634, 350));
}

TEST_F(WizardNorme, StepsLeadFromTheKindToItsDescriptionsAndBack)
{
    auto w = open("CIVILE");
    // Of the six rows three are for CIVILE. They give two kinds, each once and in the order of the
    // table, not of the alphabet; Gas and Rivelazione belong to other uses.
    EXPECT_EQ(rows(w->DBGrid1), (QStringList{"Elettrico", "Antenne"}));

    selectRow(w->DBGrid1, 1);
    w->bAvanti->click();
    EXPECT_EQ(w->Tipo, QStringLiteral("Antenne"));
    EXPECT_FALSE(onStepOne(*w));
    EXPECT_EQ(rows(w->DBGrid2), (QStringList{" Condominio ", "Villetta"}));

    w->bIndietro->click();
    EXPECT_TRUE(onStepOne(*w));
    // Going back keeps the place in the query as well as in the grid. Both count from 0, so 1 is
    // Antenne.
    EXPECT_EQ(w->Q1.recNo(), 1);
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1);

    selectRow(w->DBGrid1, 0);
    w->bAvanti->click();
    // The second list is built anew on each way forward: after Antenne's two descriptions it now
    // holds Elettrico's one.
    EXPECT_EQ(rows(w->DBGrid2), QStringList{"Casa"});
    EXPECT_TRUE(w->isVisible());
}

TEST_F(WizardNorme, FineReturnsTheChosenRowsStandardsJoined)
{
    auto w = open("CIVILE");
    selectRow(w->DBGrid1, 1);
    w->bAvanti->click();
    selectRow(w->DBGrid2, 0);
    w->bFine->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    // The standards of the row are read from column D on, and each is followed by a semicolon, the
    // last one included. The description is returned with its spaces.
    EXPECT_EQ(w->Norme, QStringLiteral("CEI 100-7;CEI 81-10;"));
    EXPECT_EQ(w->Impianto, QStringLiteral(" Condominio "));
}

TEST_F(WizardNorme, DoubleClicksTakeTheRowAtOnce)
{
    auto w = open("CIVILE");
    doubleClickRow(w->DBGrid1, 0);
    EXPECT_EQ(w->Tipo, QStringLiteral("Elettrico"));
    EXPECT_FALSE(onStepOne(*w));

    // The second step has just come to the front. Its grid needs a layout before visualRect() can
    // say where the row is.
    QApplication::processEvents();
    doubleClickRow(w->DBGrid2, 0);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The cell holds " DM 37/08 " with spaces around it; they are trimmed before joining.
    EXPECT_EQ(w->Norme, QStringLiteral("CEI 64-8;DM 37/08;"));
    EXPECT_EQ(w->Impianto, QStringLiteral("Casa"));
}

TEST_F(WizardNorme, AnnullaAndTheCloseBoxCancel)
{
    auto w = open("CIVILE");
    w->bAvanti->click();
    // Both results are filled by hand, so finding them empty afterwards proves that cancelling
    // cleared them.
    w->Norme = QStringLiteral("CEI 64-8;");
    w->Impianto = QStringLiteral("Casa");
    w->bAnnulla->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(w->Norme.isEmpty());
    EXPECT_TRUE(w->Impianto.isEmpty());

    auto closed = open("CIVILE");
    // A dialog's result starts as Rejected, so without this line the check below would pass even
    // if closing did nothing.
    closed->setResult(QDialog::Accepted);
    closed->close();
    EXPECT_EQ(closed->result(), QDialog::Rejected);
}

TEST_F(WizardNorme, AUseWithoutKindsLeadsToAnEmptyStepAndEmptyStandards)
{
    fillNorme(norme, {{"Elettrico", "CIVILE", "Casa", "CEI 64-8"}});
    auto w = open("INDUSTRIALE");
    EXPECT_TRUE(rows(w->DBGrid1).isEmpty());
    // With no row to take, Avanti still moves on, and Fine still accepts. Callers therefore see
    // Accepted with no standards, which is not the same as a cancelled wizard.
    w->bAvanti->click();
    EXPECT_EQ(w->Tipo, QString());
    EXPECT_TRUE(rows(w->DBGrid2).isEmpty());
    w->bFine->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->Norme, QString());
}

// --- the declaration page's side ---

class PaginaNorme : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        fillNorme(frame->Dati->Norme, righe());
        // Stands in for running the dialog modally, which would wait for a user. It looks up
        // answer when called, so a test may change it after SetUp. The use is copied because the
        // wizard may be gone by the time the test compares it.
        page()->setWizardRunner([this](TFWizardNorme &w) {
            ++shown;
            uso = w.Uso;
            return answer(w);
        });
    }

    TPageDichiarazioneDiConformita *page() const { return frame->PageDichiarazioneDiConformita; }
    Field field(const char *name) const
    {
        return frame->Dati->TDico.field(QString::fromLatin1(name));
    }
    // Ends with a post, so the record is not in editing when the wizard is called. An open edit
    // afterwards is the page's doing.
    void store(const char *name, const QVariant &value)
    {
        frame->DSDico.edit();
        field(name).setValue(value);
        frame->DSDico.post();
    }

    // The installer picks the first description of the first kind.
    static int pickFirst(TFWizardNorme &w)
    {
        w.show();
        w.bAvanti->click();
        w.bFine->click();
        return w.result();
    }

    std::function<int(TFWizardNorme &)> answer = pickFirst;
    int shown = 0;
    QString uso;
};

TEST_F(PaginaNorme, TheButtonOpensTheWizardForTheCheckedUse)
{
    QToolButton *b = page()->btnWizardNorme;
    EXPECT_EQ(b->objectName(), QStringLiteral("btnWizardNorme"));
    EXPECT_EQ(b->text(), QStringLiteral("..."));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Procedura guidata delle norme"));
    EXPECT_TRUE(b->isEnabled());

    const std::pair<const char *, const char *> usi[] = {{"Industriale", "INDUSTRIALE"},
                                                         {"Civile", "CIVILE"},
                                                         {"Commercio", "COMMERCIO"},
                                                         {"AltriUsi", "ALTRI USI"}};
    // Rejecting keeps the standards out of the record, so this test is about the use passed to the
    // wizard and no question can come up.
    answer = [](TFWizardNorme &) { return int(QDialog::Rejected); };
    for (const auto &[campo, parola] : usi) {
        // All four boxes are cleared before one is set, so each turn has exactly one use and none
        // is left from the turn before.
        for (const auto &[other, unused] : usi)
            store(other, false);
        store(campo, true);
        b->click();
        EXPECT_EQ(uso, QString::fromLatin1(parola));
    }
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

TEST_F(PaginaNorme, WithoutAUseTheInstallerIsToldAndNothingOpens)
{
    store("DescrNorme", QStringLiteral("CEI 64-8;"));
    page()->btnWizardNorme->click();
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("Selezionare almeno un uso dell'impianto.")});
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(field("DescrNorme").asString(), QStringLiteral("CEI 64-8;"));
}

TEST_F(PaginaNorme, ACancelledWizardLeavesTheStandardsAlone)
{
    store("Civile", true);
    store("DescrNorme", QStringLiteral("CEI 64-8;"));
    // Cancels from the second step, with a kind already chosen, so the choice made so far must be
    // dropped as well.
    answer = [](TFWizardNorme &w) {
        w.show();
        w.bAvanti->click();
        w.bAnnulla->click();
        return w.result();
    };
    page()->AdvToolButton1Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(field("DescrNorme").asString(), QStringLiteral("CEI 64-8;"));
    // A cancelled wizard must not even open the record for editing.
    EXPECT_FALSE(frame->DSDico.isEditing());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

struct Case
{
    const char *name;
    const char *before;
    std::optional<Dialogs::Button> reply; // none: nothing is asked
    const char *after;
};

class PaginaNormeCases : public PaginaNorme, public ::testing::WithParamInterface<Case>
{
};

TEST_P(PaginaNormeCases, TheChosenStandardsReplaceOrExtendTheLine)
{
    const Case &c = GetParam();
    store("Civile", true);
    store("DescrNorme", QString::fromUtf8(c.before));
    // An answer is queued just for the cases that ask.
    if (c.reply)
        dialogs.answerConfirm(*c.reply);
    page()->btnWizardNorme->click();

    EXPECT_EQ(field("DescrNorme").asString(), QString::fromUtf8(c.after));
    ASSERT_EQ(dialogs.questions.size(), c.reply ? 1 : 0);
    if (c.reply) {
        EXPECT_EQ(dialogs.questions[0].text,
                  QStringLiteral("Vuoi sostituire le norme dell'impianto?"));
        EXPECT_EQ(dialogs.questions[0].defaultButton, Dialogs::Button::No);
    }
    // The record stays in editing for the frame's ordinary posting.
    EXPECT_TRUE(frame->DSDico.isEditing());
    // The line on the page has to show the new text at once, while the record is not yet posted.
    EXPECT_EQ(page()->findChild<DataLineEdit *>(QStringLiteral("edDescrNorme"))->text(),
              QString::fromUtf8(c.after));
}

// A line of spaces counts as blank, so nothing is asked, but the spaces stay in front. The added
// text is joined on exactly as it is: without a semicolon at the end of the old line, "L. 186/68"
// runs straight into "CEI 64-8;".
INSTANTIATE_TEST_SUITE_P(
    Esiti, PaginaNormeCases,
    ::testing::Values(Case{"EmptyLineTakesTheStandards", "", std::nullopt, "CEI 64-8;DM 37/08;"},
                      Case{"BlankLineIsKeptInFront", "   ", std::nullopt, "   CEI 64-8;DM 37/08;"},
                      Case{"NoAppendsToTheLine", "L. 186/68;", Dialogs::Button::No,
                           "L. 186/68;CEI 64-8;DM 37/08;"},
                      Case{"NoAppendsWithoutAddingASemicolon", " L. 186/68", Dialogs::Button::No,
                           " L. 186/68CEI 64-8;DM 37/08;"},
                      Case{"YesReplacesTheLine", "L. 186/68;", Dialogs::Button::Yes,
                           "CEI 64-8;DM 37/08;"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaginaNorme, EmptyStandardsEmptyTheLineOnlyWhenReplacing)
{
    // With no rows at all the wizard is accepted with no standards. Adding nothing leaves the line
    // as it was, while replacing clears it.
    fillNorme(frame->Dati->Norme, {});
    store("Civile", true);
    store("DescrNorme", QStringLiteral("CEI 64-8;"));
    dialogs.answerConfirm(Dialogs::Button::No);
    page()->AdvToolButton1Click();
    EXPECT_EQ(field("DescrNorme").asString(), QStringLiteral("CEI 64-8;"));

    dialogs.answerConfirm(Dialogs::Button::Yes);
    page()->AdvToolButton1Click();
    EXPECT_EQ(field("DescrNorme").asString(), QString());
}

// The line holds 100 characters: standards that do not fit are left out
// whole, the installer is told which, and the check keeps them in mind.
TEST_F(PaginaNorme, StandardsBeyondTheLineAreToldNeverCut)
{
    store("Civile", true);
    // Both standards take 9 characters with their semicolons. From 95 neither fits (104); from 85
    // the first fits (94) and the second does not (103); from 70 both do (88).
    const struct
    {
        int chars; // already on the line
        const char *added;
        const char *left; // as the box names them
    } cases[] = {{95, "", "CEI 64-8; DM 37/08"},
                 {85, "CEI 64-8;", "DM 37/08"},
                 {70, "CEI 64-8;DM 37/08;", ""}};
    for (const auto &c : cases) {
        // Emptied on each turn, so the count below refers to this case alone.
        dialogs.informations.clear();
        const QString lunga = QString(c.chars, u'x');
        store("DescrNorme", lunga);
        dialogs.answerConfirm(Dialogs::Button::No);
        page()->AdvToolButton1Click();
        EXPECT_EQ(field("DescrNorme").asString(), lunga + QString::fromLatin1(c.added)) << c.chars;
        if (*c.left) {
            ASSERT_EQ(dialogs.informations.size(), 1) << c.chars;
            EXPECT_TRUE(dialogs.informations[0].contains(QString::fromLatin1(c.left)))
                << dialogs.informations[0].toStdString();
            EXPECT_TRUE(dialogs.informations[0].contains(QStringLiteral("100 caratteri")));
        } else {
            EXPECT_TRUE(dialogs.informations.isEmpty()) << c.chars;
        }
        // The list of what was left out is renewed by each run: the last case, where everything
        // fits, has to clear what the one before it left.
        EXPECT_EQ(frame->Dati->NormeEscluse.join(QStringLiteral("; ")),
                  QString::fromLatin1(c.left));
        // Closes the edit that the page leaves open after taking the standards.
        frame->DSDico.post();
    }
}

} // namespace
