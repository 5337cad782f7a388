// One band for one row: each item becomes drawn pieces, growing items take
// the height their text needs, and what lies below them moves down.

#include "memtable/MemTable.h"
#include "report/Fonts.h"
#include "report/LayoutContext.h"
#include "report/Report.h"
#include "report/TemplateReader.h"
#include "report/TextLayout.h"
#include "rtf/RtfReader.h"
#include "util/Error.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

namespace vx9::report {

namespace {
// Slack, in millimetres, for comparing positions that rounding may have set slightly apart.
constexpr double kEps = 1e-6;
}

// --- LayoutContext ---

vx9::MemTable *LayoutContext::table(const QString &name, int line)
{
    // An unset lookup counts as a missing table. The error carries the template's name and line,
    // so that its writer can find the item.
    vx9::MemTable *t = tables_ ? tables_(name) : nullptr;
    if (!t)
        throw Error(templateErrorMessage(tpl.nameForMessages, line,
                                         QStringLiteral("la tabella \"%1\" non esiste").arg(name)));
    return t;
}

void LayoutContext::noteShortened(const TemplateItem &item, const QString &value)
{
    // The caption shown to the user is the field's display name if the table has the field, else
    // the field's bare name; an item not bound to a field is captioned by its own text.
    QString caption = item.value.kind == TemplateValue::Field ? item.value.field : value;
    if (item.value.kind == TemplateValue::Field) {
        vx9::MemTable *t = tables_ ? tables_(item.value.table) : nullptr;
        if (t && t->fieldIndex(item.value.field) >= 0)
            caption = t->field(item.value.field).def().displayName();
    }
    // The separator keeps the three parts apart: without it "ab" + "c" and "a" + "bc" would be one
    // key. The value is part of the key, so one field with two different long values is noted
    // twice.
    const QString key = sectionName + QChar(0x1f) + caption + QChar(0x1f) + value;
    if (shortenedSeen_.contains(key))
        return;
    shortenedSeen_.insert(key);
    ShortenedValue v{section, sectionName, caption, value, {}, {}};
    if (item.value.kind == TemplateValue::Field) {
        v.table = item.value.table;
        v.field = item.value.field;
    }
    shortened.append(v);
}

LayoutContext::Value LayoutContext::value(const TemplateValue &v, int line)
{
    switch (v.kind) {
    case TemplateValue::Text:
        return {v.text, v.text};
    case TemplateValue::Page:
    // Counters yield a single "0" and no raw value. layoutText recognizes them by kind and neither
    // shrinks nor reports them.
    case TemplateValue::Pages:
        return {QStringLiteral("0"), {}};
    case TemplateValue::Field: {
        vx9::MemTable *t = table(v.table, line);
        const int index = t->fieldIndex(v.field);
        if (index < 0)
            throw Error(templateErrorMessage(
                tpl.nameForMessages, line,
                QStringLiteral("il campo \"%1.%2\" non esiste").arg(v.table, v.field)));
        // A closed table prints as blank, but only after the checks above: a wrong table or field
        // name is an error whether the table is open or not.
        if (!t->isActive())
            return {};
        // A table listed in rows_ is read at the row given there, whatever its cursor; the others
        // are read at their current record.
        const auto row = rows_.constFind(t);
        if (row != rows_.constEnd()) {
            const QVariant raw = t->recordAt(*row).value(index);
            return {fieldValueText(t->fields().at(index), raw), raw};
        }
        // Without a current record there is nothing to read, unless a record is being edited: its
        // values count although recNo() is negative.
        if (t->recNo() < 0 && !t->isEditing())
            return {};
        const Field f = t->field(index);
        return {f.asText(), f.value()};
    }
    // expand() has replaced the parameters it could bind; one still here prints as empty text.
    case TemplateValue::Param:
    case TemplateValue::None:
        break;
    }
    return {};
}

const QVector<TemplateItem> &LayoutContext::itemsOf(const TemplateBand &band)
{
    // Expansion happens once per band, and the result is kept under the band's address. The
    // template's bands must therefore stay in place, unchanged, while this context is in use.
    auto it = expanded_.find(&band);
    if (it == expanded_.end()) {
        QVector<TemplateItem> out;
        expand(band.items, 0, 0, {}, out);
        it = expanded_.insert(&band, out);
    }
    return *it;
}

void LayoutContext::expand(const QVector<TemplateItem> &items, double dx, double dy,
                           const QMap<QString, TemplateValue> &params, QVector<TemplateItem> &out)
{
    // A parameter the caller did not pass becomes a default-built TemplateValue.
    auto bind = [&](TemplateValue &v) {
        if (v.kind == TemplateValue::Param)
            v = params.value(v.text);
    };
    for (const TemplateItem &it : items) {
        if (it.kind == TemplateItem::Use) {
            // Arguments are resolved in the caller's terms before going inside. If a block
            // received p as a field and hands p on as q to a nested block, q arrives there as that
            // field.
            QMap<QString, TemplateValue> inner = it.params;
            for (TemplateValue &v : inner)
                bind(v);
            // The reader has refused unknown blocks and blocks that use themselves.
            expand(tpl.blocks.value(it.block).items, dx + it.x, dy + it.y, inner, out);
            continue;
        }
        // Work on a copy, because the same block may be used again with another offset and other
        // parameters.
        TemplateItem copy = it;
        copy.x += dx;
        copy.y += dy;
        bind(copy.value);
        bind(copy.font);
        bind(copy.pictureName);
        out.append(copy);
    }
}

// --- band layout ---

namespace {

// An item of the band once laid out, before moving below growers.
struct Laid
{
    double top0 = 0, bottom0 = 0; // the box as written
    // Height needed beyond the written box, never negative. It is kept apart from shift, which is
    // how far the growers above push this item down.
    double growth = 0;
    bool grower = false;
    bool stretchFrame = false;
    QVector<Piece> pieces; // band coordinates before shifting
    double shift = 0;
};

Qt::Alignment horizontal(TemplateItem::Align a)
{
    switch (a) {
    case TemplateItem::Align::Center:
        return Qt::AlignHCenter;
    case TemplateItem::Align::Right:
        return Qt::AlignRight;
    // Justified text is left-aligned here; layoutText sets the stretching of its lines separately
    // in d.justify.
    default:
        return Qt::AlignLeft;
    }
}

DrawItem baseItem(const TemplateItem &it, DrawItem::Kind kind)
{
    DrawItem d;
    d.kind = kind;
    d.rect = QRectF(it.x, it.y, it.w, it.h);
    d.templateLine = it.line;
    return d;
}

// The longest start of a line that fits the width.
QString fittingStart(const QString &text, const QFontMetricsF &fm, double width)
{
    // Binary search in which the first lo characters fit and the answer is never above hi. mid is
    // rounded up so that the loop ends: with lo 3 and hi 4 it tries 4, while rounding down would
    // try 3 for ever. The result is empty when not even one character fits.
    int lo = 0, hi = int(text.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= width + 0.5)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A surrogate pair stays whole.
    if (lo > 0 && lo < text.size() && text[lo - 1].isHighSurrogate())
        --lo;
    return text.left(lo);
}

void layoutText(LayoutContext &ctx, const TemplateItem &it, bool bandGrows, Laid &out)
{
    const LayoutContext::Value v = ctx.value(it.value, it.line);
    const QString family = it.font.isSet() ? ctx.value(it.font, it.line).text : ctx.tpl.fontFamily;
    const double size = it.size > 0 ? it.size : ctx.tpl.fontSize;
    // Widths are compared in layout dots, as the font metrics give them; heights and positions
    // stay in millimetres.
    const double boxW = it.w * kLayoutDotsPerMm;
    const bool counter =
        it.value.kind == TemplateValue::Page || it.value.kind == TemplateValue::Pages;
    // The item's own wish to grow counts only in a band that may grow; otherwise its box is fixed
    // and the text must shrink to fit.
    out.grower = it.grow && bandGrows;
    // A reference is returned, so layoutMetrics has to keep earlier metrics valid when others are
    // asked for: pfm below is still used after another call.
    auto metricsAt = [&](double pointSize) -> const QFontMetricsF & {
        return layoutMetrics(layoutFont(family, pointSize, it.bold, it.italic, it.underline));
    };

    // The lines at a size, and whether they all fit: none too wide, and no
    // more than the box holds (a growing box holds them all).
    struct Fit
    {
        QVector<TextLine> lines;
        double lineH = 0;
        bool whole = true;
    };
    auto fitAt = [&](double pointSize) {
        const QFontMetricsF &fm = metricsAt(pointSize);
        Fit f;
        f.lineH = fm.lineSpacing() / kLayoutDotsPerMm;
        if (counter)
            f.lines.append({v.text, fm.horizontalAdvance(v.text), true});
        else if (!v.text.isEmpty())
            f.lines = breakText(v.text, fm, boxW, it.wrap);
        // This limit holds for growing boxes too, so even a grower can end up shrunk or reported.
        if (it.maxLines > 0 && f.lines.size() > it.maxLines) {
            f.lines.resize(it.maxLines);
            f.whole = false;
        }
        if (!out.grower) {
            // A box 10 mm high with lines of 4.2 mm holds 2. One line is kept even in a box lower
            // than that line, so a low box alone does not blank its text. The slack keeps a box of
            // exactly 3 lines from counting as 2 through rounding.
            const int room = qMax(1, int((it.h + kEps) / f.lineH));
            if (f.lines.size() > room) {
                f.lines.resize(room);
                f.whole = false;
            }
        }
        for (const TextLine &l : f.lines)
            if (l.width > boxW + 0.5)
                f.whole = false;
        return f;
    };

    // A value that does not fit its box is printed smaller, down to a size
    // still legible: the largest size, in tenths of a point, at which it
    // fits. What does not fit even then is left off the page (its text
    // layer included) and told.
    double printSize = size;
    Fit fit = fitAt(size);
    if (!fit.whole && !counter) {
        // The smallest size is tried first: if the text does not fit even there, no size between
        // can help and the search is skipped.
        Fit smallest = fitAt(kMinPrintedPointSize);
        if (!smallest.whole) {
            printSize = kMinPrintedPointSize;
            fit = std::move(smallest);
        } else {
            // The search runs in whole tenths of a point to avoid rounding drift. hi starts one
            // tenth below the written size, which has just failed: 119 for 12 points.
            int lo = int(std::round(kMinPrintedPointSize * 10)),
                hi = int(std::round(size * 10)) - 1;
            Fit best = std::move(smallest);
            // Throughout, best holds the lines laid out at lo, a size known to fit. The search
            // relies on the text fitting at the sizes below one that fits.
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                Fit f = fitAt(mid / 10.0);
                if (f.whole) {
                    lo = mid;
                    best = std::move(f);
                } else {
                    hi = mid - 1;
                }
            }
            printSize = lo / 10.0;
            fit = std::move(best);
        }
    }
    const QFontMetricsF &pfm = metricsAt(printSize);
    const QVector<TextLine> &lines = fit.lines;
    bool shortened = !fit.whole && !counter;
    // A smaller single line at the top of its box keeps the box's baseline.
    const double drop =
        printSize < size && lines.size() == 1 && it.valign == TemplateItem::VAlign::Top
            ? (metricsAt(size).ascent() - pfm.ascent()) / kLayoutDotsPerMm
            : 0;
    const double lineH = fit.lineH;

