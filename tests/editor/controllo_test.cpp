// "Controlla" and the check before printing, as the user meets them: the
// window lists the findings by page, a double click takes the keyboard to
// the field, and printing asks only when there is something to say.

#include "PageInput.h"

#include "document/Schema.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageCertificato.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFControlloDocumento.h"
#include "editor/TFPrintOption.h"
#include "print/ControlloStampa.h"
#include "support/DichiarazioneCompleta.h"
#include "widgets/DataCardView.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using namespace vx9;

namespace {

// Starts each test from a complete declaration in a window that is shown, and each test then
// spoils what it needs, so that the findings are its own. Printing goes as far as the options,
// which are counted and refused.
class ControlloWindow : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // Posting a certificate looks for its template, and the certificates appended here choose
        // no kind.
        writeFile(path(QStringLiteral("Quadro_fino_32.rtf")), "{\\rtf1 certificato}");
        host()->resize(1100, 700);
        host()->show();
        // Qt gives the keyboard focus to a widget only in the active window, and these tests
        // follow the focus.
        QApplication::setActiveWindow(host());
        // Needs the frame and its tables, so it comes after the base SetUp().
        test::compilaDichiarazioneCompleta(*frame->Dati);
        // Takes the place of the options dialog, which would wait for a user. Rejected ends the
        // print there, while the counter shows that it got that far.
        frame->execPrintOption = [this](TFPrintOption &) {
            ++optionsAsked;
            return int(QDialog::Rejected);
        };
    }

    QWidget *host() const { return FrameFixture::page.get(); }

    // Fills in what the check asks of a certificate except the number, which the caller gives. An
    // empty number therefore makes exactly one finding.
    void appendQuadro(const QString &numero)
    {
        MemTable &q = frame->Dati->TQuadri;
        q.append();
        q.field(QStringLiteral("NumeroIdentificazione")).setString(numero);
        q.field(QStringLiteral("TensioneNominale")).setString(QStringLiteral("230V"));
        q.field(QStringLiteral("CorrenteNominale")).setString(QStringLiteral("16A"));
        q.field(QStringLiteral("Data")).setDate(QDate(2026, 12, 1));
        q.post();
    }

    // The list's item of the finding about that field (and record).
    static QTreeWidgetItem *itemOf(TFControlloDocumento &w, const char *campo, int riga = -1)
    {
        // Records count from 0, so riga 1 is the second certificate; -1 belongs to findings that
        // are not about one record of several. The finding's position in the list is also the key
        // to its item. Null means that no finding matches.
        for (int i = 0; i < w.rilievi().size(); ++i)
            if (w.rilievi()[i].campo == QLatin1String(campo) && w.rilievi()[i].riga == riga)
                return w.item(i);
        return nullptr;
    }

    static void doubleClick(TFControlloDocumento &w, QTreeWidgetItem *item)
    {
        // ASSERT returns from this helper alone. The test goes on after a failure here, and its
        // later checks fail too.
        ASSERT_NE(item, nullptr);
        // Before printing the window is the test's, never shown: its list
        // is laid out here as showing it would.
        if (!w.isVisible())
            w.show();
        // The item's rectangle is known once the window has been laid out, so the click waits for
        // it to be on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // An item outside the visible part of the list would give a rectangle that the mouse
        // cannot hit.
        w.Elenco->scrollToItem(item);
        const QRect r = w.Elenco->visualItemRect(item);
        // A real double click: press, release, then the second press as a
        // double click, and its release.
        QTest::mouseClick(w.Elenco->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.Elenco->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The field the keyboard is in, in the document's window.
    QString focusedField() const
    {
        // Asks the document's window for its own focus widget, which it remembers even while
        // another window is active.
        QWidget *w = host()->focusWidget();
        // Climbs from the focused widget because the keyboard may be in an inner part of an
        // editor, such as the line of a drop-down, while the link belongs to the editor itself.
        // Looking at direct children only matters: a deeper search from a container would return
        // the link of some other field.
        for (; w; w = w->parentWidget())
            if (auto *link = w->findChild<FieldLink *>(QString(), Qt::FindDirectChildrenOnly))
                return link->table()->name() + u'.' + link->fieldName();
        return {};
    }

    int optionsAsked = 0;
};

TEST_F(ControlloWindow, FindingsByPageAndADoubleClickTakesTheKeyboardToTheField)
{
    frame->Dati->TDico.edit();
    // Ten digits, one short of the eleven a VAT number has; the test types the right number
    // further down.
    frame->Dati->TDico.field(QStringLiteral("PartitaIVA")).setString(QStringLiteral("0345678016"));
    frame->Dati->TDico.post();
    appendQuadro(QStringLiteral("QG"));
    // The second certificate has no number, so its finding carries riga 1.
    appendQuadro(QString());

    frame->FileControlla->trigger();
    TFControlloDocumento *w = frame->finestraControllo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Controllo documento"));
    // One top item for each page with findings. The findings themselves are the children.
    ASSERT_EQ(w->Elenco->topLevelItemCount(), 2);
    EXPECT_EQ(w->Elenco->topLevelItem(0)->text(0),
              QStringLiteral("Dichiarazione di conformità: 1 errore"));
    EXPECT_EQ(w->Elenco->topLevelItem(1)->text(0),
              QStringLiteral("Certificato conformità quadro: 1 errore"));
    // The caption counts certificates from one: record 1 is shown as "certificato 2".
    EXPECT_EQ(w->Elenco->topLevelItem(1)->child(0)->text(1),
              QStringLiteral("Numero Identificazione (certificato 2)"));
    EXPECT_TRUE(
        w->Sommario->text().startsWith(QStringLiteral("Il controllo ha trovato 2 errori.")));

    // The VAT number: its page, its box, and the user types the right one.
    doubleClick(*w, itemOf(*w, "PartitaIVA"));
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(),
              int(PaginaDocumento::DichiarazioneDiConformita));
    EXPECT_EQ(focusedField(), QStringLiteral("TDico.PartitaIVA"));
    // The document's window is in front, with the keyboard in the field.
    (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == host()->window(); });
    // The wait's own result is dropped because this check reports the failure, with both windows
    // in the message.
    EXPECT_EQ(QApplication::activeWindow(), host()->window());
    // The keys below are sent to this widget, so the test cannot go on without it.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Ties the two views together: the widget the window remembers is the one that really receives
    // the keys.
    EXPECT_EQ(QApplication::focusWidget(), host()->focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // Removes the last digit: "0345678016" becomes "034567801", and typing "66" makes it
    // "03456780166".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::NoModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("66"));
    EXPECT_TRUE(w->isVisible()) << "the list stays beside the document";

    // The second certificate's card, on its identification.
    doubleClick(*w, itemOf(*w, "NumeroIdentificazione", 1));
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), int(PaginaDocumento::Certificato));
    // Cards count from 0, so 1 is the second certificate.
    EXPECT_EQ(frame->PageCertificato->CardQuadri->currentCard(), 1);
    EXPECT_EQ(focusedField(), QStringLiteral("TQuadri.NumeroIdentificazione"));
    // Both cards have a box for this field, so its name alone would not show that the keyboard is
    // on the second card.
    EXPECT_TRUE(frame->PageCertificato->CardQuadri->card(1)->isAncestorOf(host()->focusWidget()));
    // No step of the test posts this value. Moving to the other page by the double click is what
    // stored it.
    EXPECT_EQ(frame->Dati->TDico.field(QStringLiteral("PartitaIVA")).asString(),
              QStringLiteral("03456780166"))
        << "leaving the box stored what was typed";

    // Checked again: the VAT number is right now.
    w->btnRicontrolla->click();
    // The new check refills the window already open instead of making another, so `w` stays valid.
    ASSERT_EQ(frame->finestraControllo(), w);
    ASSERT_EQ(w->rilievi().size(), 1);
    EXPECT_EQ(w->rilievi()[0].campo, QStringLiteral("NumeroIdentificazione"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(ControlloWindow, ACompleteDocumentIsSaidSoAndPrintsWithoutAsking)
{
    frame->FileControlla->trigger();
    // With nothing to list, no window is opened and a message takes its place.
    EXPECT_EQ(frame->finestraControllo(), nullptr);
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_TRUE(dialogs.informations[0].contains(QStringLiteral("nulla da segnalare")));

    frame->FileStampa->trigger();
    // The count of the questions before printing stays at zero, while the options were reached:
    // the check ran silently.
    EXPECT_EQ(checksBeforePrinting, 0);
    EXPECT_EQ(optionsAsked, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(ControlloWindow, BeforePrintingTheUserChoosesToPrintCancelOrGoToAField)
{
    // Emptying one required field makes the single finding that each case below meets.
    test::scrivi(frame->Dati->TDico, "Responsabile", QString());
    struct Case
    {
        const char *name;
        std::function<void(TFControlloDocumento &)> answer;
        // How often the options must be reached: once when the user prints anyway, never after
        // cancelling or going to a field.
        int optionsAsked;
        int page;
    };
    const Case cases[] = {
        {"Stampa comunque", [](TFControlloDocumento &d) { d.btnStampaComunque->click(); }, 1,
         int(PaginaDocumento::Frontespizio)},
        {"Annulla", [](TFControlloDocumento &d) { d.btnAnnulla->click(); }, 0,
         int(PaginaDocumento::Frontespizio)},
        {"double click", [](TFControlloDocumento &d) { doubleClick(d, itemOf(d, "Responsabile")); },
         0, int(PaginaDocumento::DichiarazioneDiConformita)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the cover. Two cases must stay there, while the double click must
        // move to the page of the field.
        frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Frontespizio));
        optionsAsked = 0;
        int asked = 0;
        // Takes the place of running the dialog. It gives the case's answer to the real window and
        // returns the result that the answer left in it, so the code that prints decides as it
        // would with a user.
        frame->execControllo = [&](TFControlloDocumento &d) {
            ++asked;
            // Before printing there is no button to check again, so the pointer is null here,
            // while the window opened by the menu has one.
            EXPECT_EQ(d.btnRicontrolla, nullptr);
            EXPECT_TRUE(d.btnAnnulla->isDefault()) << "Enter does not print";
            EXPECT_EQ(d.rilievi().size(), 1);
            c.answer(d);
            return d.result();
        };
        frame->FileStampa->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(optionsAsked, c.optionsAsked);
        EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), c.page);
    }
    // The last case was the double click, so the keyboard must be in the emptied field.
    EXPECT_EQ(focusedField(), QStringLiteral("TDico.Responsabile"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

// Findings on the inner pages show their tab first: the simplified or the
// detailed materials, the chapter of a technical report.
TEST_F(ControlloWindow, FindingsOnInnerPagesShowTheirTab)
{
    auto *materiali = frame->PageTipologieDeiMateriali;
    // Runs the check without its window and with a fixed date, so the outcome does not depend on
    // the day of the test. The finding is copied out because the list it comes from ends with the
    // loop.
    auto findingOn = [this](const char *campo) -> std::optional<Rilievo> {
        for (const Rilievo &r : ControllaDocumento(*frame->Dati, QDate(2026, 12, 15)))
            if (r.campo == QLatin1String(campo))
                return r;
        return std::nullopt;
    };

    test::scrivi(frame->Dati->TMateriale, "CE", false);
    std::optional<Rilievo> r = findingOn("CE");
    ASSERT_TRUE(r);
    // Puts the other tab in front first. Otherwise the right tab could be there already and the
    // jump would prove nothing.
    materiali->AdvOfficePager2->setCurrentWidget(materiali->Dettagliata);
    test::scrivi(frame->Dati->TMateriale, "Semplificata", true);
    EXPECT_TRUE(frame->VaiAlRilievo(*r));
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), int(PaginaDocumento::TipologieDeiMateriali));
    EXPECT_EQ(materiali->AdvOfficePager2->currentWidget(), materiali->Semplificata);
    EXPECT_EQ(focusedField(), QStringLiteral("TMateriale.CE"));

    // The detailed list, empty: the grid takes the keyboard.
    materiali->AdvOfficePager2->setCurrentWidget(materiali->Dettagliata);
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Frontespizio));
    // An empty field name stands for a finding about a table as a whole, here the list without
    // articles.
    r = findingOn("");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tabella, QStringLiteral("TArticoliNota"));
    EXPECT_TRUE(frame->VaiAlRilievo(*r));
    EXPECT_EQ(materiali->AdvOfficePager2->currentWidget(), materiali->Dettagliata);
    // With no field to go to, the focus must be on the grid itself.
    EXPECT_EQ(host()->focusWidget(), static_cast<QWidget *>(materiali->GridArticoli));

    // A technical report asked for on the cover and left without text.
    auto *box =
        frame->PageFrontespizio->findChild<QCheckBox *>(QStringLiteral("cbRelazioneTecnica"));
    ASSERT_NE(box, nullptr);
    auto *other =
        frame->PageFrontespizio->findChild<QCheckBox *>(QStringLiteral("cbVerificheEProve"));
    ASSERT_NE(other, nullptr);
    // Ticked first, so that the page of the second box ends up in front and the jump has to bring
    // this one back.
    box->click();
    other->click(); // its page is the current one now
    r = findingOn("RelazioneTecnica");
    ASSERT_TRUE(r);
    EXPECT_TRUE(frame->VaiAlRilievo(*r));
    EXPECT_EQ(frame->AdvOfficePager1->currentIndex(), int(PaginaDocumento::Relazioni));
    // Compares the page itself and not its position, which depends on the order in which the boxes
    // were ticked.
    EXPECT_EQ(frame->PageRelazioni->AdvOfficePager3->currentWidget(),
              frame->PageRelazioni->paginaRelazione(tipiRelazione()[0]));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

} // namespace

