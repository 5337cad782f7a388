#pragma once

// Shared by the band layout and the paginator; not part of the engine's API.

#include "report/Report.h"
#include "report/TemplateModel.h"

#include <QHash>
#include <QSet>
#include <QVariant>

namespace vx9::report {

class ReportDocumento;

// A drawn item with the vertical range that must stay on one page.
struct Piece
{
    DrawItem item;  // rect in band coordinates
    double top = 0; // band coordinates, millimetres
    double bottom = 0;
    bool divisible = false; // a stretching frame: sliced where the page ends
};

// A band laid out for one row: its pieces and its height after growing.
struct BandBox
{
    QVector<Piece> pieces;
    double height = 0;
};

// What laying out reads: the template, the program's choices and the data.
class LayoutContext
{
public:
    LayoutContext(const ReportTemplate &tpl, const ReportDocumento &doc, const TableLookup &tables)
        : tpl(tpl), doc(doc), tables_(tables)
    {}

    const ReportTemplate &tpl;
    const ReportDocumento &doc;

    // The table of that name; raises the template's error at `line` when none.
    vx9::MemTable *table(const QString &name, int line);

    struct Value
    {
        QString text; // as the document shows it
        QVariant raw;
    };
    // A value of the template for the rows now current; @page and @pages
    // give their placeholders (filled once the copy is laid out).
    Value value(const TemplateValue &v, int line);

    // The row of a table that references read instead of its current one.
    void setRow(vx9::MemTable *table, int pos) { rows_.insert(table, pos); }
    void clearRow(vx9::MemTable *table) { rows_.remove(table); }

    // The items of a band with every `use` expanded, cached per band.
    const QVector<TemplateItem> &itemsOf(const TemplateBand &band);

    // The section being laid out, as the outline and the template name it.
    QString section, sectionName;
    // A value of an item printed only in part.
    void noteShortened(const TemplateItem &item, const QString &value);
    QVector<ShortenedValue> shortened;

private:
    void expand(const QVector<TemplateItem> &items, double dx, double dy,
                const QMap<QString, TemplateValue> &params, QVector<TemplateItem> &out);

    TableLookup tables_;
    QHash<vx9::MemTable *, int> rows_;
    QHash<const TemplateBand *, QVector<TemplateItem>> expanded_;
    QSet<QString> shortenedSeen_;
};

// Lays out one band for the rows now current.
BandBox layoutBand(LayoutContext &ctx, const TemplateBand &band);

// Lays out the whole report.
LaidOutReport layoutReport(const ReportTemplate &tpl, ReportDocumento &doc,
                           const TableLookup &tables);

} // namespace vx9::report
