#include "document/TDati.h"

#include "document/ExcelImport.h"
#include "memtable/BinFormat.h"
#include "util/Util.h"

#include <QFileInfo>

namespace vx9 {

namespace {

struct WorkbookImport
{
    const char *file;
    bool append;
    bool create;
    bool isId;
    const char *saveBin; // written after this import; empty for none
};

struct ReferenceTable
{
    MemTable *table;
    const char *binFile;
    std::vector<WorkbookImport> imports;
};

} // namespace

void TDati::ImportFromExcel(const QString &FileName, MemTable &Table, int Skip, bool Append,
                            bool Create, int FieldLength, int Sheet, bool IsId,
                            const QString &SaveBin)
{
    ImportWorkbook(FileName, Table, Skip, Append, Create, FieldLength, Sheet, IsId, SaveBin);
}

void TDati::LoadReferenceData()
{
    // The library's workbooks come in this order, so the rows of the first
    // one get the lowest Id.
    const ReferenceTable tables[] = {
        {&Norme, "Norme.bin", {{"Norme.xls", false, true, false, "Norme.bin"}}},
        {&Relazioni,
         "Relazioni.bin",
         {{"Dichiarazione di rispondenza.xls", false, false, true, ""},
          {"Manutenzione.xls", true, false, true, ""},
          {"Piano operativo sicurezza.xls", true, false, true, ""},
          {"Relazione tecnica.xls", true, false, true, ""},
          {"Scadenziario verifiche.xls", true, false, true, ""},
          {"Verifiche idoneita.xls", true, false, true, "Relazioni.bin"}}},
        {&Generi, "Generi.bin", {{"Generi.xls", false, true, false, "Generi.bin"}}},
    };

    auto inProgramDir = [this](const char *name) {
        return JoinPath(programDir_, QString::fromUtf8(name));
    };
    for (const ReferenceTable &ref : tables) {
        const QString bin = inProgramDir(ref.binFile);
        try {
            if (QFileInfo::exists(bin)) {
                LoadTableBin(*ref.table, bin);
                continue;
            }
            for (const WorkbookImport &w : ref.imports)
                ImportFromExcel(inProgramDir(w.file), *ref.table, 1, w.append, w.create, 255, 1,
                                w.isId, *w.saveBin ? inProgramDir(w.saveBin) : QString());
        } catch (...) {
            // A table whose load failed is left empty, like those after it,
            // rather than holding part of its rows.
            ref.table->cancel();
            ref.table->close();
            throw;
        }
    }
}

} // namespace vx9
