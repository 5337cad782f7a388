/*
 * Overloads PrintTo, which GoogleTest picks by argument type when it reports a failed comparison.
 * Each overload therefore sits in its type's namespace: global for the Qt types, vx9 for the table
 * definitions.
 */
#pragma once

// Lets test failures print Qt values, and the definitions of the memory
// tables, as text instead of bytes.
#include "memtable/FieldTypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    // The first item gets only its opening quote, later ones a comma before it: {"a", "b"}.
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

// Gives the full size but at most the first 64 bytes in hex, which keeps messages short.
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(" << b.size() << " bytes: " << b.left(64).toHex(' ').toStdString() << ")";
}

// An invalid date prints as nothing.
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

namespace vx9 {

// Enums appear as their numbers, and flags only when they are set, or for `visible` when it is
// off.
inline void PrintTo(const FieldDef &d, std::ostream *os)
{
    *os << '{' << d.name.toStdString() << ", type " << int(d.type) << ", size " << d.size
        << ", kind " << int(d.kind) << ", label \"" << d.displayLabel.toStdString() << "\", mask \""
        << d.editMask.toStdString() << "\", width " << d.displayWidth
        << (d.required ? ", required" : "") << (d.readOnly ? ", read-only" : "")
        << (d.visible ? "" : ", invisible") << ", default \"" << d.defaultExpression.toStdString()
        << "\"}";
}

inline void PrintTo(const IndexDef &d, std::ostream *os)
{
    *os << '{' << d.name.toStdString() << " on \"" << d.fields.toStdString() << "\", shown as \""
        << d.displayName.toStdString() << '"' << (d.descending ? ", descending" : "")
        << (d.caseInsensitive ? ", case-insensitive" : "")
        << (d.nonMaintained ? ", not maintained" : "") << (d.unique ? ", unique" : "") << '}';
}

} // namespace vx9
