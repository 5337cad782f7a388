#pragma once

#include "editor/TEditorPage.h"

#include <QList>

class QPushButton;

namespace vx9 {

class DataCheckBox;
class DataPicture;
class MemTable;
class RiferimentoBox;

// Outer page "Frontespizio": the cover page. Edits the cover record through
// the frame's DSFrontespizio and keeps the company logo.
class TPageFrontespizio : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageFrontespizio(TFrameDico &frame, QWidget *parent = nullptr);

    // --- logo ---
    // Asks for a picture file and loads it into `Logo`; a file that cannot
    // be read as a picture leaves the cover without a logo, silently.
    void iLogoDblClick();
    // "Azzera LOGO": clears `Logo`.
    void AdvGlowButton2Click();
    // "Adatta LOGO": the box stretches the picture while it is checked.
    void cbAdattaClick();
    // "Salva LOGO": the current logo and its fitting become the default of
    // every new document. Raises vx9::Error when a file cannot be written;
    // the settings are not touched when the picture could not be written.
    void AdvGlowButton1Click();

    // The check boxes of " Documenti allegati ", top to bottom; each has a
    // dynamic property "tag" with the number of its document.
    const QList<DataCheckBox *> &documentiAllegati() const { return documentiAllegati_; }

    RiferimentoBox *riferimento;
    DataPicture *iLogo;
    DataCheckBox *cbAdatta;
    QPushButton *AdvGlowButton2; // "Azzera LOGO"
    QPushButton *AdvGlowButton1; // "Salva LOGO"

Q_SIGNALS:
    // The user clicked a check box of " Documenti allegati " (after the box
    // has written its field); `tag` is the box's "tag".
    void documentiAllegatiClicked(int tag);

private:
    QWidget *makeLogoArea();
    QWidget *makeCommittente();
    QWidget *makeOggetto();
    QWidget *makeDescrizione();
    QWidget *makeTipoDocumento();
    QWidget *makeDocumentiAllegati();
    // The fitting of the logo box follows `Adatta` of the current record.
    void showAdatta();
    MemTable &cover() const;

    QList<DataCheckBox *> documentiAllegati_;
};

} // namespace vx9
