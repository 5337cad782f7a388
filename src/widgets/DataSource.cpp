/*
 * Stands between controls and one table: it relays the table's signals and passes actions on to
 * it. Before posting or moving, it emits updateRequested so that controls write the text they
 * still hold. Plain actions let errors through to the caller, while the try variants wrap them in
 * run, which hands the message to reportError. All live sources are kept in one list, so that
 * those sharing a table's records can be asked to write together.
 */
#include "widgets/DataSource.h"

#include "util/Error.h"
#include "widgets/TableRows.h"

#include <QDebug>

namespace vx9 {

namespace {

DataSource::ErrorHandler &defaultHandler()
{
    // Created at first use, so a handler can be set at any point of startup.
    static DataSource::ErrorHandler handler;
    return handler;
}

} // namespace

namespace {

// Every data source alive, for updateRecordsOf.
QList<DataSource *> &allSources()
{
    static QList<DataSource *> sources;
    return sources;
}

} // namespace

DataSource::DataSource(QObject *parent) : QObject(parent)
{
    allSources().append(this);
}

DataSource::DataSource(MemTable *table, QObject *parent) : DataSource(parent)
{
    setDataSet(table);
}

DataSource::~DataSource()
{
    // updateRecordsOf relies on this to recognise sources destroyed while it loops.
    allSources().removeOne(this);
}

void DataSource::updateRecordsOf(const MemTable &table)
{
    // A control writing may end a source's life or create another: work on
    // a copy, checking that each one is still there.
    const QList<DataSource *> sources = allSources();
    for (DataSource *s : sources)
        if (allSources().contains(s) && s->table_ && s->table_->sharesRecordsWith(table))
            s->updateRecord();
}

void DataSource::setDataSet(MemTable *table)
{
    // Setting the same table again emits nothing, so controls are not reloaded.
    if (table_ == table)
        return;
    // The old table is disconnected first; otherwise its changes would still reach controls that
    // now show another one.
    for (const auto &c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    table_ = table;
    if (table) {
        connections_ << connect(table, &MemTable::structureChanged, this,
                                &DataSource::dataSetChanged)
                     << connect(table, &MemTable::layoutChanged, this, &DataSource::layoutChanged)
                     << connect(table, &MemTable::currentChanged, this, &DataSource::currentChanged)
                     << connect(table, &MemTable::recordChanged, this, &DataSource::recordChanged)
                     << connect(table, &MemTable::stateChanged, this, &DataSource::stateChanged)
                     // A table deleted under its controls leaves them empty.
                     << connect(table, &QObject::destroyed, this, [this] {
                            connections_.clear();
                            Q_EMIT dataSetChanged();
                        });
    }
    Q_EMIT dataSetChanged();
}

bool DataSource::isActive() const
{
    return table_ && table_->isActive();
}

MemTable::State DataSource::state() const
{
    return table_ ? table_->state() : MemTable::State::Inactive;
}

bool DataSource::isEditing() const
{
    return table_ && table_->isEditing();
}

bool DataSource::isEmpty() const
{
    return !isActive() || table_->isEmpty();
}

bool DataSource::edit()
{
    if (!isActive())
        return false;
    table_->edit();
    return true;
}

void DataSource::updateRecord()
{
    // A grid's cell editor holds its text before the record is in editing.
    if (isActive())
        Q_EMIT updateRequested();
}

void DataSource::post()
{
    if (!isActive())
        return;
    updateRecord();
    table_->storePending();
}

void DataSource::checkBrowseMode()
{
    if (!isActive())
        return;
    updateRecord();
    table_->checkBrowseMode();
}

void DataSource::onTable(void (MemTable::*action)())
{
    if (!isActive())
        return;
    // The text must be written before the cursor moves, or it would miss the record it was typed
    // for.
    updateRecord();
    (table_.data()->*action)();
}

void DataSource::first()
{
    onTable(&MemTable::first);
}

void DataSource::prior()
{
    onTable(&MemTable::prior);
}

void DataSource::next()
{
    onTable(&MemTable::next);
}

void DataSource::last()
{
    onTable(&MemTable::last);
}

void DataSource::insert()
{
    onTable(&MemTable::insert);
}

void DataSource::append()
{
    onTable(&MemTable::append);
}

void DataSource::deleteRecord()
{
    // A record being inserted is only dropped; its typed text needs no writing.
    if (isActive())
        table_->deleteRecord();
}

void DataSource::refresh()
{
    // Pending edits are settled first; if that throws, the controls are not told to read again. No
    // data is reloaded here.
    checkBrowseMode();
    Q_EMIT dataSetChanged();
}

void DataSource::cancel()
{
    // No updateRequested here: the controls would write text that is about to be discarded.
    if (isActive())
        table_->cancel();
}

bool DataSource::tryEdit()
{
    bool ok = false;
    // Both results count: edit returns false without an error when no table is active.
    return run([&] { ok = edit(); }) && ok;
}

bool DataSource::tryPost()
{
    return run([this] { post(); });
}

bool DataSource::tryCheckBrowseMode()
{
    return run([this] { checkBrowseMode(); });
}

bool DataSource::postIfModified()
{
    if (!isEditing())
        return true;
    // Typed text must reach the record before isModified is asked, or a change still held by a
    // control would be missed. An unmodified record stays in editing and counts as success.
    updateRecord();
    if (!table_->isModified())
        return true;
    return tryPost();
}

bool DataSource::run(const std::function<void()> &action)
{
    return RunReporting(action, [this](const QString &message) { reportError(message); });
}

void DataSource::setDefaultErrorHandler(ErrorHandler handler)
{
    defaultHandler() = std::move(handler);
}

void DataSource::reportError(const QString &message) const
{
    // The source's own handler comes first, then the shared default; with neither set, the message
    // goes to the log.
    if (errorHandler_)
        errorHandler_(message);
    else if (defaultHandler())
        defaultHandler()(message);
    else
        qCritical().noquote() << message;
}

const FieldDef *DataSource::fieldDef(const QString &name) const
{
    if (!table_)
        return nullptr;
    const int i = table_->fieldIndex(name);
    // An unknown name gives null, as a source without a table does.
    return i < 0 ? nullptr : &table_->fields()[i];
}

bool DataSource::moveToRecord(quint64 key)
{
    MemTable *t = dataSet();
    if (!t)
        return false;
    // Stays false when the write or the move throws, so the caller sees a reported error as a move
    // not made.
    bool moved = false;
    run([&] {
        updateRecord();
        moved = TableRows::moveToKey(*t, key);
    });
    return moved;
}

} // namespace vx9
