// The CSV exchange reader on any bytes: it must fail only with vx9::Error,
// and whatever it reads must write and read back to the same shape.
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "util/Error.h"

#include <algorithm>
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
    const auto &fields = table.fields();
    if (std::none_of(fields.begin(), fields.end(), [](const FieldDef &d) { return d.isStored(); }))
        return 0; // without stored fields the text has no columns to read back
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
