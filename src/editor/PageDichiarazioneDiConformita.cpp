#include "editor/PageDichiarazioneDiConformita.h"

#include "document/SelezioneNorme.h"
#include "editor/PageFormLayout.h"
#include "editor/RiferimentoBox.h"
#include "editor/TFWizardNorme.h"
#include "editor/TFrameDico.h"
#include "util/Dialogs.h"
#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx9 {

namespace {

// The firm's registrations start from long standard wording: room for most
// of it.
constexpr int kWording = 40;

// Reads up to the terminating null. Unlike QStringLiteral it accepts a pointer, which lets
// addAttachments() keep its captions in a table.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Two columns of a form's list: the item's box, wrapping, and its edit box.
QGridLayout *itemGrid(QVBoxLayout *page)
{
    // The 3:2 stretch gives about 300 of 500 pixels to the check box and 200 to the edit box,
    // where their minimum widths allow it. The page's layout takes ownership of the grid.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    page->addLayout(grid);
    return grid;
}

} // namespace

TPageDichiarazioneDiConformita::TPageDichiarazioneDiConformita(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageDichiarazioneDiConformita"),
                  QStringLiteral("Dichiarazione di conformità"), true, parent),
      runWizard_([](TFWizardNorme &wizard) { return wizard.exec(); })
{
    // A date or a record rule refused speaks through the frame's error box.
    frame.DSDico.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });
    QVBoxLayout *page = contentLayout();
    riferimento = addRiferimentoRow(page, &frame.DSFrontespizio, 0);
    // The form's own title stands where the page's caption would.
    heading()->setText(QStringLiteral("DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA "
                                      "DELL'ARTE"));
    heading()->setWordWrap(true);
    page->addWidget(form::heading(QStringLiteral("(DM 22/01/2008 n. 37)")));

    addFirm();
    addPlant();
    addPremises();
    addItems();
    addAttachments();
    addSignatures();
    addCustomerNotice();
}

// Each form::line() starts a new line that wraps when the page is narrow. together() keeps a label
// beside its box when that happens; a label passed on its own can be parted from its neighbours.
void TPageDichiarazioneDiConformita::addFirm()
{
    DataSource *ds = &frame().DSDico;
    using form::edit;
    using form::label;
    using form::together;
    QVBoxLayout *page = contentLayout();

    form::line(page)->add(
        {together(
             {label(QStringLiteral("Il sottoscritto")), edit(ds, QStringLiteral("Sottoscritto"))}),
         together({label(QStringLiteral(
                       "titolare o legale rappresentante dell'impresa (ragione sociale)")),
                   edit(ds, QStringLiteral("RagioneSociale"))})});
    form::line(page)->add(
        {together(
             {label(QStringLiteral("Operante nel settore")), edit(ds, QStringLiteral("Settore"))}),
         together(
             {label(QStringLiteral("Con sede in")), edit(ds, QStringLiteral("IndirizzoSede"))}),
         together({label(QStringLiteral("n.")), edit(ds, QStringLiteral("NumeroSede"), 6)}),
         together({label(QStringLiteral("comune")), edit(ds, QStringLiteral("ComuneSede"))})});
    // The bracket closing the province opens the label of the phone number, so these two groups
    // must stay in this order. The numbers are widths in digits: with a digit 8 pixels wide,
    // ProvinciaSede is 3 * 8 + 16 = 40 pixels and does not grow.
    form::line(page)->add(
        {together({label(QStringLiteral("(prov. ")), edit(ds, QStringLiteral("ProvinciaSede"), 3)}),
         together({label(QStringLiteral(") tel. ")), edit(ds, QStringLiteral("TelefonoSede"), 14)}),
         together(
             {label(QStringLiteral("part. IVA n.")), edit(ds, QStringLiteral("PartitaIVA"), 16)}),
         together({form::check(ds, QStringLiteral("CIAA")),
                   edit(ds, QStringLiteral("DescrCIAA"), 0, kWording)})});
    // A width of 0 leaves the box free to grow, and kWording sets its least width: 40 * 8 + 16 =
    // 336 pixels with 8-pixel digits.
    form::line(page)->add(
        {edit(ds, QStringLiteral("DescrCIAA2"), 0, kWording), edit(ds, QStringLiteral("CittaCIAA")),
         together({label(QStringLiteral("n.")), edit(ds, QStringLiteral("NumeroCIAA"), 12)}),
         together({form::check(ds, QStringLiteral("Albo")),
                   edit(ds, QStringLiteral("DescrAlbo"), 0, kWording)})});
    form::line(page)->add(
        {edit(ds, QStringLiteral("DescrAlbo2"), 0, kWording), edit(ds, QStringLiteral("CittaAlbo")),
         together({label(QStringLiteral("n.")), edit(ds, QStringLiteral("NumeroAlbo"), 12)}),
         label(QStringLiteral(", esecutrice dell'impianto (descrizione schematica)"))});
}