    const double contentH = lines.size() * lineH;
    // Three lines of 4.2 mm in a 5 mm box make 12.6 mm, hence a growth of 7.6. A text shorter than
    // its box does not shrink it.
    out.growth = out.grower ? qMax(0.0, contentH - it.h) : 0;
    double offset = 0;
    // Alignment applies only when room is left over; otherwise the text starts at the top of the
    // box.
    if (contentH < it.h) {
        if (it.valign == TemplateItem::VAlign::Center)
            offset = (it.h - contentH) / 2;
        else if (it.valign == TemplateItem::VAlign::Bottom)
            offset = it.h - contentH;
    }
    const double boxBottom = it.y + it.h + out.growth;
    for (int i = 0; i < lines.size(); ++i) {
        const TextLine &l = lines[i];
        DrawItem d = baseItem(it, DrawItem::Text);
        d.rect = QRectF(it.x, it.y + offset + i * lineH + drop, it.w, lineH);
        d.text = l.text;
        d.source = it.value.source();
        d.font = family;
        d.size = printSize;
        d.bold = it.bold;
        d.italic = it.italic;
        d.underline = it.underline;
        d.align = int(horizontal(it.align));
        // The last line of a paragraph is left unstretched under Justify, while JustifyAll
        // stretches that one too.
        d.justify = it.wrap && (it.align == TemplateItem::Align::JustifyAll ||
                                (it.align == TemplateItem::Align::Justify && !l.endsParagraph));
        // Measured at the printed size. A line still too wide here has failed at the smallest size
        // as well, so its end is dropped.
        d.cut = l.width > boxW + 0.5;
        if (d.cut && !counter) {
            d.text = fittingStart(l.text, pfm, boxW);
            shortened = true;
        }
        // A growing text may part between its lines; a fixed box stays whole.
        const double top = out.grower ? d.rect.top() : it.y;
        // In a fixed box each line's piece claims the height of the whole box, which is what keeps
        // the box together. The maximum covers the single line that may be taller than its box.
        const double bottom = out.grower ? d.rect.bottom() : qMax(boxBottom, d.rect.bottom());
        out.pieces.append({d, top, bottom, false});
    }
    // The report gets the full value, not the part printed, whether lines were dropped or one was
    // cut.
    if (shortened)
        ctx.noteShortened(it, v.text);
    // The rule sits at the bottom of the grown box and is drawn even when the text is empty.
    if (it.ruled) {
        DrawItem d = baseItem(it, DrawItem::Line);
        d.rect = QRectF(it.x, boxBottom, it.w, 0);
        d.lineWidth = 0.1;
        out.pieces.append({d, boxBottom, boxBottom, false});
    }
}

void layoutRich(LayoutContext &ctx, const TemplateItem &it, bool bandGrows, Laid &out)
{
    const QString text = it.hasContent ? it.content : ctx.value(it.value, it.line).text;
    // No piece and no growth: an empty rich item leaves the items below it where they are.
    if (text.isEmpty())
        return;
    const QString family = it.font.isSet() ? ctx.value(it.font, it.line).text : ctx.tpl.fontFamily;
    const double size = it.size > 0 ? it.size : ctx.tpl.fontSize;

    // Shared, because the pieces outlive this function: each refers to the same document and shows
    // the slice between its docTop and docBottom.
    auto doc = std::make_shared<QTextDocument>();
    QFont base(resolveFamily(family));
    base.setPointSizeF(size);
    base.setHintingPreference(QFont::PreferNoHinting);
    applyNoLigatures(base);
    doc->setDefaultFont(base);
    // Qt's default margin would inset the text from the box and add to its height.
    doc->setDocumentMargin(0);
    // The reader converts the RTF's lengths for the device the document is
    // laid out on, so the device comes first.
    doc->documentLayout()->setPaintDevice(layoutDevice());
    const QByteArray bytes = text.toUtf8();
    if (rtf::looksLikeRtf(bytes)) {
        rtf::RtfDefaults defaults;
        defaults.family = family;
        defaults.pointSize = size;
        rtf::ReadRtf(bytes, *doc, defaults);
    } else {
        doc->setPlainText(text);
    }
    // The width decides where lines break, so it is set after the text is in and before the height
    // is read.
    doc->setTextWidth(it.w * kLayoutDotsPerMm);
    const double docH = doc->size().height() / kLayoutDotsPerMm;

    out.grower = it.grow && bandGrows;
    out.growth = out.grower ? qMax(0.0, docH - it.h) : 0;
    DrawItem d = baseItem(it, DrawItem::Rich);
    d.source = it.hasContent ? QStringLiteral("<<") : it.value.source();
    d.document = doc;
    d.font = family;
    d.size = size;
    // A fixed box is a single piece showing the document from its top down to the box's height.
    if (!out.grower) {
        d.docTop = 0;
        d.docBottom = it.h;
        d.text = doc->toPlainText();
        out.pieces.append({d, it.y, it.y + it.h, false});
        return;
    }
    // One piece per line, so that the text may part between any two lines;
    // but not after a paragraph kept with the next one (a heading): its last
    // line reaches down to the next paragraph's first line.
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    qsizetype keptLine = -1; // the piece that ends a kept paragraph
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            // Qt gives a line's position relative to its paragraph, so the paragraph's top is
            // added to get document coordinates.
            const double top = (br.top() + line.y()) / kLayoutDotsPerMm;
            const double bottom = top + line.height() / kLayoutDotsPerMm;
            DrawItem l = d;
            l.rect = QRectF(it.x, it.y + top, it.w, bottom - top);
            l.docTop = top;
            l.docBottom = bottom;
            l.text = b.text().mid(line.textStart(), line.textLength());
            // For a heading from 0 to 5 mm and a next line ending at 9, the heading's piece now
            // reaches to 9, so no break fits between them. Its drawn rectangle stays as it was.
            if (keptLine >= 0) {
                out.pieces[keptLine].bottom = it.y + bottom;
                keptLine = -1;
            }
            out.pieces.append({l, it.y + top, it.y + bottom, false});
        }
        // A kept paragraph that closes the document finds no following line, and its piece keeps
        // its own bottom.
        if (tl->lineCount() > 0 && b.blockFormat().boolProperty(rtf::kRtfKeepWithNext))
            keptLine = out.pieces.size() - 1;
    }
}

