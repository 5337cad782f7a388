// Draws laid-out pages. Painting works in layout dots (kLayoutDpi) scaled to
// the device, with the fonts the layout measured, so that every device draws
// the same lines.

#include "report/Fonts.h"
#include "report/Report.h"
#include "util/Error.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

namespace vx9::report {

namespace {

// Layout dots per millimetre, about 47.24. Item rectangles are in millimetres and fonts in dots,
// so every position is multiplied by this before it is drawn.
constexpr double k = kLayoutDotsPerMm;

QRectF dots(const QRectF &mm)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// Flat caps end a line exactly at its coordinates, and mitred joins keep frame corners square. A
// width of 0.2 mm is about 9.4 dots, while a width of 0 is Qt's cosmetic pen, one device pixel at
// any scale.
QPen pen(const QColor &color, double widthMm)
{
    QPen p(color, widthMm * k);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// The words of a stretched line as one run of glyphs, each word where
// drawing it alone at `origins` puts it; a PDF then holds one text object for
// the line instead of one for each word. None when a word needs more than one
// font or the line is underlined (the gaps must stay without a line).
std::optional<QGlyphRun> lineRun(const QFont &font, const QStringList &words,
                                 const QVector<QPointF> &origins)
{
    if (font.underline() || font.strikeOut() || font.overline())
        return std::nullopt;
    QGlyphRun line;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    for (int i = 0; i < words.size(); ++i) {
        QTextLayout layout(words[i], font);
        layout.beginLayout();
        QTextLine text = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A word gives several runs when some characters come from a fallback font, and a glyph
        // run can hold only one font. The caller then draws the words one by one.
        if (runs.size() != 1 || (i > 0 && runs[0].rawFont() != line.rawFont()))
            return std::nullopt;
        if (i == 0)
            line.setRawFont(runs[0].rawFont());
        // Glyph positions count from the top of the text line, but the origins lie on the
        // baseline, hence the ascent is taken off.
        const QPointF origin = origins[i] - QPointF(0, text.ascent());
        glyphs += runs[0].glyphIndexes();
        for (const QPointF &p : runs[0].positions())
            positions.append(origin + p);
    }
    line.setGlyphIndexes(glyphs);
    line.setPositions(positions);
    return line;
}

// Draws one line of text in one of two ways: justified, with the words spread over the rectangle,
// or in one piece at its alignment. The font is built from the same values as during layout, so
// the widths found here agree with those the lines were broken by.
void paintText(QPainter &painter, const DrawItem &d)
{
    if (d.text.isEmpty())
        return;
    const QFont font = layoutFont(d.font, d.size, d.bold, d.italic, d.underline);
    const QFontMetricsF &fm = layoutMetrics(font);
    const QRectF r = dots(d.rect);
    painter.setFont(font);
    painter.setPen(d.color.isValid() ? d.color : QColor(Qt::black));
    const double baseline = r.top() + fm.ascent();
    // Only text marked as too wide is clipped. The same flag decides on the restore at the end, so
    // the two stay paired.
    if (d.cut) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    const QStringList words = d.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (d.justify && words.size() > 1) {
        double total = 0;
        QVector<double> widths;
        for (const QString &w : words) {
            widths.append(fm.horizontalAdvance(w));
            total += widths.last();
        }
        // Shares the free width among the gaps. Words of 300, 250 and 150 dots in a line of 1000
        // leave 300, so two gaps of 150 put them at 0, 450 and 850, and the last ends at the right
        // edge. At least two words are needed, or this would divide by zero.
        const double gap = (r.width() - total) / (words.size() - 1);
        QVector<QPointF> origins;
        double x = r.left();
        for (int i = 0; i < words.size(); ++i) {
            origins.append(QPointF(x, baseline));
            x += widths[i] + gap;
        }
        if (const std::optional<QGlyphRun> line = lineRun(font, words, origins)) {
            painter.drawGlyphRun(QPointF(0, 0), *line);
        } else {
            for (int i = 0; i < words.size(); ++i)
                painter.drawText(origins[i], words[i]);
        }
    } else {
        const double width = fm.horizontalAdvance(d.text);
        double x = r.left();
        // Cut text ignores its alignment and starts at the left edge, so that its beginning is
        // what remains readable.
        if (!d.cut) {
            if (d.align & Qt::AlignHCenter)
                x = r.left() + (r.width() - width) / 2;
            else if (d.align & Qt::AlignRight)
                x = r.right() - width;
        }
        painter.drawText(QPointF(x, baseline), d.text);
    }
    if (d.cut)
        painter.restore();
}

void paintCheck(QPainter &painter, const DrawItem &d)
{
    const QRectF r = dots(d.rect);
    painter.setPen(pen(Qt::black, 0.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    if (!d.checked)
        return;
    // The tick's corners are fractions of the box, so it keeps its shape at any size.
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    tick.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.22);
    QPen p = pen(Qt::black, 0.5);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    painter.setPen(p);
    painter.drawPath(tick);
}

void paintPicture(QPainter &painter, const DrawItem &d)
{
    const QRectF box = dots(d.rect);
    QRectF target = box;
    // An image 300 pixels wide, saved at 11811 dots per metre, has 11.811 pixels per millimetre
    // and is drawn 25.4 mm wide, or 1200 dots. A stretched picture fills the box instead, without
    // keeping its proportions.
    if (!d.stretch) {
        // Its own size: the resolution it was saved with, else a screen's 96 dpi.
        const double dpmX =
            d.image.dotsPerMeterX() > 0 ? d.image.dotsPerMeterX() / 1000.0 : 96 / 25.4;
        const double dpmY =
            d.image.dotsPerMeterY() > 0 ? d.image.dotsPerMeterY() / 1000.0 : 96 / 25.4;
        const QSizeF size(d.image.width() / dpmX * k, d.image.height() / dpmY * k);
        target = QRectF(box.topLeft(), size);
        if (d.align & Qt::AlignHCenter)
            target.moveCenter(box.center());
    } else if (d.align & Qt::AlignHCenter) {
        target = box;
    }
    painter.save();
    // A picture at its own size may be larger than its box; what sticks out is cropped.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(target, d.image);
    painter.restore();
}

void paintRich(QPainter &painter, const DrawItem &d)
{
    if (!d.document)
        return;
    painter.save();
    // Shifts the document so that docTop falls on the top of the rectangle. For a slice from 60 to
    // 70 mm placed at 100, the origin goes to 40 and the clip lets only that slice through, at 100
    // to 110.
    painter.translate(d.rect.left() * k, (d.rect.top() - d.docTop) * k);
    // A little room on the right for glyphs that lean past the text width.
    const QRectF clip(-k, d.docTop * k, d.rect.width() * k + 2 * k, (d.docBottom - d.docTop) * k);
    d.document->drawContents(&painter, clip);
    painter.restore();
}

} // namespace

// Items are painted in list order, so later ones cover earlier ones. The painter's state is saved
// around the page, so the scale does not build up when the same painter draws the next one.
void PaintPage(QPainter &painter, const LaidOutPage &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Turns layout dots into device dots: at 300 dpi the device has about 11.81 per millimetre,
    // which gives a scale of 0.25.
    const double s = dotsPerMm / k;
    painter.scale(s, s);
    for (const DrawItem &d : page.items) {
        switch (d.kind) {
        case DrawItem::Text:
            paintText(painter, d);
            break;
        case DrawItem::Line:
            painter.setPen(pen(d.color.isValid() ? d.color : QColor(Qt::black), d.lineWidth));
            painter.drawLine(QPointF(d.rect.left() * k, d.rect.top() * k),
                             QPointF(d.rect.right() * k, d.rect.bottom() * k));
            break;
        case DrawItem::Frame:
            // The fill comes first so that it does not cover the border. An invalid colour here
            // means no fill or no border, whereas for lines and texts it means black.
            if (d.fill.isValid())
                painter.fillRect(dots(d.rect), d.fill);
            if (d.color.isValid()) {
                painter.setPen(pen(d.color, d.lineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(dots(d.rect));
            }
            break;
        case DrawItem::Check:
            paintCheck(painter, d);
            break;
        case DrawItem::Picture:
            paintPicture(painter, d);
            break;
        case DrawItem::Rich:
            paintRich(painter, d);
            break;
        }
    }
    painter.restore();
}

QImage RenderPage(const LaidOutPage &page, double dpi)
{
    const double dpm = dpi / 25.4;
    // A page of 210 by 297 mm at 96 dpi becomes 794 by 1123 pixels. The lower bound of 1 avoids a
    // null image, on which no painter could start.
    QImage image(qMax(1, qRound(page.paper.width() * dpm)),
                 qMax(1, qRound(page.paper.height() * dpm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, so the paper has to be painted before the items.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, dpm);
    painter.end();
    return image;
}

void WritePdf(const LaidOutReport &report, const QString &pdfPath, const QString &title)
{
    QPdfWriter writer(pdfPath);
    // The size is set once, from the first page, and holds for the whole file. A report without
    // pages falls back to A4 and gives one blank page.
    const QSizeF paper = report.pages.isEmpty() ? QSizeF(210, 297) : report.pages.first().paper;
    writer.setPageSize(QPageSize(paper, QPageSize::Millimeter));
    // Item positions already include the template's margin and count from the corner of the paper,
    // so the writer must add none.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // At the layout's own resolution the scale in PaintPage comes to 1.
    writer.setResolution(int(kLayoutDpi));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("VX9Dico"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(pdfPath));
    const double dpm = writer.resolution() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        // Starting the painter opens the first page, so a new one is needed only from the second
        // on.
        if (i > 0)
            writer.newPage();
        PaintPage(painter, report.pages[i], dpm);
    }
    if (!painter.end())
        throw Error(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(pdfPath));
}

} // namespace vx9::report
