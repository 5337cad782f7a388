/*
 * Builds the cover page from controls bound to the frame's DSFrontespizio and runs the logo
 * commands. The constructor assembles the groups from top to bottom, then ties the data source's
 * signals to showAdatta, so that the logo box fits its picture as the current record says. Clicks
 * around the logo go through the frame's runCommand to the handlers at the end. Those that load,
 * clear or save the logo reach the record through cover(), which throws while no document is open.
 * Loading and clearing change the record, while saving copies the logo and its fitting from the
 * record to the program folder.
 */
#include "editor/PageFrontespizio.h"

#include "editor/PageFormLayout.h"
#include "editor/RiferimentoBox.h"
#include "editor/TFrameDico.h"
#include "util/BoundedFile.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/SystemError.h"
#include "util/Util.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace vx9 {

namespace {

const QString kLogoFile = QStringLiteral("Logo_VX9Dico.bmp");
// The hint text in makeLogoArea quotes these two numbers, so a change here has to be made there as
// well.
const QSize kLogoBox(372, 90);

const QStringList kTipiDocumento = {
    QStringLiteral("Dichiarazione di conformità"),
    QStringLiteral("Documentazione impianto elettrico"),
    QStringLiteral("Documentazione tecnica"),
    QStringLiteral("Manutenzione dell'impianto"),
    QStringLiteral("Planimetrie elettriche"),
    QStringLiteral("Piano operativo di sicurezza"),
    QStringLiteral("Relazione di rispondenza"),
    QStringLiteral("Relazione tecnica"),
    QStringLiteral("Scadenziario delle verifiche e prove funzionali"),
    QStringLiteral("Schemi elettrici"),
    QStringLiteral("Verifiche e prove funzionali d'idoneità"),
};

// One row of the attachments group: each entry of kAllegati becomes one check box.
struct Allegato
{
    // UTF-16, since captions such as "Verifiche e prove funzionali d'idoneità" hold accented
    // letters; it is turned into a QString with fromUtf16, which needs the closing null of the
    // literal.
    const char16_t *caption;
    // Names the bound field and, behind "cb", the box object: "RelazioneTecnica" gives
    // "cbRelazioneTecnica".
    const char *field;
    // Not the position in the list: the second row carries 9 and the fourth carries 1. A row can
    // be moved, but it has to keep its number.
    int tag;
};

// Top to bottom as the cover shows them; the tag is the number by which the
// rule that follows these boxes knows each document.
const Allegato kAllegati[] = {
    {u"Dichiarazione di conformità", "DichiarazioneDiConformita", 0},
    {u"Dichiarazione di rispondenza professionista", "DichiarazioneDiRispondenzaPerito", 9},
    {u"Dichiarazione di rispondenza", "DichiarazioneDiRispondenzaIng", 10},
    {u"Relazione tecnica", "RelazioneTecnica", 1},
    {u"Relazione di rispondenza", "RelazioneDiRispondenza", 2},
    {u"Verifiche e prove funzionali d'idoneità", "VerificheEProve", 3},
    {u"Scadenziario delle verifiche e prove funzionali", "ScadenziarioVerifiche", 4},
    {u"Manutenzione dell'impianto", "ManutenzioneImpianto", 5},
    {u"Relazione di progetto", "RelazioneProgetto", 6},
    {u"Specifiche tecniche", "SpecificheTecniche", 7},
    {u"Piano Operativo di Sicurezza", "PianoOperativo", 8},
};

// The object name comes from the title without its spaces, so " Tipo documento " gives
// "gbTipodocumento"; rewording a title renames the box. Setting the layout also makes the box the
// parent of the widgets already placed in it, which until then have none.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(QStringLiteral("gb") + title.trimmed().remove(u' '));
    box->setLayout(layout);
    return box;
}

