#pragma once

#include <QString>

// Filling a memory table from a sheet of an Excel workbook in the binary
// ".xls" format, as the reference data is installed.
namespace vx9 {

class MemTable;

// Fills `table` from sheet number `sheet` (from 1) of the workbook
// `fileName`, skipping its first `skip` rows. `create` rebuilds the fields
// from the sheet's used columns as String(fieldLength) named "A", "B", ...;
// `append` adds to the table as it is (otherwise it is emptied first);
// `isId` leaves the first field to the table and puts the sheet's columns
// into the second and following fields. Every row is posted, so the table's
// post rules run. A non-empty `saveBin` names the binary file written
// afterwards. Failures raise vx9::Error naming the file.
void ImportWorkbook(const QString &fileName, MemTable &table, int skip, bool append, bool create,
                    int fieldLength, int sheet, bool isId, const QString &saveBin);

// A number as its text under the regional settings, in the general form:
// up to 15 significant digits, no decimal part for whole numbers, decimal
// comma, exponent form ("1,5E-7", "1E20") outside the fixed range.
QString generalNumberText(double value);

} // namespace vx9
