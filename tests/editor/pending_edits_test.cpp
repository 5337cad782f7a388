// Whatever control the user is typing into when "Salva", "Stampa" or the
// closing of the tab comes, what was typed is in the document: report
// cards, certificate cards, attachment cards, the materials grid and the
// record pages all go through the frame's one store of pending edits.
#include "PageInput.h"

#include "editor/PageCertificato.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/Pagelink.h"
#include "editor/TFPrintOption.h"
#include "editor/TFrameRelazione.h"
#include "widgets/DataCardView.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"

#include <QTabWidget>

using namespace vx9;
using namespace page_input;

namespace {

class PendingEdits : public FrameFixture
{
protected:
    // Opens the report of that cover check box and adds a line to it, the
    // new line left in editing as the navigator leaves it.
    TFrameRelazione *reportWithNewLine()
    {
        for (DataCheckBox *b : frame->PageFrontespizio->documentiAllegati())
            if (b->property("tag").toInt() == 1)
                b->click();
        TFrameRelazione *e = frame->TrovaFrameRelazione(frame->PageRelazioni->AdvOfficePager3, 0);
        e->navigator->trigger(DataNavigator::Insert);
        return e;
    }

    QWidget *reportText(TFrameRelazione *e) const
    {
        return e->cxGrid1DBCardView1->editor(0, TFrameRelazione::RowTesto);
    }

    // Saves under a name, straight after the typing, and opens the file in a
    // frame of its own.
    TFrameDico *saveAndReopen()
    {
        frame->setNomeFile(path(QStringLiteral("doc.DCX")));
        EXPECT_TRUE(frame->runCommand([this] { EXPECT_TRUE(frame->FileSalvaExecute()); }));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
        reopenedHost = std::make_unique<QWidget>();
        TFrameDico *reopened = createFrame(*reopenedHost);
        EXPECT_TRUE(reopened->Apri(path(QStringLiteral("doc.DCX"))));
        return reopened;
    }

    void installCertificateTemplates()
    {
        for (const char *name : {"Quadro_fino_32.rtf", "Quadro_fino_125.rtf", "Quadro_ANS.rtf",
                                 "Quadro_potenza.rtf", "Quadro_distribuzione_DBO.rtf",
                                 "Quadro_cantiere_fisso.rtf", "Quadro_cantiere_mobile.rtf"})
            writeFile(path(QString::fromLatin1(name)), "{\\rtf1 quadro}");
    }

    std::unique_ptr<QWidget> reopenedHost;
};

} // namespace

TEST_F(PendingEdits, AReportCardBeingTypedIntoIsSaved)
{
    TFrameRelazione *e = reportWithNewLine();
    type(reportText(e), QStringLiteral("Scritto sulla scheda"));
    ASSERT_TRUE(e->RelLocale.isEditing()) << "the card still holds the line";

    TFrameDico *reopened = saveAndReopen();
    ASSERT_EQ(reopened->Dati->TRelazione.recordCount(), 1);
    EXPECT_EQ(reopened->Dati->TRelazione.recordAt(0).asString(QStringLiteral("Testo")),
              QStringLiteral("Scritto sulla scheda"));
    EXPECT_FALSE(e->RelLocale.isEditing());
    EXPECT_FALSE(frame->Modificato());
}

TEST_F(PendingEdits, ACertificateCardBeingTypedIntoIsSaved)
{
    installCertificateTemplates();
    frame->PageCertificato->NavigatorQuadri->trigger(DataNavigator::Append);
    type(frame->PageCertificato->CardQuadri->editor(0, TPageCertificato::RowNumeroIdentificazione),
         QStringLiteral("QG-1"));

    TFrameDico *reopened = saveAndReopen();
    ASSERT_EQ(reopened->Dati->TQuadri.recordCount(), 1);
    EXPECT_EQ(reopened->Dati->TQuadri.recordAt(0).asString(QStringLiteral("NumeroIdentificazione")),
              QStringLiteral("QG-1"));
}

// A number is written to the record only when the typing ends: saving ends it.
TEST_F(PendingEdits, ANumberBeingTypedIntoAnAttachmentCardIsSaved)
{
    MemTable &links = frame->Dati->Link;
    links.append();
    links.field(QStringLiteral("Link")).setString(QStringLiteral("schema.pdf"));
    links.post();
    auto *numero = qobject_cast<DataLineEdit *>(
        frame->Pagelink->cxGridDBCardView1->editor(0, TPagelink::RowNumeroRiga));
    ASSERT_NE(numero, nullptr);
    numero->selectAll();
    type(numero, QStringLiteral("7"));

    TFrameDico *reopened = saveAndReopen();
    ASSERT_EQ(reopened->Dati->Link.recordCount(), 1);
    EXPECT_EQ(reopened->Dati->Link.recordAt(0).value(QStringLiteral("NumeroRiga")).toInt(), 7);
}

TEST_F(PendingEdits, AMaterialsCellBeingTypedIntoIsSaved)
{
    TPageTipologieDeiMateriali *page = frame->PageTipologieDeiMateriali;
    page->NavigatorArticoli->trigger(DataNavigator::Insert);
    DataGrid *grid = page->GridArticoli;
    const QModelIndex marca = grid->dataModel()->index(0, 1);
    grid->setCurrentIndex(marca);
    grid->edit(marca);
    QWidget *cell = grid->indexWidget(marca);
    ASSERT_NE(cell, nullptr) << "the cell editor is open";
    type(cell, QStringLiteral("ABB"));

    TFrameDico *reopened = saveAndReopen();
    ASSERT_EQ(reopened->Dati->TArticoliNota.recordCount(), 1);
    EXPECT_EQ(reopened->Dati->TArticoliNota.recordAt(0).asString(QStringLiteral("Marca")),
              QStringLiteral("ABB"));
}

TEST_F(PendingEdits, ARecordPageBeingTypedIntoIsSaved)
{
    auto *committente =
        frame->PageFrontespizio->findChild<DataLineEdit *>(QStringLiteral("edCommittente"));
    ASSERT_NE(committente, nullptr);
    type(committente, QStringLiteral("Bianchi"));

    TFrameDico *reopened = saveAndReopen();
    EXPECT_EQ(reopened->Dati->TFrontespizio.field(QStringLiteral("Committente")).asString(),
              QStringLiteral("Bianchi"));
}

// "Stampa" stores the card's line before the print options are even asked,
// so the print reads it; leaving the dialog keeps it stored.
TEST_F(PendingEdits, PrintingStoresWhatACardHolds)
{
    TFrameRelazione *e = reportWithNewLine();
    type(reportText(e), QStringLiteral("Per la stampa"));
    QString seenByPrint;
    frame->execPrintOption = [&](TFPrintOption &) {
        const MemTable &all = frame->Dati->TRelazione;
        seenByPrint =
            all.recordCount() == 1 ? all.recordAt(0).asString(QStringLiteral("Testo")) : QString();
        return int(QDialog::Rejected);
    };
    frame->FileStampaExecute();
    EXPECT_EQ(seenByPrint, QStringLiteral("Per la stampa"));
    EXPECT_FALSE(e->RelLocale.isEditing());
    EXPECT_TRUE(frame->Modificato());
}