void TPageDichiarazioneDiConformita::addPlant()
{
    DataSource *ds = &frame().DSDico;
    QVBoxLayout *page = contentLayout();
    page->addWidget(form::edit(ds, QStringLiteral("Impianto1")));
    page->addWidget(form::edit(ds, QStringLiteral("Impianto2")));

    PageFlowLayout *line = form::line(page);
    line->addWidget(form::label(QStringLiteral("Inteso come:")));
    const auto click = &TPageDichiarazioneDiConformita::DBAdvOfficeCheckBox9Click;
    // A box belongs to the exclusive group only by being in this list: keepExclusive() ignores a
    // click from a box outside it and does not clear one that is missing.
    intervento_ = {groupBox("NuovoImpianto", QStringLiteral("Nuovo Impianto"), click),
                   groupBox("Trasformazione", QStringLiteral("Trasformazione"), click),
                   groupBox("Ampliamento", QStringLiteral("Ampliamento"), click),
                   groupBox("Manutenzione", QStringLiteral("Manutenzione straordinaria"), click),
                   groupBox("Altro", QStringLiteral("Altro (1)"), click)};
    for (DataCheckBox *box : intervento_)
        line->addWidget(box);
    // The empty first entry allows the power to be left unstated.
    auto *potenza =
        new DataComboBox(ds, QStringLiteral("DescrAltro"),
                         {QString(), QStringLiteral("PkW <= 6kW"), QStringLiteral("PkW > 6kW")});
    potenza->setObjectName(QStringLiteral("cmbDescrAltro"));
    potenza->setMinimumWidth(potenza->fontMetrics().averageCharWidth() * 16);
    line->addWidget(potenza);

    page->addWidget(form::text(
        u(u"Nota - Per gli impianti a gas specificare il tipo di gas distribuito: canalizzato "
          u"della 1° - 2° - 3° famiglia; GPL da recipienti mobili; GPL da serbatoio fisso. Per "
          u"gli impianti elettrici specificare la potenza massima impegnabile.")));
}

void TPageDichiarazioneDiConformita::addPremises()
{
    DataSource *ds = &frame().DSDico;
    using form::edit;
    using form::label;
    using form::together;
    QVBoxLayout *page = contentLayout();

    form::line(page)->add({together(
        {label(QStringLiteral("Commissionato da")), edit(ds, QStringLiteral("Committente"))})});
    form::line(page)->add(
        {together({label(QStringLiteral("installato nei locali siti nel comune di")),
                   edit(ds, QStringLiteral("Comune"))}),
         together({label(QStringLiteral("(prov.")), edit(ds, QStringLiteral("Provincia"), 4),
                   label(QStringLiteral(")"))})});
    form::line(page)->add(
        {edit(ds, QStringLiteral("Indirizzo")),
         together({label(QStringLiteral("n.")), edit(ds, QStringLiteral("Numero"), 6)}),
         label(u(u"di proprietà di (nome, cognome o ragione sociale"))});
    form::line(page)->add({together(
        {label(QStringLiteral("e indirizzo)")), edit(ds, QStringLiteral("Proprietario"))})});

    PageFlowLayout *line = form::line(page);
    line->addWidget(label(QStringLiteral("in edificio adibito ad uso: ")));
    const auto click = &TPageDichiarazioneDiConformita::DBAdvOfficeCheckBox14Click;
    uso_ = {groupBox("Industriale", QStringLiteral("Industriale"), click),
            groupBox("Civile", QStringLiteral("Civile"), click),
            groupBox("Commercio", QStringLiteral("Commercio"), click),
            groupBox("AltriUsi", QStringLiteral("Altri usi"), click)};
    for (DataCheckBox *box : uso_)
        line->addWidget(box);
    line->addWidget(edit(ds, QStringLiteral("DescrAltriUsi")));
}

