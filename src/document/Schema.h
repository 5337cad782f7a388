#pragma once

// The shape of a document that more than one layer relies on, declared once:
// the layout of the print tables, the sections of the report that prints it,
// and the pages the window shows it on.

#include <QLatin1String>

namespace vx9::schema {

// A printed copy (PrintDico, PrintRispondenza) is its key, then the fields
// of its declaration (TDico, TRispondenza) in their order, with the copy's
// receiver right after the declaration's date.
inline constexpr QLatin1String kChiaveStampa{"Id"};
inline constexpr QLatin1String kCampoCopiaPer{"CopiaPer"};
inline constexpr QLatin1String kCopiaPerDopo{"Data"};
inline constexpr int kDimensioneCopiaPer = 100;

} // namespace vx9::schema
