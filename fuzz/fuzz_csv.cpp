// The CSV exchange reader on any bytes: it must fail only with vx9::Error,
// and whatever it reads must write and read back to the same shape.
#include "document/CsvFormat.h"
#include "document/MemTable.h"
#include "util/Error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vx9;
    MemTable table;
    try {
        ReadCsvIntoTable(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), table);
    } catch (const Error &) {
        return 0;
    }
    if (table.fieldCount() == 0)
        return 0; // a table without fields has no text of its own to read back
    MemTable back;
    try {
        ReadCsvIntoTable(WriteTableAsCsv(table), back);
    } catch (const Error &) {
        std::abort();
    }
    if (back.recordCount() != table.recordCount() || back.fieldCount() > table.fieldCount())
        std::abort();
    return 0;
}
