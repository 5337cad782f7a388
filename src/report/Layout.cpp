// Pages from bands: copies, sections each from a new page, headers, group
// bands and footers on every page, details down the page, growing bands
// split between lines, and the page counters filled once a copy is done.

#include "memtable/MemTable.h"
#include "report/Fonts.h"
#include "report/LayoutContext.h"
#include "report/Report.h"
#include "util/Error.h"

#include <optional>

namespace vx9::report {

namespace {

// Millimetres of slack for comparing positions. Heights are sums of doubles, so without it a band
// that exactly fills the page could be pushed to the next one by a rounding error.
constexpr double kEps = 1e-6;

class Paginator
{
public:
    Paginator(const ReportTemplate &tpl, ReportDocumento &doc, const TableLookup &tables)
        : tpl_(tpl), doc_(doc), ctx_(tpl, doc, tables)
    {}

    LaidOutReport run()
    {
        if (tpl_.copyTable.isEmpty()) {
            runCopy(0);
        } else {
            // A copy table that is not active yields no copies, and so a report without pages.
            vx9::MemTable *t = ctx_.table(tpl_.copyTable, tpl_.copyLine);
            if (t->isActive()) {
                // Copies move the table's own cursor, unlike the rows of a section, which are set
                // only in ctx_. The position is therefore kept and put back, provided it still
                // names a row.
                const int saved = t->recNo();
                const int n = t->recordCount();
                for (int i = 0; i < n; ++i) {
                    t->setRecNo(i);
                    runCopy(i);
                }
                if (saved >= 0 && saved < t->recordCount())
                    t->setRecNo(saved);
            }
        }
        // Merging waits until every page is final, because the paginator needs the lines of a rich
        // text as separate pieces to break between them.
        mergeRichSlices();
        out_.shortened = std::move(ctx_.shortened);
        return std::move(out_);
    }

private:
    QString caption(const QString &c) const
    {
        return doc_.OnOutlineNodeCreate ? doc_.OnOutlineNodeCreate(c) : c;
    }

    // Follows the visibleWith links to a section that has none and asks the document about that
    // one. A chain longer than the number of sections must repeat itself, so the depth limit ends
    // a loop such as A with B and B with A, and hides both.
    bool visible(const TemplateSection &s, int depth = 0) const
    {
        if (depth > tpl_.sections.size())
            return false;
        if (!s.visibleWith.isEmpty()) {
            for (const TemplateSection &o : tpl_.sections)
                if (o.name == s.visibleWith)
                    return visible(o, depth + 1);
            // The section it depends on does not exist, so this one stays hidden.
            return false;
        }
        return doc_.sectionVisible(s.name);
    }

    // The outline node goes in before the sections so that their nodes follow it. If no section
    // printed, there is no page for it to point to and it is taken out again; as each section run
    // opens a page, it then has no children left behind.
    void runCopy(int copy)
    {
        copy_ = copy;
        const int first = int(out_.pages.size());
        const int node = int(out_.outline.size());
        out_.outline.append(
            {caption(tpl_.copyName.isEmpty() ? QStringLiteral("Copia") : tpl_.copyName), 0, first});
        for (const TemplateSection &s : tpl_.sections) {
            if (!visible(s))
                continue;
            // Only a section with hideEmpty is dropped for lack of rows. The others still get a
            // page with their header and footer.
            if (!s.hideEmpty.isEmpty()) {
                vx9::MemTable *t = ctx_.table(s.hideEmpty, s.line);
                if (!t->isActive() || t->recordCount() == 0)
                    continue;
            }
            runSection(s);
        }
        if (out_.pages.size() == first) {
            out_.outline.remove(node);
            return;
        }
        // Counting from this copy's first page makes the numbers restart at 1 in each copy.
        fillCounters(first, int(out_.pages.size()));
    }

