// The binary table reader on any bytes: it must fail only with vx9::Error,
// and a table it read must save and load back to the same bytes.
#include "memtable/BinFormat.h"
#include "memtable/MemTable.h"
#include "util/Error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vx9;
    const QString name = QStringLiteral("fuzz.bin");
    MemTable table;
    try {
        LoadTableBinFromBytes(
            table, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), name);
    } catch (const Error &) {
        return 0;
    }
    const QByteArray once = TableBinBytes(table);
    MemTable back;
    try {
        LoadTableBinFromBytes(back, once, name);
    } catch (const Error &) {
        std::abort();
    }
    if (TableBinBytes(back) != once)
        std::abort();
    return 0;
}
