#pragma once

#include "widgets/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vx9 {

// What every bound control shares: its data source, its field, and which
// record it shows, the cursor's (the default) or a fixed row of a card view
// (rows as TableRows counts them). The link repaints the control through
// `refresh` when the table says something changed, except while the control
// writes its own value, so the user's typing is never overwritten by its own
// echo.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(DataSource *source, const QString &field, QObject *owner,
              std::function<void()> refresh);

    DataSource *dataSource() const { return source_; }
    MemTable *table() const;
    QString fieldName() const { return field_; }
    // The field's definition; nullptr when the table has no such field.
    const FieldDef *def() const;

    // -1: the cursor's record; otherwise a fixed row whose owner (a card view)
    // calls refresh itself when rows move.
    void setRow(int row) { row_ = row; }
    int row() const { return row_; }
    // There is a record to show (the row exists, or the cursor is on one).
    bool hasRecord() const;
    // The link shows the record under the cursor.
    bool isCurrent() const;
    bool isWriting() const { return writing_ > 0; }
    // Repaints the control now, unless it is writing its own value.
    void refreshControl();

    QVariant value() const; // null when there is no record or field
    QString text() const;   // the value's ordinary text form

    // Makes the link's row the cursor's record (a fixed row only).
    bool makeCurrent();
    // Puts the record into editing without writing (the first keystroke).
    bool beginEdit();
    // Write the field of the link's record, which goes into editing first.
    // Errors (a value the field refuses, a rule raising) go to the data
    // source's error handler; the control keeps what the user typed.
    bool write(const QVariant &value);
    bool writeText(const QString &text);
    // After a finished change: posts at once when asked to.
    void setPostAtOnce(bool on) { postAtOnce_ = on; }
    bool postAtOnce() const { return postAtOnce_; }
    bool changeDone();
    // On leaving the control: posts the record if the user changed it.
    bool leave();

    // Posts on leaving (leave()) when focus moves out of this widget to
    // something other than a popup of its own; controls made of several
    // widgets watch each of them.
    void watchFocus(QWidget *widget);

    // The table is open and has the field.
    bool isBound() const { return def() != nullptr && dataSource() && dataSource()->isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class F> bool writing(F &&action);
    void changed(bool structural);

    QPointer<DataSource> source_;
    QString field_;
    std::function<void()> refresh_;
    int row_ = -1;
    int writing_ = 0;
    bool postAtOnce_ = false;
};

} // namespace vx9
