/*
 * Maps each page of a document to the Italian caption of its tab, the one place where these texts
 * are paired with the enum.
 */
#include "document/Schema.h"

namespace vx9 {

QString titoloPagina(PaginaDocumento pagina)
{
    // Without a default label the compiler can warn when a page is added to the enum and not here;
    // a value outside the enum falls through to an empty caption.
    switch (pagina) {
    case PaginaDocumento::Frontespizio:
        return QStringLiteral("Frontespizio");
    case PaginaDocumento::DichiarazioneDiConformita:
        return QStringLiteral("Dichiarazione di conformità");
    case PaginaDocumento::RispondenzaPerito:
        return QStringLiteral("Dichiarazione di rispondenza professionista");
    case PaginaDocumento::RispondenzaIng:
        return QStringLiteral("Dichiarazione di rispondenza");
    case PaginaDocumento::TipologieDeiMateriali:
        return QStringLiteral("Tipologie dei materiali");
    case PaginaDocumento::Relazioni:
        return QStringLiteral("Relazioni tecniche verifiche e manutenzione");
    case PaginaDocumento::Certificato:
        return QStringLiteral("Certificato conformità quadro");
    case PaginaDocumento::Link:
        return QStringLiteral("Link esterni");
    }
    return {};
}

} // namespace vx9