// The grid's rows are numbered by hand, 0 to 4. An item with no edit box beside it spans both
// columns, so its caption has the full width.
void TPageDichiarazioneDiConformita::addItems()
{
    DataSource *ds = &frame().DSDico;
    QVBoxLayout *page = contentLayout();
    page->addWidget(form::heading(QStringLiteral("DICHIARA")));
    page->addWidget(form::text(
        u(u"Sotto la propria responsabilità che l'impianto è stato realizzato in modo conforme "
          u"alla regola dell'arte, secondo quanto previsto dall'art. 6,")));
    page->addWidget(form::text(
        u(u"tenuto conto delle condizioni di esercizio e degli usi a cui è destinato l'edificio, "
          u"avendo in particolare:")));

    QGridLayout *grid = itemGrid(page);
    grid->addWidget(form::wrapCheck(ds, QStringLiteral("Art5"),
                                    QStringLiteral("Rispettato il progetto redatto ai sensi "
                                                   "dell'art. 5 da (2)")),
                    0, 0);
    grid->addWidget(form::edit(ds, QStringLiteral("DescrArt5")), 0, 1);
    grid->addWidget(form::wrapCheck(ds, QStringLiteral("Norme"),
                                    QStringLiteral("Seguito la norma tecnica applicabile "
                                                   "all'impiego (3) :")),
                    1, 0, 1, 2);

    btnWizardNorme = new QToolButton;
    btnWizardNorme->setObjectName(QStringLiteral("btnWizardNorme"));
    btnWizardNorme->setText(QStringLiteral("..."));
    btnWizardNorme->setToolTip(QStringLiteral("Procedura guidata delle norme"));
    // Naming this page as the context object ends the connection when the page is destroyed, so
    // the lambda cannot run on a dead page.
    connect(btnWizardNorme, &QToolButton::clicked, this,
            [this] { frame().runCommand([this] { AdvToolButton1Click(); }); });
    auto *norme = new QHBoxLayout;
    norme->addWidget(btnWizardNorme);
    norme->addWidget(form::edit(ds, QStringLiteral("DescrNorme")), 1);
    grid->addLayout(norme, 2, 0, 1, 2);

    grid->addWidget(form::wrapCheck(ds, QStringLiteral("Art6"),
                                    QStringLiteral("Installato componenti e materiali adatti al "
                                                   "luogo di installazione (art. 5 e 6)")),
                    3, 0);
    grid->addWidget(form::edit(ds, QStringLiteral("DescrArt6")), 3, 1);
    grid->addWidget(
        form::wrapCheck(ds, QStringLiteral("Controllo"),
                        u(u"Controllato l'impianto ai fini della sicurezza e funzionalità con "
                          u"esito positivo, avendo eseguito le verifiche richieste dalle norme e "
                          u"dalle disposizioni di legge")),
        4, 0, 1, 2);
}

