#pragma once

// The shape of a document that more than one layer relies on, declared once:
// the pages the window shows it on, the layout of the print tables and the
// sections of the report that prints it.

#include <QLatin1String>
#include <QString>

#include <array>

namespace vx9 {

// The outer pages of a document, in the order the window shows them (hidden
// ones included): a page's value is its index in the window's pager, and the
// check files each finding under one of them.
enum class PaginaDocumento {
    Frontespizio,
    DichiarazioneDiConformita,
    RispondenzaPerito,
    RispondenzaIng,
    TipologieDeiMateriali,
    Relazioni,
    Certificato,
    Link,
};
inline constexpr int kNumeroPagine = int(PaginaDocumento::Link) + 1;

// The caption of a page's tab.
QString titoloPagina(PaginaDocumento pagina);

} // namespace vx9

namespace vx9::schema {

// A printed copy (PrintDico, PrintRispondenza) is its key, then the fields
// of its declaration (TDico, TRispondenza) in their order, with the copy's
// receiver right after the declaration's date.
inline constexpr QLatin1String kChiaveStampa{"Id"};
inline constexpr QLatin1String kCampoCopiaPer{"CopiaPer"};
inline constexpr QLatin1String kCopiaPerDopo{"Data"};
inline constexpr int kDimensioneCopiaPer = 100;

// The sections of the report, as its layout (report/template/*.rtm) names
// them, in the order they print. The print command shows and hides them by
// these names; the legend prints with the declaration.
inline constexpr QLatin1String kSezioneFrontespizio{"Intestazione_Documento"};
inline constexpr QLatin1String kSezioneDichiarazione{"Dichiarazione_di_conformita"};
inline constexpr QLatin1String kSezioneLegenda{"Dichiarazione_di_conforimita_Legenda"};
inline constexpr QLatin1String kSezioneRispondenzaPerito{"Dichiarazione_di_rispondenza_perito"};
inline constexpr QLatin1String kSezioneRispondenzaIngegnere{
    "Dichiarazione_di_rispondenza_ingegnere"};
inline constexpr QLatin1String kSezioneMaterialiSemplificata{"Relazione_Materiali_Semplificata"};
inline constexpr QLatin1String kSezioneMaterialiDettagliata{"Relazione_Materiali_Dettagliata"};
inline constexpr QLatin1String kSezioneRelazioni{"Relazioni_Dichiarazione"};
inline constexpr QLatin1String kSezioneQuadri{"Quadri"};
inline constexpr std::array<QLatin1String, 9> kSezioni{kSezioneFrontespizio,
                                                       kSezioneDichiarazione,
                                                       kSezioneLegenda,
                                                       kSezioneRispondenzaPerito,
                                                       kSezioneRispondenzaIngegnere,
                                                       kSezioneMaterialiSemplificata,
                                                       kSezioneMaterialiDettagliata,
                                                       kSezioneRelazioni,
                                                       kSezioneQuadri};

} // namespace vx9::schema
