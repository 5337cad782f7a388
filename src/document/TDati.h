#pragma once

#include "memtable/MemTable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vx9 {

class Dialogs;

// The variants of the declaration of correspondence a document shows.
struct PagineRispondenza
{
    bool perito = false; // "Dichiarazione di rispondenza professionista"
    bool ing = false;    // "Dichiarazione di rispondenza"
};

// The data module of one open document: the eight document tables, the
// working tables, the reference tables and the rules that run on them.
class TDati : public QObject
{
    Q_OBJECT
public:
    // Creates the tables and loads the reference data found in programDir
    // (the program folder when empty). Errors of the reference data go to
    // `dialogs` (nobody is told when null).
    explicit TDati(Dialogs *dialogs = nullptr, const QString &programDir = QString(),
                   QObject *parent = nullptr);
    ~TDati() override;

    bool Modificato = false;
    // The declarations' company data are written back into the settings
    // file as they are stored; false for a program that only reads or
    // converts documents (the command-line tool), which must leave the
    // installer's settings as they are.
    bool RicordaDatiImpresa = true;

    // What this session left out of the document, for the check to name
    // until the document is loaded again; held in memory only, never in the
    // file, whose bytes stay as the other programs write them.
    // The materials rows a companion's list brought that "Recupera" could
    // not keep, as the user reads them ("riga 3: Cavo, genere X senza
    // marca").
    QStringList RigheMaterialiScartate;
    // The standards the wizard could not fit in the line of the standards.
    QStringList NormeEscluse;

    // The record rules of the declaration of correspondence fill in the
    // variant on show: the one the cover asks for, or, once the window has
    // told which page it shows, that one (the window keeps a page open that
    // the cover of a document loaded after it no longer asks for).
    void mostraRispondenza(PagineRispondenza pagine) { rispondenzaMostrata_ = pagine; }

    // Document tables, saved in the document file in this order.
    MemTable TFrontespizio{QStringLiteral("TFrontespizio")};
    MemTable TDico{QStringLiteral("TDico")};
    MemTable TRispondenza{QStringLiteral("TRispondenza")};
    MemTable TMateriale{QStringLiteral("TMateriale")};
    MemTable TArticoliNota{QStringLiteral("TArticoliNota")};
    MemTable TRelazione{QStringLiteral("TRelazione")};
    MemTable TQuadri{QStringLiteral("TQuadri")};
    MemTable Link{QStringLiteral("Link")};

    // Working tables, never saved.
    MemTable TArticoliNotaTmp{QStringLiteral("TArticoliNotaTmp")};
    MemTable TArticoliNotaApp{QStringLiteral("TArticoliNotaApp")};
    MemTable PrintDico{QStringLiteral("PrintDico")};
    MemTable PrintRispondenza{QStringLiteral("PrintRispondenza")};
    MemTable DettaglioRelazioni{QStringLiteral("DettaglioRelazioni")};

    // Reference tables, filled from the installed data.
    MemTable Norme{QStringLiteral("Norme")};
    MemTable Relazioni{QStringLiteral("Relazioni")};
    MemTable Generi{QStringLiteral("Generi")};

    struct Section
    {
        const char *element; // element name in the document file
        MemTable *table;
    };
    // The eight document tables with their section names, in file order.
    std::array<Section, 8> documentSections();

    QString programDir() const { return programDir_; }
    // Full path of "VX9Dico.ini" in the program folder.
    QString settingsPath() const;
    Dialogs *dialogs() const { return dialogs_; }

    void DataModuleCreate();
    void DataModuleDestroy();
    void ConvertiRelazioni();

    // Reference data: fills Norme, Relazioni and Generi from their binary
    // files, or imports them from the workbooks and writes the binary files.
    void LoadReferenceData();
    void ImportFromExcel(const QString &FileName, MemTable &Table, int Skip, bool Append,
                         bool Create, int FieldLength, int Sheet, bool IsId,
                         const QString &SaveBin);

    // CSV exchange text of the companion program.
    void ConvertCSVToDataSet(const QByteArray &CSV, MemTable &Table, bool NewTable);
    QByteArray ConvertDatasetToCSV(MemTable &Table);

    // Posts every change still being edited in the document's tables,
    // through every view of them (the pages' cards and lists have cursors of
    // their own). A record only opened for editing is no change and stays
    // as it is. Raises what the record rules raise.
    void storePendingEdits();

    // --- loading a document file ---
    // While a file is being loaded, the rules that depend on a file of the
    // program folder (certificate templates, the settings file) keep the
    // document's own values when that file fails, and note the problem
    // instead of refusing the record: a damaged program folder must not cost
    // a sound document one of its sections.
    void beginLoading();
    // Ends loading; returns the problems noted, each once, for the user.
    QStringList endLoading();
    bool isLoading() const { return loading_; }

    // --- record rules ---
    void markModified(MemTable &) { Modificato = true; }
    void TDicoAfterInsert(MemTable &table);
    void TDicoBeforePost(MemTable &table);
    void TRispondenzaAfterInsert(MemTable &table);
    void TRispondenzaBeforePost(MemTable &table);
    void TFrontespizioBeforePost(MemTable &table);
    void TFrontespizioCalcFields(MemTable &table);
    void LinkAfterInsert(MemTable &table);
    void RelazioniBeforePost(MemTable &table);
    void TQuadriAfterInsert(MemTable &table);
    void TQuadriBeforePost(MemTable &table);
    void TQuadriTipoQuadroChange(Field field);
    void TQuadriNormeChange(Field field);
    void TQuadriEditEnded(MemTable &table);

    // Chapter title of a report letter "A" to "H"; empty for any other text.
    static QString chapterTitle(const QString &letter);

private:
    void defineTables();
    void wireRules();
    QString rispondenzaSection();
    std::optional<PagineRispondenza> rispondenzaMostrata_;
    template <typename Keys>
    void rememberCompanyData(MemTable &table, const QString &section, const Keys &keys);
    void noteLoadProblem(const QString &text);
    // The body of a kind of certificate, from its template file; raises
    // what reading it raises.
    QString certificateTemplate(qint64 tipo);
    // A problem of the settings file met by a rule: noted while loading,
    // otherwise told once.
    void tellSettingsProblem(const QString &text);

    Dialogs *dialogs_;
    QString programDir_;
    bool loading_ = false;
    QStringList loadProblems_;
    QStringList settingsProblemsTold_;
    // Certificate texts read while loading, by template file: every
    // certificate of a kind shares one text instead of a copy per row.
    QHash<QString, QString> loadedTemplates_;
    // A certificate's text given in the edit in progress by someone other
    // than the rules (typed, composed): a change of kind then keeps it.
    bool normeScritte_ = false;
    bool scriveNorme_ = false; // the rules are writing the text
};

} // namespace vx9