// The settings file as the new-document rule reads it: an existing one in
// any letter case, as a Windows installation may name it.
QString settingsFile(const TDati &dati)
{
    const QDir dir(dati.programDir());
    const QString name = QFileInfo(dati.settingsPath()).fileName();
    const QStringList entries = dir.entryList(QDir::Files);
    // If two names differ only in letter case, the first one listed wins. With no match the path
    // from the settings is returned as it is, so a first write has a place to go.
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dati.settingsPath();
}

} // namespace

TPageFrontespizio::TPageFrontespizio(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageFrontespizio"), QStringLiteral("Frontespizio"), true,
                  parent)
{
    DataSource *ds = &frame.DSFrontespizio;
    // The lambda may hold the frame by reference because the data source is a member of that same
    // frame.
    ds->setErrorHandler([&frame](const QString &message) { frame.dialogs().error(message); });
    QVBoxLayout *page = contentLayout();
    riferimento = addRiferimentoRow(page, ds, 0);
    page->addWidget(makeLogoArea());

    auto *groups = new QGridLayout;
    // The customer group spans two rows on the left, beside the subject and the description; the
    // document type below takes both columns.
    groups->addWidget(makeCommittente(), 0, 0, 2, 1);
    groups->addWidget(makeOggetto(), 0, 1);
    groups->addWidget(makeDescrizione(), 1, 1);
    groups->addWidget(makeTipoDocumento(), 2, 0, 1, 2);
    groups->setColumnStretch(0, 1);
    groups->setColumnStretch(1, 1);
    page->addLayout(groups);
    page->addWidget(makeDocumentiAllegati());

    // Four free lines at the foot of the cover.
    for (const char *field : {"Riferimento1", "Riferimento2", "Riferimento3", "Riferimento4"})
        page->addWidget(form::edit(ds, QString::fromLatin1(field)));

    // Each of these signals can mean that another value of Adatta is now in force. The braced list
    // compiles only while the four signals share one signature.
    for (auto signal : {&DataSource::recordChanged, &DataSource::currentChanged,
                        &DataSource::dataSetChanged, &DataSource::layoutChanged})
        connect(ds, signal, this, &TPageFrontespizio::showAdatta);
    // Connecting sends no signal, so the first fitting is set by hand. This needs iLogo, which
    // makeLogoArea has created above.
    showAdatta();
}

QWidget *TPageFrontespizio::makeLogoArea()
{
    DataSource *ds = &frame().DSFrontespizio;
    iLogo = new DataPicture(ds, QStringLiteral("Logo"));
    iLogo->setObjectName(QStringLiteral("iLogo"));
    iLogo->setBoxSize(kLogoBox);
    auto *hint =
        new QLabel(QStringLiteral("Doppio CLICK per caricare il logo (Max dim. 372 x 90)"));
    hint->setObjectName(QStringLiteral("lblLogo"));

    cbAdatta = new DataCheckBox(ds, QStringLiteral("Adatta"), QStringLiteral("Adatta LOGO"));
    cbAdatta->setObjectName(QStringLiteral("cbAdatta"));
    AdvGlowButton2 = new QPushButton(QStringLiteral("Azzera LOGO"));
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton1 = new QPushButton(QStringLiteral("Salva LOGO"));
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));

    connect(iLogo, &DataPicture::doubleClicked, this,
            [this] { frame().runCommand([this] { iLogoDblClick(); }); });
    connect(cbAdatta, &QCheckBox::clicked, this,
            [this] { frame().runCommand([this] { cbAdattaClick(); }); });
    connect(AdvGlowButton2, &QPushButton::clicked, this,
            [this] { frame().runCommand([this] { AdvGlowButton2Click(); }); });
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { frame().runCommand([this] { AdvGlowButton1Click(); }); });

    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    // The picture spans the three rows of controls to its right; the empty third column takes the
    // spare width and keeps them next to it.
    grid->addWidget(iLogo, 0, 0, 3, 1);
    grid->addWidget(hint, 3, 0);
    grid->addWidget(cbAdatta, 0, 1);
    grid->addWidget(AdvGlowButton2, 1, 1);
    grid->addWidget(AdvGlowButton1, 2, 1);
    grid->setColumnStretch(2, 1);
    return area;
}

