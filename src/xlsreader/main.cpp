// vx9-xls-reader WORKBOOK SHEET
//
// Reads one sheet of an Excel workbook in the binary ".xls" format and writes
// its cells on standard output, for the program that started it. The
// spreadsheet library cannot be trusted with a damaged file: it may crash or
// run away on one, and here that ends this short-lived process only.
//
// Output, numbers unsigned 32-bit little-endian unless said otherwise: the
// eight bytes "VX9XLS1\n", then records each starting with one letter:
//   'D' rows columns               the used range of the sheet
//   'C' row column type length     one non-empty cell, row by row, then
//       bytes                      its value: type 1 a signed 64-bit whole
//                                  number, 2 an IEEE double, 3 UTF-8 text,
//                                  4 a date, 5 a date and time, 6 a time
//                                  (these three as ISO text)
//   'E' what a b code              the reading failed (see Failure below)
//   'Z'                            the end: nothing is missing
#include <freexl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

enum Failure : uint32_t {
    NotAWorkbook = 1, // code: the library's
    Damaged = 2,      //
    NoSuchSheet = 3,  // a: the sheet asked for
    SheetUnreadable = 4,
    CellUnreadable = 5, // a, b: row and column, from 0; code: the library's
};

enum CellType : uint8_t { Int = 1, Double = 2, Text = 3, Date = 4, DateTime = 5, Time = 6 };

std::string out;

void put32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void put64(uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Written as it grows, so that a large sheet is not held twice.
void flush()
{
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

int fail(Failure what, uint32_t a = 0, uint32_t b = 0, int code = 0)
{
    out += 'E';
    put32(what);
    put32(a);
    put32(b);
    put32(uint32_t(code));
    out += 'Z';
    flush();
    std::fflush(stdout);
    return 0;
}

void putText(const char *text)
{
    const size_t length = text ? std::strlen(text) : 0;
    put32(uint32_t(length));
    out.append(text ? text : "", length);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("uso: vx9-xls-reader CARTELLA_DI_LAVORO FOGLIO\n", stderr);
        return 2;
    }
#if defined(__SANITIZE_ADDRESS__)
#define VX9_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX9_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(VX9_ADDRESS_SANITIZER)
    // A damaged file may declare tables of any size: this process gives up
    // long before the machine does.
    const rlim_t limit = rlim_t(2) * 1024 * 1024 * 1024;
    const struct rlimit memory
    {
        limit, limit
    };
    setrlimit(RLIMIT_AS, &memory);
#endif
    const long sheet = std::strtol(argv[2], nullptr, 10);

    out = "VX9XLS1\n";
    const void *handle = nullptr;
    const int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK)
        return fail(NotAWorkbook, 0, 0, rc);

    unsigned count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return fail(Damaged);
    if (sheet < 1 || unsigned(sheet) > count)
        return fail(NoSuchSheet, uint32_t(sheet < 0 ? 0 : sheet));
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, (unsigned short)(sheet - 1)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return fail(SheetUnreadable, uint32_t(sheet));
    out += 'D';
    put32(rows);
    put32(columns);

    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int cellRc = freexl_get_cell_value(handle, row, (unsigned short)column, &cell);
            if (cellRc == FREEXL_ILLEGAL_CELL_ROW_COL)
                continue;
            if (cellRc != FREEXL_OK)
                return fail(CellUnreadable, row, column, cellRc);
            uint8_t type = 0;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                type = Int;
                break;
            case FREEXL_CELL_DOUBLE:
                type = Double;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                type = Text;
                break;
            case FREEXL_CELL_DATE:
                type = Date;
                break;
            case FREEXL_CELL_DATETIME:
                type = DateTime;
                break;
            case FREEXL_CELL_TIME:
                type = Time;
                break;
            default:
                continue; // empty
            }
            out += 'C';
            put32(row);
            put32(column);
            out += char(type);
            if (type == Int) {
                put32(8);
                put64(uint64_t(int64_t(cell.value.int_value)));
            } else if (type == Double) {
                uint64_t bits;
                std::memcpy(&bits, &cell.value.double_value, 8);
                put32(8);
                put64(bits);
            } else {
                putText(cell.value.text_value);
            }
            if (out.size() > 64 * 1024)
                flush();
        }
    }
    freexl_close(handle);
    out += 'Z';
    flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
