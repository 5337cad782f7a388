#pragma once

#include "widgets/FieldLink.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace vx9 {

// Bound controls for text. Each shows its field of the data source's current
// record (or of a card's row, see FieldLink::setRow) and follows the table.
// The user's first change puts the record into editing; text fields are
// written at every change, other fields (numbers, dates as text) when the
// typing ends, since a half-typed number is no number yet. Leaving the
// control posts the record.

// One-line edit box; a String(n) field limits the length to n.
class DataLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    DataLineEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void refresh();

private:
    void edited(const QString &text);
    void commit();

    FieldLink *link_;
    bool pending_ = false; // typed text not yet in the record
};

// Drop-down list that also accepts typed text (set it not editable for a
// plain list). Picking an item is a finished change.
class DataComboBox : public QComboBox
{
    Q_OBJECT
public:
    DataComboBox(DataSource *source, const QString &field, const QStringList &items = {},
                 QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void setItems(const QStringList &items);
    void refresh();

protected:
    // The wheel picks a value only in the box the user is in; elsewhere it
    // scrolls the page or the cards under the mouse.
    void wheelEvent(QWheelEvent *event) override;

private:
    void edited(const QString &text);
    void picked(int index);
    void commit();
    void watchLineEdit();

    FieldLink *link_;
    bool pending_ = false;
    bool showing_ = false;
};

// Plain multi-line text. With auto height the box grows with its text
// (cards); read-only memos show text that the program fills in.
class DataMemo : public QTextEdit
{
    Q_OBJECT
public:
    DataMemo(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void setAutoHeight(bool on, int minLines = 1);
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void edited();
    void fitHeight();

    FieldLink *link_;
    bool showing_ = false;
    bool autoHeight_ = false;
    int minLines_ = 1;
};

// Read-only text that wraps (a card's row the user does not edit).
class DataLabel : public QLabel
{
    Q_OBJECT
public:
    DataLabel(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void refresh();

private:
    FieldLink *link_;
};

} // namespace vx9