void layoutItem(LayoutContext &ctx, const TemplateItem &it, bool bandGrows, Laid &out)
{
    // An item written with a negative height still gets its top above its bottom, as the
    // comparisons in layoutBand need.
    out.top0 = qMin(it.y, it.y + it.h);
    out.bottom0 = qMax(it.y, it.y + it.h);
    switch (it.kind) {
    case TemplateItem::Text:
        layoutText(ctx, it, bandGrows, out);
        break;
    case TemplateItem::Rich:
        layoutRich(ctx, it, bandGrows, out);
        break;
    case TemplateItem::Check: {
        const LayoutContext::Value v = ctx.value(it.value, it.line);
        DrawItem d = baseItem(it, DrawItem::Check);
        d.source = it.value.source();
        // A real boolean is taken as it is; for other types only the text "True", in any case,
        // ticks the box, so a blank value leaves it unticked.
        d.checked = v.raw.typeId() == QMetaType::Bool
                        ? v.raw.toBool()
                        : v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        out.pieces.append({d, out.top0, out.bottom0, false});
        break;
    }
    case TemplateItem::Picture: {
        QImage image;
        DrawItem d = baseItem(it, DrawItem::Picture);
        if (it.pictureName.isSet()) {
            const QString name = ctx.value(it.pictureName, it.line).text;
            image = ctx.doc.picture(name);
            d.source = name;
        } else {
            const LayoutContext::Value v = ctx.value(it.value, it.line);
            if (v.raw.typeId() == QMetaType::QByteArray)
                image = ctx.doc.pictureFromData(v.raw.toByteArray());
            d.source = it.value.source();
        }
        // With no picture to show, the item adds no piece, though its box keeps its written place
        // in the band.
        if (image.isNull())
            break;
        d.image = image;
        d.stretch = it.stretch || (!it.stretchOption.isEmpty() && ctx.doc.option(it.stretchOption));
        d.align = it.center ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignTop);
        out.pieces.append({d, out.top0, out.bottom0, false});
        break;
    }
    case TemplateItem::Line:
    case TemplateItem::Frame: {
        DrawItem d = baseItem(it, it.kind == TemplateItem::Line ? DrawItem::Line : DrawItem::Frame);
        d.color = it.color;
        d.fill = it.fill;
        d.lineWidth = it.lineWidth;
        d.stretch = it.stretch;
        out.stretchFrame = it.kind == TemplateItem::Frame && it.stretch;
        out.pieces.append({d, out.top0, out.bottom0, out.stretchFrame});
        break;
    }
    // Nothing to do: expand() has already put the block's items in place of these.
    case TemplateItem::Use:
        break;
    }
}

} // namespace

