/*
 * Lays out the page of attached files as a card view bound to the frame's DSLink source and hands
 * the cards' events on to the frame. Drops, double clicks and delete requests each end in a method
 * of TFrameDico, so no record handling is done here. The lambdas capture the frame by reference,
 * so it has to outlive the card view.
 */
#include "editor/Pagelink.h"

#include "editor/TFrameDico.h"
#include "util/Dialogs.h"
#include "widgets/DataCardView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace vx9 {

TPagelink::TPagelink(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("Pagelink"), QStringLiteral("Link esterni"), false, parent)
{
    // Errors of the link source appear in the frame's dialogs; the handler captures the frame
    // alone and keeps no pointer to this page.
    frame.DSLink.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });

    cxGrid3 = new QWidget;
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    auto *layout = new QVBoxLayout(cxGrid3);
    layout->setContentsMargins(0, 0, 0, 0);

    using Editor = DataCardView::Editor;
    DataCardView::Row numero;
    numero.field = QStringLiteral("NumeroRiga");
    numero.width = 100;
    DataCardView::Row link;
    link.field = QStringLiteral("Link");
    link.editor = Editor::ReadOnlyText;
    DataCardView::Row image;
    image.field = QStringLiteral("Image");
    image.editor = Editor::Picture;
    image.showCaption = false;
    image.width = 150;

    cxGridDBCardView1 = new DataCardView(&frame.DSLink);
    cxGridDBCardView1->setObjectName(QStringLiteral("cxGridDBCardView1"));
    // A new order number is posted when typed, so the card moves to its
    // place at once.
    cxGridDBCardView1->setPostAtOnce(true);
    // The order has to match the Row enum of the header, whose values are places in this list.
    cxGridDBCardView1->setRows({numero, link, image});
    cxGridDBCardView1->setEmptyText(QStringLiteral("<Nessun dato da visualizzare>"));
    // Files from the desktop are only linked, so that the desktop never moves
    // or deletes the file it hands over.
    auto offersLink = [](QDropEvent *event) {
        // possibleActions() is a set of flags: a source that offers only copy or move is turned
        // away even if it carries URLs.
        return event->mimeData()->hasUrls() && (event->possibleActions() & Qt::LinkAction);
    };
    auto enter = [offersLink](QDropEvent *event) {
        if (offersLink(event)) {
            event->setDropAction(Qt::LinkAction);
            event->accept();
        } else {
            event->ignore();
        }
    };
    auto drop = [offersLink, &frame](QDropEvent *event) {
        if (!offersLink(event)) {
            event->ignore();
            return;
        }
        QStringList files;
        for (const QUrl &url : event->mimeData()->urls())
            files << url.toLocalFile();
        Qt::DropAction effect = Qt::LinkAction;
        // effect is read again after the call: Qt::IgnoreAction turns the drop down, any other
        // value goes back to the source as the action done.
        frame.DropFileTarget1Drop(files, effect);
        event->setDropAction(effect);
        if (effect == Qt::IgnoreAction)
            event->ignore();
        else
            event->accept();
    };
    cxGridDBCardView1->setDropHandlers({enter, enter, drop});
    connect(cxGridDBCardView1, &DataCardView::cardDoubleClicked, &frame,
            [&frame] { frame.cxGridDBCardView1CellDblClick(); });
    cxGridDBCardView1->setDeletable(true);
    connect(cxGridDBCardView1, &DataCardView::deleteRequested, &frame,
            [&frame](int row) { frame.EliminaAllegato(row); });
    layout->addWidget(cxGridDBCardView1);
    contentLayout()->addWidget(cxGrid3, 1);
}

} // namespace vx9
