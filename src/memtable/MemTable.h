#pragma once

#include "memtable/FieldTypes.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace vx9 {

class MemTable;
struct TableStore;

// One stored record: a value per field of the table, by position (calculated
// fields keep an unused slot). Trailing nulls are not kept, so an empty
// value costs nothing: a slot past the end of `values` is null.
struct Record
{
    quint64 id = 0;
    QVector<QVariant> values;

    const QVariant &at(int field) const
    {
        static const QVariant null;
        return field >= 0 && field < values.size() ? values[field] : null;
    }
};

// Drops the trailing nulls of a record's values and the room they took.
void dropTrailingNulls(QVector<QVariant> &values);

// Read access to one record without moving any cursor (filters, indexes).
class RecordRef
{
public:
    RecordRef(const MemTable &table, const Record &record) : table_(table), record_(record) {}
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    QString asString(const QString &field) const;

private:
    const MemTable &table_;
    const Record &record_;
};

// A value as a field of that definition holds it, converted the way
// assignment converts it (text into numbers, dates and Booleans by its text
// form, text cut to size). Raises vx9::Error for a value the field cannot hold.
QVariant convertFieldValue(const FieldDef &def, const QVariant &value);
// The ordinary text form of a value held by a field of that definition (what
// Field::asText gives for the current record); null is empty text.
QString fieldValueText(const FieldDef &def, const QVariant &value,
                       const FormatSettings &fmt = FormatSettings::regional());

// A handle on one field of a table, reading and writing the current record.
class Field
{
public:
    Field(MemTable *table, int index) : table_(table), index_(index) {}

    int index() const { return index_; }
    const FieldDef &def() const;
    QString name() const { return def().name; }
    FieldType type() const { return def().type; }

    bool isNull() const { return !value().isValid(); }
    QVariant value() const;
    // Puts a value converted to the field's type; text into a number, date or
    // Boolean field is read as its text form. Longer text is cut to the size.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

    QString asString() const; // null reads as empty text
    bool asBoolean() const;   // null reads as false
    qint64 asLargeInt() const;
    int asInteger() const { return int(asLargeInt()); }
    double asFloat() const;
    QDate asDate() const;
    QByteArray asBytes() const;

    void setString(const QString &v) { setValue(v); }
    void setBoolean(bool v) { setValue(v); }
    void setInteger(qint64 v) { setValue(v); }
    void setDate(const QDate &v) { setValue(v); }
    void setBytes(const QByteArray &v) { setValue(v); }

    // The field's ordinary text form and its reverse (empty text clears the
    // field); a text that does not convert raises an error.
    QString asText(const FormatSettings &fmt = FormatSettings::regional()) const;
    void setAsText(const QString &text, const FormatSettings &fmt = FormatSettings::regional());

private:
    MemTable *table_;
    int index_;
};