QWidget *TPageFrontespizio::makeCommittente()
{
    DataSource *ds = &frame().DSFrontespizio;
    auto *grid = new QGridLayout;
    // Caption first, then field; the two differ for "Nominativo", which edits Committente, and
    // "Recapito", which edits Indirizzo.
    const std::pair<const char *, const char *> rows[] = {
        {"Nominativo", "Committente"}, {"Comune", "Comune"}, {"Recapito", "Indirizzo"}};
    int row = 0;
    for (const auto &[caption, field] : rows) {
        grid->addWidget(form::label(QString::fromLatin1(caption)), row, 0);
        grid->addWidget(form::edit(ds, QString::fromLatin1(field)), row++, 1);
    }
    // After the loop row is 3, the line shared by the postcode, fixed at six characters, and the
    // town, which takes the remaining width.
    auto *cap = new QHBoxLayout;
    cap->addWidget(form::edit(ds, QStringLiteral("CAP"), 6));
    cap->addWidget(form::edit(ds, QStringLiteral("Citta")), 1);
    grid->addWidget(form::label(QStringLiteral("CAP + Città")), row, 0);
    grid->addLayout(cap, row, 1);
    grid->setColumnStretch(1, 1);
    return group(QStringLiteral(" Committente "), grid);
}

QWidget *TPageFrontespizio::makeOggetto()
{
    auto *lines = new QVBoxLayout;
    lines->addWidget(form::edit(&frame().DSFrontespizio, QStringLiteral("Oggetto")));
    lines->addWidget(form::edit(&frame().DSFrontespizio, QStringLiteral("Oggetto1")));
    return group(QStringLiteral(" Oggetto "), lines);
}

QWidget *TPageFrontespizio::makeDescrizione()
{
    auto *lines = new QVBoxLayout;
    lines->addWidget(form::edit(&frame().DSFrontespizio, QStringLiteral("DescrLavori")));
    lines->addWidget(form::edit(&frame().DSFrontespizio, QStringLiteral("ZonaLavori")));
    return group(QStringLiteral(" Descrizione e zona lavori "), lines);
}

QWidget *TPageFrontespizio::makeTipoDocumento()
{
    auto *combo =
        new DataComboBox(&frame().DSFrontespizio, QStringLiteral("TipoDocumento"), kTipiDocumento);
    combo->setObjectName(QStringLiteral("cmbTipoDocumento"));
    auto *line = new QVBoxLayout;
    line->addWidget(combo);
    return group(QStringLiteral(" Tipo documento "), line);
}

QWidget *TPageFrontespizio::makeDocumentiAllegati()
{
    DataSource *ds = &frame().DSFrontespizio;
    auto *boxes = new QVBoxLayout;
    for (const Allegato &a : kAllegati) {
        const QString field = QString::fromLatin1(a.field);
        auto *box = new DataCheckBox(ds, field, QString::fromUtf16(a.caption));
        box->setObjectName(QStringLiteral("cb") + field);
        box->setProperty("tag", a.tag);
        const int tag = a.tag;
        // Qt emits clicked for a user's click but not for setChecked, so a box that is set by code
        // does not raise the signal.
        connect(box, &QCheckBox::clicked, this,
                [this, tag] { Q_EMIT documentiAllegatiClicked(tag); });
        boxes->addWidget(box);
        documentiAllegati_ << box;
    }
    boxes->addStretch(1);

    // The list is the program's to fill, from the boxes.
    auto *elenco = new DataMemo(ds, QStringLiteral("DocumentiAllegati"));
    elenco->setObjectName(QStringLiteral("mmDocumentiAllegati"));
    elenco->setReadOnly(true);
    elenco->setBackgroundRole(QPalette::Window);

    auto *altro = new DataMemo(ds, QStringLiteral("Altro"));
    altro->setObjectName(QStringLiteral("mmAltro"));
    auto *allegati = new QVBoxLayout;
    auto *caption = form::label(QStringLiteral("Allegati"));
    caption->setBuddy(altro);
    allegati->addWidget(caption);
    allegati->addWidget(altro, 1);

    auto *row = new QHBoxLayout;
    row->addLayout(boxes);
    row->addWidget(elenco, 1);
    row->addLayout(allegati, 1);
    return group(QStringLiteral(" Documenti allegati "), row);
}