void TPageDichiarazioneDiConformita::addAttachments()
{
    DataSource *ds = &frame().DSDico;
    QVBoxLayout *page = contentLayout();

    page->addWidget(form::heading(QStringLiteral("Allegati obbligatori")));
    QGridLayout *grid = itemGrid(page);
    // One name serves two fields: Art7 binds the check box to Art7 and the edit box to DescrArt7.
    // A new entry needs both fields in the record.
    const std::pair<const char *, const char16_t *> described[] = {
        {"Art7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
        {"Relazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
        {"Schema", u"Schema di impianto realizzato (6)"},
        {"DichPrec",
         u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti (7)"},
    };
    int row = 0;
    for (const auto &[field, caption] : described) {
        const QString name = QString::fromLatin1(field);
        grid->addWidget(form::wrapCheck(ds, name, u(caption)), row, 0);
        // The row moves on only in this second call, so both widgets land side by side. After the
        // four entries it is 4, which places Copia in row 4 and Attestazione in row 5.
        grid->addWidget(form::edit(ds, QStringLiteral("Descr") + name), row++, 1);
    }
    grid->addWidget(form::wrapCheck(ds, QStringLiteral("Copia"),
                                    QStringLiteral("Copia del certificato di riconoscimento dei "
                                                   "requisiti tecnico professionali")),
                    row++, 0, 1, 2);
    grid->addWidget(form::wrapCheck(ds, QStringLiteral("Attestazione"),
                                    u(u"Attestazione di conformità per impianto realizzato con "
                                      u"materiali o sistemi non normalizzati (8)")),
                    row++, 0, 1, 2);

    page->addWidget(form::heading(QStringLiteral("Allegati facoltativi")));
    auto *optional = new QGridLayout;
    optional->addWidget(form::label(QStringLiteral("(1)")), 0, 0);
    optional->addWidget(form::edit(ds, QStringLiteral("Allegato1")), 0, 1);
    optional->addWidget(form::label(QStringLiteral("(2)")), 1, 0);
    optional->addWidget(form::edit(ds, QStringLiteral("Allegato2")), 1, 1);
    optional->setColumnStretch(1, 1);
    page->addLayout(optional);
}

// Lays the date and the two signatures side by side: the date in column 0, the signers in columns
// 1 and 2, with each title in row 1 under its box.
void TPageDichiarazioneDiConformita::addSignatures()
{
    DataSource *ds = &frame().DSDico;
    QVBoxLayout *page = contentLayout();
    page->addWidget(form::heading(QStringLiteral("DECLINA")));
    page->addWidget(form::text(
        QStringLiteral("ogni responsabilità per sinistri a persone o a cose derivanti da "
                       "manomissione dell'impianto da parte di terzi ovvero da carenze di")));
    page->addWidget(form::text(QStringLiteral("manutenzione o riparazione.")));

    auto *data = new DataDateEdit(ds, QStringLiteral("Data"));
    data->setObjectName(QStringLiteral("edData"));
    auto *when = new QHBoxLayout;
    when->addWidget(form::label(QStringLiteral("Data")));
    when->addWidget(data);
    when->addStretch(1);

    // Each signature line is an edit box with the signer's title under it.
    auto *grid = new QGridLayout;
    grid->addLayout(when, 0, 0);
    const std::pair<const char *, const char *> signers[] = {
        {"Responsabile", "Il responsabile tecnico"}, {"Dichiarante", "Il dichiarante"}};
    int column = 1;
    for (const auto &[field, title] : signers) {
        grid->addWidget(form::edit(ds, QString::fromLatin1(field)), 0, column);
        QLabel *caption = form::label(QString::fromLatin1(title));
        caption->setAlignment(Qt::AlignHCenter);
        grid->addWidget(caption, 1, column++);
    }
    // Three equal columns, one for the date and one for each signer; a further signer needs this
    // bound raised.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    page->addLayout(grid);
}

// Nothing here is bound to a data source: form::blank() only draws a line to write on, so this
// section stores nothing.
void TPageDichiarazioneDiConformita::addCustomerNotice()
{
    QVBoxLayout *page = contentLayout();
    page->addSpacing(12);
    QLabel *title = form::text(u(u"AVVERTENZE PER IL COMMITTENTE: responsabilità del committente "
                                 u"o del proprietario, art. 8 (10)"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    page->addWidget(title);

    // What the customer fills in by hand on the printed copy.
    auto *name = new QHBoxLayout;
    name->addWidget(form::label(QStringLiteral("Il sottoscritto")));
    name->addWidget(form::blank(200), 1);
    page->addLayout(name);
    page->addWidget(form::text(u(u"Committente dei lavori cui si riferisce la presente "
                                 u"dichiarazione di conformità dichiara di aver ricevuto le copie "
                                 u"di sua competenza corredate")));
    page->addWidget(
        form::text(QStringLiteral("di tutti gli allegati obbligatori in essa indicati.")));

    auto *foot = new QHBoxLayout;
    foot->addWidget(form::label(QStringLiteral("Firma per ricevuta")));
    foot->addWidget(form::blank(150), 1);
    foot->addSpacing(24);
    foot->addWidget(form::label(QStringLiteral("Copia per")));
    foot->addWidget(form::blank(150), 1);
    page->addLayout(foot);
}

// Takes the handler as a member pointer so that both groups share the wiring. It listens to
// clicked(), which Qt emits for the user's action but not when code calls setChecked(); with
// toggled(), the changes made by keepExclusive() could call the handler again.
DataCheckBox *TPageDichiarazioneDiConformita::groupBox(
    const char *field, const QString &caption,
    void (TPageDichiarazioneDiConformita::*handler)(DataCheckBox *))
{
    DataCheckBox *box = form::check(&frame().DSDico, QString::fromLatin1(field), caption);
    // The outer lambda copies box and handler because it outlives this call. The inner one
    // captures by reference and so relies on runCommand() calling it before returning.
    connect(box, &QCheckBox::clicked, this,
            [this, box, handler] { frame().runCommand([&] { (this->*handler)(box); }); });
    return box;
}

// With Civile checked, a click on Industriale arrives with both on; the loop clears both and the
// last line sets Industriale. A second click on Industriale arrives with it off, the loop finds
// nothing to clear, and the box is set again.
void TPageDichiarazioneDiConformita::keepExclusive(const QList<DataCheckBox *> &group,
                                                   DataCheckBox *clicked)
{
    if (!group.contains(clicked))
        return;
    // The clicked box goes off with the others, then alone on again: the
    // same steps whether the click checked it or cleared it.
    for (DataCheckBox *box : group)
        if (box->isChecked())
            box->setValue(false);
    // Must follow the loop, which clears the clicked box as well.
    clicked->setValue(true);
}

void TPageDichiarazioneDiConformita::AdvToolButton1Click()
{
    MemTable &dico = frame().Dati->TDico;
    // The page keeps at most one use checked; were there more, the last wins.
    const std::pair<const char *, const char *> usi[] = {{"Industriale", "INDUSTRIALE"},
                                                         {"Civile", "CIVILE"},
                                                         {"Commercio", "COMMERCIO"},
                                                         {"AltriUsi", "ALTRI USI"}};
    QString uso;
    for (const auto &[campo, parola] : usi)
        if (dico.field(QString::fromLatin1(campo)).asBoolean())
            uso = QString::fromLatin1(parola);
    if (uso.isEmpty()) {
        frame().dialogs().information(QStringLiteral("Selezionare almeno un uso dell'impianto."));
        return;
    }

    TFWizardNorme wizard(frame().Dati->Norme, window());
    wizard.Uso = uso;
    if (runWizard_(wizard) != QDialog::Accepted)
        return;

    frame().DSDico.edit();
    Field descrNorme = dico.field(QStringLiteral("DescrNorme"));
    QString attuali = descrNorme.asString();
    // Text an earlier use wrote already ends with ";": no separator is added.
    if (!tagliaSpazi(attuali).isEmpty() &&
        frame().dialogs().confirm(QStringLiteral("Vuoi sostituire le norme dell'impianto?"),
                                  Dialogs::Button::No) == Dialogs::Button::Yes)
        attuali.clear();
    const int spazio = descrNorme.def().size;
    const NormeAccodate accodate = accodaNorme(attuali, wizard.Norme, spazio);
    descrNorme.setString(accodate.testo);
    frame().Dati->NormeEscluse = accodate.escluse;
    if (!accodate.escluse.isEmpty())
        frame().dialogs().information(
            QStringLiteral("La riga delle norme tiene al massimo %1 caratteri: non sono entrate "
                           "e non sono state aggiunte %2. Accorciare la riga o citarle "
                           "altrove.")
                .arg(spazio)
                .arg(u'"' + accodate.escluse.join(QStringLiteral("; ")) + u'"'));
}

void TPageDichiarazioneDiConformita::DBAdvOfficeCheckBox9Click(DataCheckBox *Sender)
{
    keepExclusive(intervento_, Sender);
}

// The use left checked here is what the next run of the wizard starts from.
void TPageDichiarazioneDiConformita::DBAdvOfficeCheckBox14Click(DataCheckBox *Sender)
{
    keepExclusive(uso_, Sender);
}

} // namespace vx9