// In-memory table: typed nullable fields, records, a cursor with the states
// browse/edit/insert, named indexes, filters, events, and views that share
// another table's records with a cursor, order and filter of their own.
class MemTable : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };
    using Event = std::function<void(MemTable &)>;
    using FieldEvent = std::function<void(Field)>;
    using Filter = std::function<bool(const RecordRef &)>;

    explicit MemTable(const QString &name = QString(), QObject *parent = nullptr);
    ~MemTable() override;
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    QString name() const { return name_; }

    // --- structure (change it while the table is closed) ---
    void clearFields();
    int addField(const FieldDef &def);
    void setFields(const QVector<FieldDef> &defs);
    const QVector<FieldDef> &fields() const;
    int fieldCount() const { return int(fields().size()); }
    int fieldIndex(const QString &name) const; // -1 when there is none
    Field field(const QString &name);          // raises when there is none
    Field field(int index) { return Field(this, index); }
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    void addIndex(const IndexDef &def);
    void clearIndexes();
    const QVector<IndexDef> &indexDefs() const;
    // Makes a named index the order of this table; empty name: insertion order.
    void setActiveIndex(const QString &name);
    QString activeIndex() const { return activeIndex_; }
    // The order set by sortOn (empty when an index or insertion order rules).
    QString sortFields() const { return sortFields_; }
    bool sortDescending() const { return sortDescending_; }
    // Orders the records on the given fields ("A;B;C") without a named index.
    void sortOn(const QString &fieldList, bool descending = false);

    void setFilter(Filter filter);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(filter_); }

    // Shares the records and fields of `master` (which must stay alive).
    void attachTo(MemTable &master);
    bool isView() const { return attached_; }
    // Every table on these records, this one and its master included: each
    // has a cursor and an edit of its own.
    const std::vector<MemTable *> &views() const;
    bool sharesRecordsWith(const MemTable &other) const { return store_ == other.store_; }

    // --- life ---
    void open();
    void close(); // discards the records
    bool isActive() const;
    void emptyTable(); // removes every record; no events
    qint64 autoIncCounter() const;

    // --- cursor ---
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0-based position, -1 when there is no current record
    void setRecNo(int pos);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    quint64 bookmark() const;
    bool gotoBookmark(quint64 bookmark);
    // Moves to the first record whose field equals value (text without regard
    // to case when caseInsensitive); false leaves the cursor where it was.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false);
    // The record at a position of this table's order and its bookmark, read
    // without moving the cursor: item views show every row at once.
    RecordRef recordAt(int pos) const;
    quint64 bookmarkAt(int pos) const;

    // --- editing ---
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // True when a field of the record being edited or inserted was given a value.
    bool isModified() const { return modified_; }
    // While inserting: the position the new record is shown at until it is
    // posted (before the current record, or after the last when appended).
    int insertPosition() const;
    void append();
    // Appends a record, lets `fill` give it its values and posts it; when
    // anything throws, the new record is cancelled and the error goes on.
    void appendRecord(const std::function<void()> &fill);
    void insert();
    void edit(); // on an empty table this begins a new record
    void post();
    void cancel();
    void deleteRecord();
    // Adds records as they are, without events and without conversion: for
    // readers of the program's own files. A row holds one value per field,
    // each null or of its field's value class; AutoInc values move the
    // counter as posted ones do.
    void appendRecords(std::vector<QVector<QVariant>> rows);
    // Posts an edit in progress, whether or not it was changed.
    void storePending();
    // The values of every record, in the table's order, as posting the edit
    // in progress would leave them (an inserted record at its place), taken
    // without posting, running a rule or moving the cursor: a copy of the
    // document taken while the user works. Calculated fields have the current
    // record's values on that record, null on the others. The values share
    // their data with the table's and may be read on another thread.
    std::vector<QVector<QVariant>> pendingRows() const;
    // Leaves editing the way a framework does before navigation: posts a
    // changed record and cancels one that was only opened.
    void checkBrowseMode();

    // --- events, set by the owner ---
    Event afterInsert, beforePost, afterPost, beforeDelete, afterDelete, afterCancel, onCalcFields,
        afterScroll;
    void setFieldChange(const QString &field, FieldEvent handler);

    // While disabled, bound controls are not told about changes.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

Q_SIGNALS:
    void structureChanged(); // fields or the whole record set replaced
    void layoutChanged();    // records added, removed or reordered
    void currentChanged();   // another record became current
    void recordChanged();    // values of the current record changed
    void stateChanged();

private:
    friend class Field;
    friend class RecordRef;
    friend struct TableStore;

    QVariant valueAt(int field) const;
    void setValueAt(int field, const QVariant &value);
    void requireActive() const;
    void beginRecord(bool atCurrent);
    const std::vector<Record *> &order() const;
    void invalidateOrder();
    void setCurrent(int pos);
    void computeCalcFields() const;
    void notifyStoreChanged(const Record *removed);
    void emitIfEnabled(void (MemTable::*signal)());
    void scrolled();

    QString name_;
    std::shared_ptr<TableStore> store_;
    bool attached_ = false;
    QString activeIndex_;
    QString sortFields_;
    bool sortDescending_ = false;
    Filter filter_;

    State state_ = State::Inactive;
    bool modified_ = false;
    Record buffer_;                  // the record being edited or inserted
    Record *insertBefore_ = nullptr; // where an inserted record goes
    Record *current_ = nullptr;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;

    mutable std::vector<Record *> order_;
    mutable quint64 orderVersion_ = ~quint64(0);
    mutable bool orderValid_ = false;
    mutable QVector<QVariant> calcValues_;
    mutable bool calcValid_ = false;
    mutable bool inCalc_ = false;

    QHash<int, FieldEvent> fieldChange_;
    int disableCount_ = 0;
};

// Keeps a table's bound controls quiet while it lives: they stop following
// the cursor on creation and catch up once on every way out.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(MemTable &table) : table_(table) { table_.disableControls(); }
    ~ControlsDisabled() { table_.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    MemTable &table_;
};

} // namespace vx9