BandBox layoutBand(LayoutContext &ctx, const TemplateBand &band)
{
    const QVector<TemplateItem> &items = ctx.itemsOf(band);
    // Runs parallel to items: order and growers below hold indexes valid in both.
    QVector<Laid> laid(items.size());
    for (int i = 0; i < items.size(); ++i)
        layoutItem(ctx, items[i], band.grow, laid[i]);

    // An item moves down by the growth of every grower above it, along the
    // longest chain of growers stacked one below the other.
    QVector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting by written top means that the shift of a grower above is final by the time a lower
    // item reads it. The sort touches indexes only.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return laid[a].top0 < laid[b].top0; });
    double bandGrowth = 0;
    QVector<int> growers;
    for (int i : order) {
        Laid &l = laid[i];
        // Only growers whose written box ends at or above this item's top push it. Say A at 0 to 5
        // grows by 3 and B at 5 to 10 by 2: B moves 3, and an item at 10 moves max(3, 3 + 2) = 5.
        // Growers side by side do not add up; the larger one counts.
        for (int g : growers)
            if (l.top0 >= laid[g].bottom0 - kEps)
                l.shift = qMax(l.shift, laid[g].shift + laid[g].growth);
        if (l.grower && l.growth > 0) {
            growers.append(i);
            bandGrowth = qMax(bandGrowth, l.shift + l.growth);
        }
    }

    BandBox box;
    box.height = band.height + bandGrowth;
    // Goes through the items in template order, not sorted order, so the pieces keep the order in
    // which the template lists them.
    for (Laid &l : laid) {
        if (l.stretchFrame) {
            // Grows with the growers that start inside it, else with the band.
            double reach = -1;
            for (int g : growers)
                if (laid[g].top0 >= l.top0 - kEps && laid[g].top0 < l.bottom0 - kEps)
                    reach = qMax(reach, laid[g].shift + laid[g].growth);
            // The frame itself moves down by its shift, so only the rest becomes height. With a
            // shift of 3 and an inner grower shifted 3 that grows 4, reach is 7 and the frame gets
            // 4 taller. A reach of -1 means no grower starts inside.
            const double growth = qMax(0.0, (reach >= 0 ? reach : bandGrowth) - l.shift);
            for (Piece &p : l.pieces) {
                p.item.rect.setHeight(p.item.rect.height() + growth);
                p.bottom += growth;
            }
        }
        // The rectangle and the break limits must move together. docTop and docBottom stay, since
        // they count within the rich document and not in the band.
        for (Piece &p : l.pieces) {
            p.item.rect.translate(0, l.shift);
            p.top += l.shift;
            p.bottom += l.shift;
            box.pieces.append(std::move(p));
        }
    }
    return box;
}

} // namespace vx9::report
