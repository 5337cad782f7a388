#pragma once

// A small document ready to print, for the tests of the report's pages: the
// cover and materials records, rows added on demand to the tables the
// report reads, and ways to look at what the report laid out.

#include "document/TDati.h"
#include "print/StampaDocumento.h"
#include "report/Report.h"
#include "util/Dialogs.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace vx9::print::testing {

// The pages' tests look at what the report engine laid out.
using namespace vx9::report;

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

struct PrintFixture : ::testing::Test
{
    QTemporaryDir dir; // the program folder: no settings, no certificate files
    CollectingDialogs dialogs;
    std::unique_ptr<TDati> dati;
    ReportDocumento report;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dati = std::make_unique<TDati>(&dialogs, dir.path());
        setCover({{"Committente", QStringLiteral("Mario Rossi")},
                  {"Riferimento", QStringLiteral("RIF-2024/17")},
                  {"TipoDocumento", QStringLiteral("Documentazione impianto elettrico")},
                  {"Riferimento1", QStringLiteral("Impianti Bianchi S.r.l.")}});
        if (!dati->PrintDico.isActive())
            dati->PrintDico.open();
        if (!dati->PrintRispondenza.isActive())
            dati->PrintRispondenza.open();
    }

    TableLookup tables() { return tablesOf(*dati); }
    LaidOutReport layout() { return report.Layout(tables()); }

    static void set(MemTable &table, Values values)
    {
        for (const auto &[name, value] : values)
            table.field(QString::fromUtf8(name)).setValue(value);
    }

    // The cover's single record, posted through its rules.
    void setCover(Values values)
    {
        MemTable &t = dati->TFrontespizio;
        t.edit();
        set(t, values);
        t.post();
    }
    void setMateriale(Values values)
    {
        MemTable &t = dati->TMateriale;
        t.edit();
        set(t, values);
        t.post();
    }
    static void addRow(MemTable &table, Values values)
    {
        table.append();
        set(table, values);
        table.post();
    }
    // One printed copy of the declaration, for `copiaPer` (empty: no receiver).
    void addCopy(const QString &copiaPer = QString())
    {
        addRow(dati->PrintDico, {{"CopiaPer", copiaPer}, {"Data", QDate(2024, 3, 15)}});
    }
    // A technical-report line of chapter `letter`: a heading when `heading`.
    void addRelazione(const QString &letter, qint64 riga, const QString &testo,
                      bool heading = false)
    {
        addRow(dati->TRelazione, {{"Gruppo", letter},
                                  {"NumeroRiga", riga},
                                  {"Tipo", heading ? 1 : 0},
                                  {"Testo", testo}});
    }
    // A certificate stored as a loaded document holds it: its title and body
    // as given, without the kind's template file.
    void addQuadro(const QString &titolo, const QString &norme, Values more = {})
    {
        MemTable &t = dati->TQuadri;
        QVector<QVariant> row(t.fieldCount());
        row[t.fieldIndex(QStringLiteral("Id"))] = qint64(t.recordCount());
        row[t.fieldIndex(QStringLiteral("DescrizioneQuadro"))] = titolo;
        row[t.fieldIndex(QStringLiteral("Norme"))] = norme;
        row[t.fieldIndex(QStringLiteral("Data"))] = QDate(2024, 3, 15);
        for (const auto &[name, value] : more)
            row[t.fieldIndex(QString::fromUtf8(name))] = value;
        t.appendRecords({row});
    }
};

// Every printed line of a page, in the order laid out.
inline QStringList texts(const LaidOutPage &page)
{
    QStringList out;
    for (const DrawItem &item : page.items)
        if (item.kind == DrawItem::Text || item.kind == DrawItem::Rich)
            out << item.text;
    return out;
}

// The fixed texts of a page: for each object of the template that prints a
// fixed text, its printed lines; fixedTexts joins them.
inline QVector<QStringList> fixedTextLines(const LaidOutPage &page)
{
    QVector<QStringList> out;
    const DrawItem *previous = nullptr;
    for (const DrawItem &item : page.items) {
        if (item.kind != DrawItem::Text || item.source.startsWith(u'@'))
            continue;
        if (!previous || previous->templateLine != item.templateLine ||
            previous->source != item.source)
            out.append(QStringList());
        out.last() << item.text.trimmed();
        previous = &item;
    }
    return out;
}

inline QStringList fixedTexts(const LaidOutPage &page)
{
    QStringList out;
    for (const QStringList &lines : fixedTextLines(page))
        out << lines.join(u' ');
    return out;
}

// The pages a section printed, in order.
inline QVector<const LaidOutPage *> pagesOf(const LaidOutReport &report, const QString &section)
{
    QVector<const LaidOutPage *> out;
    for (const LaidOutPage &page : report.pages)
        if (page.section == section)
            out << &page;
    return out;
}

// The items of a page drawn from a source ("@Table.Field", a fixed text).
inline QVector<const DrawItem *> itemsFrom(const LaidOutPage &page, const QString &source)
{
    QVector<const DrawItem *> out;
    for (const DrawItem &item : page.items)
        if (item.source == source)
            out << &item;
    return out;
}

} // namespace vx9::print::testing
