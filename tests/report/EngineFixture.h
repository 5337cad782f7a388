#pragma once

// Small inline templates over small memory tables, for the tests of the
// report engine.

#include "memtable/MemTable.h"
#include "report/Report.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vx9::report::testing {

// A4 with a 10 mm margin: the page body is 190 × 277 mm.
inline const QByteArray kHead = "vx9-report 1\n"
                                "page width=210 height=297 margin=10\n"
                                "font family=\"Verdana\" size=8\n";

struct EngineFixture : ::testing::Test
{
    std::map<QString, std::unique_ptr<MemTable>> tables;
    ReportDocumento report;

    // A table "T" with a text field "Nome", a memo "Testo", a Boolean "Si"
    // and a blob "Foto"; one row per name.
    MemTable &table(const QString &name, const QStringList &names = {})
    {
        auto t = std::make_unique<MemTable>(name);
        t->setFields({FieldDef(QStringLiteral("Nome"), FieldType::String, 100),
                      FieldDef(QStringLiteral("Testo"), FieldType::Memo),
                      FieldDef(QStringLiteral("Si"), FieldType::Boolean),
                      FieldDef(QStringLiteral("Foto"), FieldType::Blob),
                      FieldDef(QStringLiteral("Data"), FieldType::Date)});
        t->open();
        for (const QString &n : names) {
            t->append();
            t->field(QStringLiteral("Nome")).setString(n);
            t->post();
        }
        MemTable &ref = *t;
        tables[name] = std::move(t);
        if (!names.isEmpty())
            ref.first();
        return ref;
    }

    TableLookup lookup()
    {
        return [this](const QString &name) -> MemTable * {
            const auto it = tables.find(name);
            return it == tables.end() ? nullptr : it->second.get();
        };
    }

    LaidOutReport lay(const QByteArray &body)
    {
        report.LoadFromText(kHead + body, QStringLiteral("prova.rtm"));
        return report.Layout(lookup());
    }

    static QVector<DrawItem> itemsOf(const LaidOutPage &page, DrawItem::Kind kind)
    {
        QVector<DrawItem> out;
        for (const DrawItem &d : page.items)
            if (d.kind == kind)
                out.append(d);
        return out;
    }

    static QStringList texts(const LaidOutPage &page)
    {
        QStringList out;
        for (const DrawItem &d : itemsOf(page, DrawItem::Text))
            out.append(d.text);
        return out;
    }

    // Words separated by blanks, enough to fill many lines.
    static QString words(int n)
    {
        QStringList w;
        for (int i = 0; i < n; ++i)
            w.append(QStringLiteral("parola%1").arg(i));
        return w.join(QLatin1Char(' '));
    }
};

// The items of a page that a template value produced.
inline QVector<DrawItem> fromSource(const LaidOutPage &page, const QString &source)
{
    QVector<DrawItem> out;
    for (const DrawItem &d : page.items)
        if (d.source == source)
            out.append(d);
    return out;
}

} // namespace vx9::report::testing
