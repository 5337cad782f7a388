#pragma once

#include "util/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class QIODevice;

namespace vx9 {

class MemTable;
struct FieldDef;

// A table's records as they stood at one moment (MemTable::pendingRows),
// detached from the table: another thread may write them while the user
// goes on changing the table.
struct TableSnapshot
{
    QVector<FieldDef> fields;
    std::vector<QVector<QVariant>> rows;
};
TableSnapshot snapshotOf(const MemTable &table);

// The device refused the text; the message is the device's reason.
class WriteError : public Error
{
public:
    using Error::Error;
};

// Writes tables as datapackets: a description of the fields followed by the
// rows, one line per element, each line ended by CR LF. The text goes out to
// the device as it is produced, so a table of large attachments is never
// held twice in memory.
class DatapacketWriter
{
public:
    using Clock = std::function<QDateTime()>;

    explicit DatapacketWriter(QIODevice &out);
    ~DatapacketWriter();

    // Value of the "destination" attribute (empty in document files).
    void setDestination(const QString &destination) { destination_ = destination; }
    // Puts an XML declaration before each datapacket (off in document files).
    void setXmlDeclaration(bool on) { declaration_ = on; }
    // Source of the local date and time written into each datapacket.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Writes the datapacket of `table`: every record in the table's current
    // order, calculated fields with their current values. The table's current
    // record is the same afterwards. Raises vx9::Error when the table has a
    // field of a kind that cannot be written, WriteError when the device
    // refuses the text.
    void write(MemTable &table);
    // The same text from a snapshot; never touches a table.
    void write(const TableSnapshot &snapshot);

    // Writes raw bytes through the same buffer (the document's own markup).
    void writeRaw(const QByteArray &bytes);
    // Hands everything buffered to the device.
    void flush();

private:
    void checkWritable(const QVector<FieldDef> &fields) const;
    void writeHeader(const QVector<FieldDef> &fields);
    template <typename Value> void writeRow(const QVector<FieldDef> &fields, Value value);
    void writePayload(const QByteArray &name, const QByteArray &payload);
    void maybeFlush();

    QIODevice &out_;
    QString destination_;
    bool declaration_ = false;
    Clock clock_;
    QByteArray buffer_;
};

// Text of an attribute value as written: limited to the characters of
// Windows-1252 ("?" for any other), with & < > " as entities, in UTF-8.
QByteArray datapacketAttributeText(const QString &text);

} // namespace vx9
