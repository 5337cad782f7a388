/*
 * Sets up the page for editing panel certificates: a card with one row per editable field above a
 * bar of record buttons. Card and navigator are both built on the frame's DSQuadri, so they work
 * on the same data source, and its errors go to the frame's dialogs. The rows are plain
 * descriptions assembled by small helpers; the rules that derive a certificate's title, sentence
 * and text from its kind live in the data module.
 */
#include "editor/PageCertificato.h"

#include "editor/TFrameDico.h"
#include "util/Dialogs.h"
#include "widgets/DataCardView.h"
#include "widgets/DataNavigator.h"

#include <QVBoxLayout>

namespace vx9 {

namespace {

using Editor = DataCardView::Editor;

// The base of the other helpers, which change the editor on the row it returns. The field name is
// given as Latin-1 and has to match a field of the table exactly.
DataCardView::Row text(const char *field, const QString &caption = QString())
{
    DataCardView::Row row;
    row.field = QString::fromLatin1(field);
    row.caption = caption;
    return row;
}

// The items are the texts offered in the combo box, in the order given.
DataCardView::Row choice(const char *field, const QString &caption, const QStringList &items)
{
    DataCardView::Row row = text(field, caption);
    row.editor = Editor::ComboBox;
    row.items = items;
    return row;
}

DataCardView::Row box(const char *field, const QString &caption)
{
    DataCardView::Row row = text(field, caption);
    row.editor = Editor::CheckBox;
    return row;
}

// The list has no rows for DescrizioneQuadro, Dichiara and Norme, because the TQuadri rules fill
// those in from TipoQuadro and would overwrite anything typed there.
QList<DataCardView::Row> certificateRows()
{
    DataCardView::Row tipo = text("TipoQuadro", QStringLiteral("Tipo di quadro"));
    tipo.editor = Editor::RadioGroup;
    // These numbers are stored in TipoQuadro and select the entry of kPanelKinds, so they must
    // stay in step with that array: choosing 4 here leads to the QUADRO DI DISTRIBUZIONE title and
    // its template. A new kind needs an entry in both places, and the range test in panelKind()
    // has to be widened as well.
    tipo.choices = {{QStringLiteral("Quadro <= 32A"), 0},
                    {QStringLiteral("Quadro <= 125A"), 1},
                    {QStringLiteral("Quadro ANS"), 2},
                    {QStringLiteral("Quadro di potenza"), 3},
                    {QStringLiteral("Quadro di distribuzione"), 4},
                    {QStringLiteral("Quadro di cantiere fisso"), 5},
                    {QStringLiteral("Quadro di cantiere mobile"), 6}};
    // The same kind that TQuadriAfterInsert puts into a new record.
    tipo.nullChoice = 0;

    DataCardView::Row data = text("Data");
    data.editor = Editor::Date;

    // Rows without a caption of their own show their field's name.
    return {
        tipo,
        text("NumeroIdentificazione", QStringLiteral("Numero Identificazione")),
        text("Descrizione"),
        choice("TensioneNominale", QStringLiteral("Tensione Nominale"),
               {QStringLiteral("400V"), QStringLiteral("230V")}),
        choice("CorrenteNominale", QStringLiteral("Corrente Nominale"),
               {QStringLiteral("16A"), QStringLiteral("20A"), QStringLiteral("25A"),
                QStringLiteral("32A")}),
        box("NoDispEle", QStringLiteral("non contiene dispositivi elettronici")),
        choice("NaturaDellaCorrente", QStringLiteral("Natura della corrente"),
               {QStringLiteral("a.c."), QStringLiteral("d.c.")}),
        choice("Frequenza", QString(), {QStringLiteral("50Hz"), QStringLiteral("60Hz")}),
        box("DispEleEMC", QStringLiteral("dispositivi elettronici conformi EMC")),
        choice("CircuitoIngresso", QStringLiteral("Circuito ingresso"),
               {QStringLiteral("monofase"), QStringLiteral("trifase")}),
        choice("GradoDiProtezione", QStringLiteral("Grado di protezione"),
               {QStringLiteral("IP20"), QStringLiteral("IP31"), QStringLiteral("IP40"),
                QStringLiteral("IP44"), QStringLiteral("IP54"), QStringLiteral("IP55"),
                QStringLiteral("IP65"), QStringLiteral("IP66"), QStringLiteral("IP67")}),
        data,
    };
}

} // namespace

// Builds the widgets in code and connects them to the frame's data source; the page adds no record
// rules of its own.
TPageCertificato::TPageCertificato(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageCertificato"),
                  QStringLiteral("Certificato conformità quadro"), false, parent)
{
    // A certificate whose template cannot be read is refused when posted:
    // the user reads why in the frame's error box.
    frame.DSQuadri.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });

    // The handler set above holds a reference to the frame, so the frame must outlive its use by
    // DSQuadri.
    NavigatorQuadri = new DataNavigator(&frame.DSQuadri);
    NavigatorQuadri->setObjectName(QStringLiteral("NavigatorQuadri"));
    NavigatorQuadri->setButtons({
        {DataNavigator::First, QStringLiteral("Primo")},
        {DataNavigator::Prior, QStringLiteral("Precedente")},
        {DataNavigator::Next, QStringLiteral("Prossimo")},
        {DataNavigator::Last, QStringLiteral("Ultimo")},
        {DataNavigator::Append, QStringLiteral("Aggingi")},
        {DataNavigator::Delete, QStringLiteral("Cancella")},
        {DataNavigator::Edit, QStringLiteral("Modifica")},
        {DataNavigator::Post, QStringLiteral("Conferma")},
        {DataNavigator::Cancel, QStringLiteral("Annulla")},
    });
    NavigatorQuadri->setHint(DataNavigator::Insert, QStringLiteral("Aggiungi"));

    CardQuadri = new DataCardView(&frame.DSQuadri);
    CardQuadri->setObjectName(QStringLiteral("CardQuadri"));
    CardQuadri->setPostAtOnce(true);
    CardQuadri->setRows(certificateRows());
    CardQuadri->setEmptyText(QStringLiteral("<Nessun dato da visualizzare>"));

    // The stretch of 1 gives the card the spare room, while the navigator, added after it, keeps
    // to the size it asks for.
    contentLayout()->addWidget(CardQuadri, 1);
    contentLayout()->addWidget(NavigatorQuadri);
}

} // namespace vx9
