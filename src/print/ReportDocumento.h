#pragma once

#include "print/Report.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <memory>

namespace vx9::print {

struct ReportTemplate;

// The report of a document: a layout read from a template, the program's
// choices for one print (visible sections, options, named pictures) and the
// two handlers the print command sets.
class ReportDocumento
{
public:
    ReportDocumento(); // the built-in layout
    ~ReportDocumento();
    ReportDocumento(const ReportDocumento &) = delete;
    ReportDocumento &operator=(const ReportDocumento &) = delete;

    // Reads a template file; raises vx9::Error "Il modello di stampa \"<path>\"
    // non è valido (riga N): <motivo>." or "Impossibile leggere il modello di
    // stampa \"<path>\": <motivo>."; on error the layout is unchanged.
    void LoadFromFile(const QString &path);
    void LoadFromText(const QByteArray &text, const QString &nameForMessages);

    QStringList sectionNames() const;
    void setSectionVisible(const QString &name, bool visible); // unknown name: ignored
    bool sectionVisible(const QString &name) const;
    void setOption(const QString &name, bool on);
    bool option(const QString &name) const { return options_.contains(name); }
    void setPicture(const QString &name, const QImage &image);
    QImage picture(const QString &name) const { return pictures_.value(name); }

    // Called for each outline node with its caption; returns the caption to use.
    std::function<QString(const QString &caption)> OnOutlineNodeCreate;
    // Runs once at the start of each Layout and PrintToPdf.
    std::function<void(ReportDocumento &)> BeforePrint;

    // Lays out every copy. Raises vx9::Error when the template names a table
    // or a field that does not exist.
    LaidOutReport Layout(const TableLookup &tables);
    // Lays out and writes the PDF (A4, fonts embedded as subsets); raises
    // vx9::Error when the file cannot be written.
    LaidOutReport PrintToPdf(const TableLookup &tables, const QString &pdfPath,
                             const QString &title);

    const ReportTemplate &layoutTemplate() const { return *template_; }

private:
    std::unique_ptr<ReportTemplate> template_;
    QSet<QString> hidden_;
    QSet<QString> options_;
    QHash<QString, QImage> pictures_;
};

// Writes laid-out pages to a PDF file; raises vx9::Error when it cannot.
void WritePdf(const LaidOutReport &report, const QString &pdfPath, const QString &title);

} // namespace vx9::print
