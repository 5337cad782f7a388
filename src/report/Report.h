#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QTextDocument;

namespace vx9 {
class MemTable;
} // namespace vx9

namespace vx9::report {

// Where the engine reads data: table name -> table (null when there is none).
using TableLookup = std::function<vx9::MemTable *(const QString &name)>;

// One node of the outline: level 0 = copy, 1 = section, 2 = group; page is
// the 0-based page index in the laid-out report.
struct OutlineNode
{
    QString caption;
    int level = 0;
    int page = 0;
};

// One thing drawn on a page; geometry in millimetres from the paper's top left.
struct DrawItem
{
    enum Kind { Text, Line, Frame, Check, Picture, Rich };
    Kind kind = Text;
    QRectF rect;    // Line: from rect.topLeft() to rect.bottomRight()
    QString text;   // Text: one printed line; Rich: plain text of the slice
    QString source; // the template value: "@Table.Field", the fixed string, "@page", "@pages"
    QString font;   // family as the template names it ("Verdana")
    double size = 8;
    bool bold = false, italic = false, underline = false;
    int align = 0;            // Qt::Alignment (horizontal part)
    bool justify = false;     // this line is stretched to the box width
    bool cut = false;         // Text: wider than the box, cut at its right edge
    bool checked = false;     // Check
    QColor color = Qt::black; // invalid: no border (frames)
    QColor fill;              // invalid: not filled
    double lineWidth = 0.2;
    QImage image; // Picture
    bool stretch = false;
    // Rich: the laid-out document and the part of it drawn here, in
    // millimetres from the document's top.
    std::shared_ptr<QTextDocument> document;
    double docTop = 0, docBottom = 0;
    int templateLine = 0; // line of the template that made it
};

struct LaidOutPage
{
    QVector<DrawItem> items;
    int copy = 0; // 0-based copy index
    QString section;
    QSizeF paper{210, 297}; // millimetres
};

// A value the paper shows only in part: too long for its box even at the
// smallest printed size, or with more lines than the box holds.
struct ShortenedValue
{
    QString section;      // as the outline names it
    QString sectionName;  // as the template names it
    QString caption;      // the field's name, or the fixed text
    QString value;        // whole
    QString table, field; // the field's table and name; empty for fixed text
    bool operator==(const ShortenedValue &o) const
    {
        return sectionName == o.sectionName && caption == o.caption && value == o.value;
    }
};

// One-line values too wide for their box are printed smaller, down to this.
constexpr double kMinPrintedPointSize = 6.0;

struct LaidOutReport
{
    QVector<LaidOutPage> pages;
    QVector<OutlineNode> outline;
    QVector<ShortenedValue> shortened; // each once, in the order met
};

// Paints a page on any painter whose device has dotsPerMm dots per
// millimetre (the same code draws PDF pages and preview images).
void PaintPage(QPainter &painter, const LaidOutPage &page, double dotsPerMm);
// A page as a white image at the given resolution (previews and tests).
QImage RenderPage(const LaidOutPage &page, double dpi);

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
    // A picture stored in the data (a logo), decoded once for all the pages
    // and copies that show the same bytes: the PDF stores a picture drawn
    // again from the same image only once. Null when the bytes are no picture.
    QImage pictureFromData(const QByteArray &bytes) const;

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
    mutable QHash<QByteArray, QImage> decoded_;
    mutable qsizetype decodedBytes_ = 0;
};

// Writes laid-out pages to a PDF file; raises vx9::Error when it cannot.
void WritePdf(const LaidOutReport &report, const QString &pdfPath, const QString &title);

} // namespace vx9::report