    void runSection(const TemplateSection &s)
    {
        section_ = &s;
        const TemplateBand *detail = s.detail.get();
        vx9::MemTable *data = nullptr;
        QVector<int> rows; // -1: the current row, or no data at all
        if (detail && !detail->data.isEmpty()) {
            data = ctx_.table(detail->data, detail->line);
            if (data->isActive() && data->recordCount() > 0) {
                if (detail->rangeAll) {
                    for (int i = 0; i < data->recordCount(); ++i)
                        rows.append(i);
                } else if (data->recNo() >= 0 || data->isEditing()) {
                    rows.append(-1);
                }
            }
        } else if (detail) {
            rows.append(-1);
        }

        // Group values, one per row.
        QStringList keys;
        if (s.group) {
            TemplateValue f;
            f.kind = TemplateValue::Field;
            f.table = s.group->groupTable;
            f.field = s.group->groupField;
            for (int r : rows) {
                ctx_.setRow(data, r);
                keys.append(ctx_.value(f, s.group->line).text);
            }
            ctx_.clearRow(data);
        }
        inGroup_ = s.group && !rows.isEmpty();
        // The first page's header reads the first row, as the following
        // pages read theirs.
        if (inGroup_ || (data && !rows.isEmpty() && rows.first() >= 0))
            ctx_.setRow(data, rows.first());
        // Named before the first page, whose header and footer are of it too.
        ctx_.section = caption(s.outline.isEmpty() ? s.name : s.outline);
        ctx_.sectionName = s.name;
        newPage();
        out_.outline.append({ctx_.section, 1, int(out_.pages.size()) - 1});

        for (int i = 0; i < rows.size(); ++i) {
            if (data && rows[i] >= 0)
                ctx_.setRow(data, rows[i]);
            if (s.group && (i == 0 || keys[i] != keys[i - 1])) {
                if (i > 0)
                    newPage();
                if (s.group->outline)
                    out_.outline.append({caption(keys[i]), 2, int(out_.pages.size()) - 1});
            } else if (detail->newPage && i > 0) {
                newPage();
            }
            BandBox box = layoutBand(ctx_, *detail);
            if (i + 1 < rows.size() && isHeading(*detail)) {
                // A heading stays with the first line that follows it.
                ctx_.setRow(data, rows[i + 1]);
                const double next = firstLineHeight(layoutBand(ctx_, *detail));
                ctx_.setRow(data, rows[i]);
                if (box.height + next > bottom_ - y_ + kEps && y_ > bodyTop_ + kEps)
                    newPage();
            }
            place(std::move(box), detail->grow, detail->keep);
        }
        if (data)
            ctx_.clearRow(data);
        inGroup_ = false;
        section_ = nullptr;
    }

    // The footer is laid out first because its height sets bottom_. On a page of 297 mm with a
    // margin of 10, a footer of 12 and a header of 30, details run from 40 to 275. The group band,
    // when there is one, is repeated under the header and lowers the start further.
    void newPage()
    {
        LaidOutPage p;
        p.copy = copy_;
        p.section = section_->name;
        p.paper = QSizeF(tpl_.pageWidth, tpl_.pageHeight);
        out_.pages.append(p);
        y_ = tpl_.margin;
        bottom_ = tpl_.pageHeight - tpl_.margin;
        if (section_->footer) {
            const BandBox f = layoutBand(ctx_, *section_->footer);
            bottom_ -= f.height;
            put(f.pieces, bottom_);
        }
        if (section_->header) {
            const BandBox h = layoutBand(ctx_, *section_->header);
            put(h.pieces, y_);
            y_ += h.height;
        }
        if (inGroup_) {
            const BandBox g = layoutBand(ctx_, *section_->group);
            put(g.pieces, y_);
            y_ += g.height;
        }
        bodyTop_ = y_;
    }

    // Moves items from band to page coordinates. Bands know nothing of the margin, so it is added
    // here to the left side, while the caller's top already includes it.
    void put(const QVector<Piece> &pieces, double top)
    {
        LaidOutPage &page = out_.pages.last();
        for (const Piece &p : pieces) {
            DrawItem d = p.item;
            d.rect.translate(tpl_.margin, top);
            page.items.append(std::move(d));
        }
    }

    // A row is a heading when the named field holds more than blanks. The field is read from the
    // row currently set in ctx_.
    bool isHeading(const TemplateBand &band)
    {
        if (band.keepNextField.isEmpty())
            return false;
        TemplateValue f;
        f.kind = TemplateValue::Field;
        f.table = band.keepNextTable;
        f.field = band.keepNextField;
        return !ctx_.value(f, band.line).text.trimmed().isEmpty();
    }

    // The height a band needs for its first line: down to the first text's
    // bottom, and further while that would part a whole piece.
    static double firstLineHeight(const BandBox &box)
    {
        // Without a text or rich piece the whole band counts as its first line.
        double c = box.height;
        for (const Piece &p : box.pieces)
            if (p.item.kind == DrawItem::Text || p.item.kind == DrawItem::Rich)
                c = std::min(c, p.item.kind == DrawItem::Text ? p.item.rect.bottom() : p.bottom);
        return clearCut(box, c, false);
    }

    // A cut moved off every whole piece it would part: up to the piece's
    // top, or down to its bottom.
    static double clearCut(const BandBox &box, double c, bool up)
    {
        // Repeats because leaving one piece can land the cut inside another. With pieces at 0 to 5
        // and 4 to 9, a cut at 7 going up moves to 4, which parts the first piece, and then to 0.
        // The cut moves in one direction only, so the loop ends.
        for (bool changed = true; changed;) {
            changed = false;
            for (const Piece &p : box.pieces)
                if (!p.divisible && p.top < c - kEps && p.bottom > c + kEps) {
                    c = up ? p.top : p.bottom;
                    changed = true;
                }
        }
        return c;
    }

    // The highest cut at or above `room` that parts no whole piece.
    static double cutPoint(const BandBox &box, double room) { return clearCut(box, room, true); }

    static double contentBottom(const BandBox &box)
    {
        double bottom = 0;
        for (const Piece &p : box.pieces)
            bottom = qMax(bottom, p.bottom);
        return bottom;
    }

