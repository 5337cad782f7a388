#include "document/TDati.h"
#include "memtable/CsvFormat.h"

namespace vx9 {

void TDati::ConvertCSVToDataSet(const QByteArray &CSV, MemTable &Table, bool NewTable)
{
    if (NewTable) {
        ReadCsvIntoTable(CSV, Table);
        return;
    }

    // Read the text on the side first: if it cannot be read, Table is left
    // as it was.
    MemTable source(QStringLiteral("CSV"));
    ReadCsvIntoTable(CSV, source);

    QVector<QPair<int, int>> pairs; // source field -> Table field, by name
    for (int i = 0; i < source.fieldCount(); ++i) {
        const int j = Table.fieldIndex(source.fields()[i].name);
        if (j >= 0 && Table.fields()[j].kind == FieldKind::Data && source.fields()[i].isStored())
            pairs.append({i, j});
    }

    // Every value must fit its field before the table is emptied: a number
    // the table cannot hold refuses the whole text, not the rows after it.
    for (source.first(); !source.eof(); source.next())
        for (const auto &[i, j] : pairs)
            convertFieldValue(Table.fields()[j], source.field(i).value());

    const ControlsDisabled quiet(Table);
    Table.open();
    Table.emptyTable();
    for (source.first(); !source.eof(); source.next()) {
        Table.appendRecord([&] {
            for (const auto &[i, j] : pairs)
                Table.field(j).setValue(source.field(i).value());
        });
    }
    Table.first();
}

QByteArray TDati::ConvertDatasetToCSV(MemTable &Table)
{
    return WriteTableAsCsv(Table);
}

} // namespace vx9
