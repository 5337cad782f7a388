#pragma once

#include "memtable/MemTable.h"
#include "widgets/DataSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A small table and a window to put bound controls in. Errors that reach the
// data source's handler are collected in `errors`.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setFields({{QStringLiteral("Id"), vx9::FieldType::AutoInc},
                         {QStringLiteral("Nome"), vx9::FieldType::String, 10},
                         {QStringLiteral("Flag"), vx9::FieldType::Boolean},
                         {QStringLiteral("Giorno"), vx9::FieldType::Date},
                         {QStringLiteral("Tipo"), vx9::FieldType::Integer},
                         {QStringLiteral("Note"), vx9::FieldType::Memo},
                         {QStringLiteral("Foto"), vx9::FieldType::Blob}});
        table.open();
        source.setDataSet(&table);
        source.setErrorHandler([this](const QString &m) { errors << m; });
        window = std::make_unique<QWidget>();
    }

    // Adds records with the given names, leaving the cursor on the first.
    void addNames(const QStringList &names)
    {
        for (const QString &n : names) {
            table.append();
            table.field(QStringLiteral("Nome")).setString(n);
            table.post();
        }
        table.first();
    }

    QString nome() { return table.field(QStringLiteral("Nome")).asString(); }

    // Shows the window with its controls so that focus moves as for a user.
    void show()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }

    static void type(QWidget *w, const QString &text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    static void key(QWidget *w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    vx9::MemTable table{QStringLiteral("Prova")};
    vx9::DataSource source;
    QStringList errors;
    std::unique_ptr<QWidget> window;
};