    // Puts what lies above the cut on this page; returns the rest.
    BandBox split(const BandBox &box, double c)
    {
        QVector<Piece> here;
        BandBox rest;
        rest.height = qMax(0.0, box.height - c);
        for (const Piece &p : box.pieces) {
            // A frame from 0 to 50 cut at 30 becomes one of 30 here and one of 20 at the top of
            // the rest.
            if (p.divisible && p.top < c && p.bottom > c) {
                Piece a = p, b = p;
                a.bottom = c;
                a.item.rect.setBottom(c);
                b.top = 0;
                b.bottom = p.bottom - c;
                b.item.rect = QRectF(p.item.rect.left(), 0, p.item.rect.width(), b.bottom);
                here.append(a);
                rest.pieces.append(b);
            } else if (p.top < c - kEps || (p.top <= kEps && c <= kEps)) {
                here.append(p);
            } else {
                // What starts below moves up by the cut: with a cut at 30, a piece at 32 to 36
                // lies at 2 to 6 in the rest.
                Piece b = p;
                b.top -= c;
                b.bottom -= c;
                b.item.rect.translate(0, -c);
                rest.pieces.append(b);
            }
        }
        put(here, y_);
        return rest;
    }

    void place(BandBox box, bool canSplit, bool keep = false)
    {
        while (true) {
            const double room = bottom_ - y_;
            if (box.height <= room + kEps) {
                put(box.pieces, y_);
                y_ += box.height;
                return;
            }
            // Blank room at the foot of a band is not worth a page of its own.
            if (!box.pieces.isEmpty() && contentBottom(box) <= room + kEps) {
                put(box.pieces, y_);
                y_ = bottom_;
                return;
            }
            const bool atTop = y_ <= bodyTop_ + kEps;
            if (keep && !atTop) { // split only what a whole page cannot hold
                newPage();
                continue;
            }
            if (canSplit || atTop) {
                double c = canSplit ? cutPoint(box, room) : 0;
                if (c <= kEps && atTop)
                    c = room; // taller than a page and nowhere to part it: cut it anyway
                if (c > kEps && room > kEps) {
                    box = split(box, c);
                    newPage();
                    continue;
                }
                if (atTop) { // not even a page of room: print it as it is
                    put(box.pieces, y_);
                    y_ += box.height;
                    return;
                }
            }
            newPage();
        }
    }

    // Page numbers are known once the copy is laid out.
    void fillCounters(int first, int end)
    {
        // For a copy on pages 5 to 7 of the list, first is 5 and end is 8: the total is 3 and the
        // numbers run from 1 to 3.
        const QString total = QString::number(end - first);
        for (int i = first; i < end; ++i) {
            const QString number = QString::number(i - first + 1);
            for (DrawItem &d : out_.pages[i].items) {
                if (d.kind != DrawItem::Text)
                    continue;
                if (d.source == QLatin1String("@page"))
                    d.text = number;
                else if (d.source == QLatin1String("@pages"))
                    d.text = total;
                else
                    continue;
                // The counter's final text differs in width from its placeholder, so whether it
                // must be clipped is decided again, in layout dots and with half a dot of
                // tolerance.
                const QFont f = layoutFont(d.font, d.size, d.bold, d.italic, d.underline);
                d.cut = layoutMetrics(f).horizontalAdvance(d.text) >
                        d.rect.width() * kLayoutDotsPerMm + 0.5;
            }
        }
    }

    // The lines of one rich text that ended on the same page are drawn as one slice.
    void mergeRichSlices()
    {
        for (LaidOutPage &page : out_.pages) {
            QVector<DrawItem> merged;
            merged.reserve(page.items.size());
            for (DrawItem &d : page.items) {
                // Only items next to each other in the page's list are joined, and only if they
                // share the same document. Lines covering 0 to 5 and 5 to 10 of it become one
                // slice from 0 to 10.
                if (d.kind == DrawItem::Rich && !merged.isEmpty()) {
                    DrawItem &last = merged.last();
                    if (last.kind == DrawItem::Rich && last.document == d.document) {
                        // Lines of table cells side by side overlap: one slice covers all.
                        last.rect = last.rect.united(d.rect);
                        last.docTop = qMin(last.docTop, d.docTop);
                        last.docBottom = qMax(last.docBottom, d.docBottom);
                        last.text += QLatin1Char('\n') + d.text;
                        continue;
                    }
                }
                merged.append(std::move(d));
            }
            page.items = std::move(merged);
        }
    }

    const ReportTemplate &tpl_;
    ReportDocumento &doc_;
    LayoutContext ctx_;
    LaidOutReport out_;
    const TemplateSection *section_ = nullptr;
    bool inGroup_ = false;
    int copy_ = 0;
    double y_ = 0, bottom_ = 0, bodyTop_ = 0;
};

} // namespace

// Each call uses a new Paginator, so no cursor, row or outline carries over from one report to the
// next.
LaidOutReport layoutReport(const ReportTemplate &tpl, ReportDocumento &doc,
                           const TableLookup &tables)
{
    return Paginator(tpl, doc, tables).run();
}

} // namespace vx9::report
