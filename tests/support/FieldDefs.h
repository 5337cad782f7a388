#pragma once

// Field definitions for the tables the tests build, one call a field.

#include "memtable/FieldTypes.h"

namespace vx9::test {

// A field of that name and type; `size` for the types that have one.
inline FieldDef def(const char *name, FieldType type, int size = 0,
                    FieldKind kind = FieldKind::Data)
{
    FieldDef d(QString::fromLatin1(name), type, size);
    d.kind = kind;
    return d;
}

} // namespace vx9::test
