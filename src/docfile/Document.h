#pragma once

#include "docfile/DatapacketWriter.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace vx9 {

class Dialogs;
class Progress;
class TDati;

// The document file of one open document: its name, its modified flag, and
// the two file operations the document frame runs, "Salva" and "Apri".
//
// The file is UTF-8 XML: a byte-order mark, the declaration, and the root
// element VX9_Dico holding one element per document table, each with that
// table's datapacket.
class DocumentFile
{
public:
    // The name of a document that has no file yet.
    static QString SenzaNome();

    DocumentFile(TDati &dati, Dialogs &dialogs, Progress &progress);

    TDati &dati() const { return dati_; }

    // Full path of the document file, or SenzaNome().
    QString NomeFile() const { return nomeFile_; }
    void setNomeFile(const QString &nome);
    // The document's unsaved-changes flag, kept in its TDati.
    bool Modificato() const;
    void setModificato(bool modificato);

    // Writes the document to lNomeFile, creating or replacing it. Pending
    // edits of the tables are stored first; afterwards each table's current
    // record is its first. The text goes to a temporary file beside the
    // target that replaces it only once complete, so a failed save leaves the
    // previous file as it was. On success with AggiornaStato the document
    // takes the file's name and is no longer modified. Raises vx9::Error with
    // the system's reason when the file cannot be written (name and flag
    // untouched), or the error of a record rule that refused a pending edit.
    void Salva(const QString &lNomeFile, bool AggiornaStato);

    // Loads the file into the document's tables, section by section; never
    // raises. A section that cannot be read is reported by its own message
    // and its table emptied (sezioniNonLette() counts them); a file that
    // cannot be read at all leaves an empty untitled document and is reported
    // with its name and the reason: "Impossibile aprire il file F: non
    // esiste." (a folder, not a regular file, too big, the system's reason),
    // or "Formato documento non valido: F non è un documento VX9 Dico.".
    // Returns false only in that last case.
    bool Apri(const QString &lNomeFile);
    // How many sections the last Apri could not read (their tables emptied).
    int sezioniNonLette() const { return sezioniNonLette_; }
    // The same from bytes already in memory; lNomeFile only names the result.
    bool ApriDati(const QByteArray &bytes, const QString &lNomeFile);

    // Writes the whole document text to `out` as Salva does, without the
    // progress display and without touching the name or the flag.
    void writeDocument(QIODevice &out);

    // The document as it stands, edits in progress included, taken without
    // storing them, running a rule or moving a cursor (for recovery copies
    // taken while the user works).
    struct Istantanea
    {
        std::vector<std::pair<QByteArray, TableSnapshot>> sections;
    };
    Istantanea istantanea() const;
    // Writes a snapshot as a document file, replacing `path` only once
    // complete; touches no table, so it may run on another thread. Raises
    // vx9::Error with the system's reason when the file cannot be written.
    static void scriviIstantanea(const Istantanea &istantanea, const QString &path,
                                 const DatapacketWriter::Clock &clock);

    // Called after the cover and the materials section were read without
    // error, so that the frame can apply their check boxes to its pages.
    std::function<void()> onFrontespizioLoaded;
    std::function<void()> onMaterialeLoaded;
    // Called whenever NomeFile changes (the frame shows it as tab caption).
    std::function<void(const QString &)> onNomeFileChanged;
    // Source of the date and time written into the datapackets.
    DatapacketWriter::Clock clock = [] { return QDateTime::currentDateTime(); };

private:
    template <typename Parse> bool load(const QString &lNomeFile, Parse parse);
    void emptyDocument();

    TDati &dati_;
    Dialogs &dialogs_;
    Progress &progress_;
    QString nomeFile_;
    int sezioniNonLette_ = 0;
};

} // namespace vx9
