#pragma once

#include "memtable/MemTable.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace vx9 {

// The link between one MemTable and the controls bound to it: controls listen
// to the data source instead of the table, so a page can switch the table
// under its controls with one call, and every control reports its errors to
// one place.
//
// Rules every bound control follows:
// - the first change by the user calls edit() and writes the field;
// - leaving the control calls postIfModified();
// - the control repaints on currentChanged(), recordChanged(), stateChanged()
//   and dataSetChanged(), except while it writes its own value.
//
// Errors raised by the table (record rules throw vx9::Error) reach the caller
// of post()/checkBrowseMode(); the try...() forms and the controls send them
// to the error handler instead. The edit stays open, so nothing typed is lost.
//
// Use:
//     auto *ds = new DataSource(&table, this);
//     ds->setErrorHandler([this](const QString &m) { dialogs.error(m); });
//     new DataLineEdit(ds, QStringLiteral("Nome"), page);
//     ...
//     ds->post(); // before saving, printing or closing
class DataSource : public QObject
{
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const QString &)>;

    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(MemTable *table, QObject *parent = nullptr);
    ~DataSource() override;

    void setDataSet(MemTable *table);
    MemTable *dataSet() const { return table_; }

    // True with an open table.
    bool isActive() const;
    MemTable::State state() const;
    bool isEditing() const;
    bool isEmpty() const; // no open table, or no records

    // Puts the current record into editing; on an empty table this begins a
    // new record. Nothing happens when the table is already editing. Raises
    // what the table raises; returns false without an open table.
    bool edit();
    // Posts an edit in progress, changed or not (MemTable::storePending),
    // after the controls have written what they still hold (updateRecord).
    void post();
    // Leaves editing the way navigation does: posts a changed record, cancels
    // one that was only opened (MemTable::checkBrowseMode); also after
    // updateRecord.
    void checkBrowseMode();
    void cancel(); // drops the edit, with what the controls still hold
    // Navigation and record actions as the navigator bar runs them; each
    // leaves an edit in progress the way MemTable does (posting a changed
    // record), after the controls have written what they hold.
    void first();
    void prior();
    void next();
    void last();
    void insert();
    void append();
    void deleteRecord(); // asks nothing
    // Leaves editing and has every control read its field again.
    void refresh();

    // Asks the controls that hold text not yet written to the record (a
    // number or date still being typed) to write it now.
    void updateRecord();
    // The same for every data source on the records of `table`, whichever
    // view of them it shows and wherever its controls are.
    static void updateRecordsOf(const MemTable &table);

    // edit(), post() and checkBrowseMode() with errors sent to the error
    // handler: true on success.
    bool tryEdit();
    bool tryPost();
    bool tryCheckBrowseMode();
    // Posts only a record the user changed; used when a control loses focus.
    bool postIfModified();
    // Runs an action on the table; a vx9::Error goes to the error handler.
    bool run(const std::function<void()> &action);
    // Makes the record with that key (a bookmark; 0: the record being
    // inserted) current as the user's navigation does: text the controls
    // still hold is written first, errors go to the error handler. False
    // when the cursor did not move there.
    bool moveToRecord(quint64 key);

    // Who shows errors of this source. Without one, the application-wide
    // handler is used; without that either, the message goes to qCritical.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    static void setDefaultErrorHandler(ErrorHandler handler);
    void reportError(const QString &message) const;

    // The bound field's definition, or nullptr when the table has no such
    // field (or no table is set).
    const FieldDef *fieldDef(const QString &name) const;

Q_SIGNALS:
    void dataSetChanged();  // another table, or the table's fields replaced or reopened
    void layoutChanged();   // records added, removed or reordered
    void currentChanged();  // another record became current
    void recordChanged();   // values of the current record changed
    void stateChanged();    // browse/edit/insert changed
    void updateRequested(); // controls write what they hold (updateRecord)
    // The user added a record (a navigator's insert): the view in sight
    // puts the keyboard into its first editable field.
    void userInserted();

private:
    void onTable(void (MemTable::*action)());

    QPointer<MemTable> table_;
    QList<QMetaObject::Connection> connections_;
    ErrorHandler errorHandler_;
};

} // namespace vx9
