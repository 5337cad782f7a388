#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPaintDevice;

namespace vx9::report {

// Every text is measured and laid out in dots of this resolution, whatever
// device paints it afterwards, so that previews and PDF files break lines at
// the same words.
constexpr double kLayoutDpi = 1200;
constexpr double kLayoutDotsPerMm = kLayoutDpi / 25.4;

// The installed family that prints a template's family: Verdana and Arial
// when present, else DejaVu Sans and Liberation Sans.
QString resolveFamily(const QString &family);
// A font sized in layout dots (its pixel size is the point size at kLayoutDpi).
QFont layoutFont(const QString &family, double pointSize, bool bold = false, bool italic = false,
                 bool underline = false);
// Turns off the ligatures of Latin text (fonts of layout and rich text alike),
// so that text extracted from a PDF reads as printed.
void applyNoLigatures(QFont &font);
// Metrics of a layout font, kept for reuse.
const QFontMetricsF &layoutMetrics(const QFont &font);
// A paint device of kLayoutDpi for laying out rich text.
QPaintDevice *layoutDevice();

} // namespace vx9::report
