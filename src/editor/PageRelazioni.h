#pragma once

#include "editor/TEditorPage.h"

class QTabWidget;

namespace vx9 {

class TFrameRelazione;

// One kind of technical report: its group letter in TRelazione, the cover
// flag that asks for it, the cover check box and the title its page gets
// when a loaded document opens it.
struct TipoRelazione
{
    int numero; // the check box's tag, 1 to 8
    QChar lettera;
    const char *campo;
    QString casella() const { return QStringLiteral("cb") + QString::fromLatin1(campo); }
    const char16_t *titoloRiapertura;
};

// The eight kinds, A to H.
const TipoRelazione *tipiRelazione();
constexpr int kTipiRelazione = 8;
// The kind of a check box tag, or nullptr when the tag has no report.
const TipoRelazione *tipoRelazione(int numero);

// Outer page "Relazioni tecniche verifiche e manutenzione": the technical reports.
class TPageRelazioni : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageRelazioni(TFrameDico &frame, QWidget *parent = nullptr);

    // Opens the page of a kind with that title, or does nothing when the
    // kind already has one; the page becomes the current one.
    void ApriRelazione(const TipoRelazione &tipo, const QString &titolo);
    // Closes the page of a kind and its editor; the report lines stay.
    void ChiudiRelazione(const TipoRelazione &tipo);
    // The page of a kind, or nullptr.
    QWidget *paginaRelazione(const TipoRelazione &tipo) const;

    // One page per technical report asked for on the cover; empty at start.
    QTabWidget *AdvOfficePager3;
};

} // namespace vx9