namespace {

// Every field a page binds is named in the check's messages by the caption
// the page shows, never by the field's name (a plain word may be both).
TEST_F(ControlloWindow, FindingsNameEveryFieldByItsCaption)
{
    // Matches one capital followed by small letters. "Responsabile" passes as a plain word that
    // may be its own caption; "PartitaIVA" does not, so finding it as a caption means that the
    // field has none.
    const QRegularExpression parola(QStringLiteral("^[A-Z][a-z]+$"));
    // Collects the fields without a caption, so that a failure lists them together instead of
    // stopping at the first.
    QStringList codici;
    int campi = 0;
    for (int i = 0; i < frame->AdvOfficePager1->count(); ++i) {
        // Relies on the tabs standing in the order of the enum's values.
        const auto pagina = PaginaDocumento(i);
        for (FieldLink *link : frame->AdvOfficePager1->widget(i)->findChildren<FieldLink *>()) {
            // A link not tied to a table has no name to look up.
            if (!link->table())
                continue;
            const QString tabella = link->table()->name(), campo = link->fieldName();
            ++campi;
            const QString etichetta = EtichettaCampo(pagina, tabella, campo);
            if (etichetta == campo && !parola.match(campo).hasMatch())
                codici << titoloPagina(pagina) + u' ' + tabella + u'.' + campo;
        }
    }
    // Guards the next check, which would also pass if no links were found and nothing had been
    // compared.
    EXPECT_GT(campi, 100);
    EXPECT_EQ(codici, QStringList());

    // A value the paper would cut: its finding names the field as its page.
    const struct
    {
        // The section tells apart two uses of the same field: "Responsabile" is the firm's
        // technical manager in one variant and the professional in the other.
        const char *tabella, *campo, *sezione;
        const char16_t *etichetta;
    } casi[] = {
        {"PrintDico", "DescrCIAA", "", u"registro delle imprese (C.C.I.A.A.)"},
        {"PrintDico", "NumeroSede", "", u"n. (sede)"},
        {"PrintRispondenza", "Responsabile", schema::kSezioneRispondenzaIngegnere.data(),
         u"Il responsabile tecnico dell'impresa installatrice"},
        {"PrintRispondenza", "Responsabile", schema::kSezioneRispondenzaPerito.data(),
         u"Il professionista"},
    };
    for (const auto &c : casi) {
        report::ShortenedValue v;
        v.table = QString::fromLatin1(c.tabella);
        v.field = QString::fromLatin1(c.campo);
        // Starts with the bare field name as caption. If the lookup found nothing better and kept
        // it, the comparison below would fail.
        v.caption = v.field;
        v.sectionName = QString::fromLatin1(c.sezione);
        v.value = QStringLiteral("un valore lungo");
        EXPECT_EQ(print::RilievoAccorciato(*frame->Dati, v).etichetta,
                  QString::fromUtf16(c.etichetta))
            << c.campo;
    }
}

} // namespace