// The table belongs to the open document, so fetch it anew for each command rather than keeping
// the reference.
MemTable &TPageFrontespizio::cover() const
{
    if (!frame().Dati)
        throw Error(QStringLiteral("Nessun documento aperto"));
    return frame().Dati->TFrontespizio;
}

// Unlike cover(), this runs without a document too: with no table, or a table lacking the field,
// the picture is shown unstretched.
void TPageFrontespizio::showAdatta()
{
    MemTable *table = frame().DSFrontespizio.dataSet();
    iLogo->setStretch(table && table->hasField(QStringLiteral("Adatta")) &&
                      table->field(QStringLiteral("Adatta")).asBoolean());
}

// ------------------------------------------------------------------------ logo

void TPageFrontespizio::iLogoDblClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Logo");
    request.defaultExt = QStringLiteral("bmp");
    request.filter = QStringLiteral("File immagine BMP|*.BMP|Tutti i Files|*.*");
    const std::optional<QString> chosen = frame().dialogs().openFile(request);
    if (!chosen)
        return;
    iLogo->setStretch(cbAdatta->isChecked());
    // cover() comes before edit(), so with no document open the error is raised before the record
    // is touched.
    Field logo = cover().field(QStringLiteral("Logo"));
    frame().DSFrontespizio.edit();

    // The document keeps the file's own bytes; only a picture is taken.
    // Read as outside input: a FIFO or a device chosen by mistake is told,
    // and the logo stays as it was.
    QString reason;
    bool missing = false;
    const std::optional<QByteArray> read =
        ReadBoundedFile(*chosen, bound::kPicture, &reason, &missing);
    // Three outcomes: an unreadable file is reported and the logo kept; a missing one goes on with
    // empty bytes and clears the logo; one that was read is checked below.
    if (!read && !missing) {
        frame().dialogs().information(UnreadableFileMessage(*chosen, reason));
        return;
    }
    const QByteArray bytes = read.value_or(QByteArray());
    // The decoding is just a test and its image is dropped. A text file renamed to .bmp has bytes
    // but gives a null image, so the logo is cleared.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        logo.clear();
    else
        logo.setBytes(bytes);
}

void TPageFrontespizio::AdvGlowButton2Click()
{
    Field logo = cover().field(QStringLiteral("Logo"));
    frame().DSFrontespizio.edit();
    // Adatta is left alone, so the next picture loaded gets the same fitting.
    logo.clear();
}

// Changes just the view, taking the state from the box itself; the bound box writes the field.
void TPageFrontespizio::cbAdattaClick()
{
    iLogo->setStretch(cbAdatta->isChecked());
}

void TPageFrontespizio::AdvGlowButton1Click()
{
    // cover() has to come first: it throws when Dati is null, and the next line dereferences Dati.
    MemTable &table = cover();
    const TDati &dati = *frame().Dati;
    const QByteArray bytes = table.field(QStringLiteral("Logo")).asBytes();
    const QString path = JoinPath(dati.programDir(), kLogoFile);

    // QSaveFile writes to a temporary file and replaces the old logo only on commit, so a failed
    // write leaves the previous default in place. With an empty logo, 0 bytes written equals size
    // 0, and an empty file becomes the default.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(
            QStringLiteral("Impossibile salvare il logo in %1: %2")
                .arg(QDir::toNativeSeparators(path), FileErrorText(file, FileAccess::Write)));

    // The fitting is read from the record, like the picture, not from the check box. Using the
    // settings file under its existing spelling avoids a second one beside it where file names are
    // case-sensitive.
    IniFile(settingsFile(dati))
        .writeBool(QStringLiteral("Logo"), QStringLiteral("Adatta"),
                   table.field(QStringLiteral("Adatta")).asBoolean());
}

} // namespace vx9
