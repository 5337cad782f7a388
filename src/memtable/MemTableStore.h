#pragma once

// What the parts of MemTable share inside this library: the records its
// views have in common and the order of two values. Not for callers.

#include "memtable/MemTable.h"

#include <QDateTime>

namespace vx9 {

// What the views of one table share: fields, indexes, records, the AutoInc
// counter. Every change bumps `version`, so each view rebuilds its order
// lazily the next time it is asked.
struct TableStore
{
    QVector<FieldDef> fields;
    QHash<QString, int> byName; // lower-case name -> position
    QVector<IndexDef> indexes;
    std::vector<std::unique_ptr<Record>> records;
    qint64 autoInc = -1;
    quint64 nextId = 1;
    quint64 version = 0;
    bool active = false;
    std::vector<MemTable *> views; // every table on this store, owner included

    void rebuildNames()
    {
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            byName.insert(fields[i].name.toLower(), i);
    }

    void changed(const Record *removed = nullptr)
    {
        ++version;
        for (MemTable *v : views)
            v->notifyStoreChanged(removed);
    }
};

// The order of two values of a field of that value class: null first, text
// with or without regard to case. Inline: sorting calls it many times.
inline int compareValues(const QVariant &a, const QVariant &b, ValueClass vc, bool caseInsensitive)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (vc) {
    case ValueClass::Text: {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Sorting compares many times: read the stored texts in place.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return QString::compare(*static_cast<const QString *>(a.constData()),
                                    *static_cast<const QString *>(b.constData()), cs);
        return QString::compare(a.toString(), b.toString(), cs);
    }
    case ValueClass::Bytes:
        return cmp(a.toByteArray(), b.toByteArray());
    case ValueClass::Integer:
        return cmp(a.toLongLong(), b.toLongLong());
    case ValueClass::Float:
        return cmp(a.toDouble(), b.toDouble());
    case ValueClass::Boolean:
        return cmp(a.toBool(), b.toBool());
    case ValueClass::Date:
        return cmp(a.toDate(), b.toDate());
    case ValueClass::Time:
        return cmp(a.toTime(), b.toTime());
    case ValueClass::DateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    default:
        return 0;
    }
}

} // namespace vx9
