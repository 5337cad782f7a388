/*
 * Turns a PDF on disk into plain values that a test can compare, and makes small PDFs as input for
 * joins. readPdf collects everything in a PdfReadBack, with the outline tree flattened to a list
 * whose depths keep the nesting. writeBlankPdf and pageWidths form a pair: one gives pages telling
 * widths, the other reads them in page order, which shows where each page ended up. A file that
 * qpdf cannot read ends in its exception.
 */
#pragma once

// Reading a written PDF back with the qpdf library: page count, outline,
// document info; and writing small PDFs to join.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <memory>

struct PdfNode
{
    QString title;
    int depth = 0;
    int page = -1; // 0-based page the node shows, -1 when none
    bool operator==(const PdfNode &o) const
    {
        return title == o.title && depth == o.depth && page == o.page;
    }
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of PdfNode.
inline void PrintTo(const PdfNode &n, std::ostream *os)
{
    *os << "{" << n.title.toStdString() << ", depth " << n.depth << ", page " << n.page << "}";
}

struct PdfReadBack
{
    int pages = -1;
    QVector<PdfNode> outline; // depth first
    QString author, title, pageMode;

    QStringList titlesAtDepth(int depth) const
    {
        QStringList out;
        for (const PdfNode &n : outline)
            if (n.depth == depth)
                out << n.title;
        return out;
    }
};

// qpdf gives a null object for a missing key, so an absent entry reads as an empty string.
inline QString pdfText(QPDFObjectHandle h)
{
    return h.isString() ? QString::fromStdString(h.getUTF8Value()) : QString();
}

inline PdfReadBack readPdf(const QString &path)
{
    PdfReadBack r;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    r.pages = int(pages.size());
    // Outline destinations refer to page objects, not page numbers; this map leads from an
    // object's identity to its 0-based position.
    std::map<QPDFObjGen, int> index;
    for (size_t i = 0; i < pages.size(); ++i)
        index[pages[i].getObjectHandle().getObjGen()] = int(i);
    QPDFOutlineDocumentHelper outlines(pdf);
    // A std::function, since the lambda has to call itself by name.
    std::function<void(std::vector<QPDFOutlineObjectHelper>, int)> walk =
        [&](std::vector<QPDFOutlineObjectHelper> nodes, int depth) {
            for (QPDFOutlineObjectHelper &n : nodes) {
                QPDFObjectHandle page = n.getDestPage();
                const auto it = page.isNull() ? index.end() : index.find(page.getObjGen());
                // A node is added before its children: A with child B, followed by C, gives A 0, B
                // 1, C 0. A destination outside the page list gets -1, like a missing one.
                r.outline.push_back({QString::fromStdString(n.getTitle()), depth,
                                     it == index.end() ? -1 : it->second});
                walk(n.getKids(), depth + 1);
            }
        };
    walk(outlines.getTopLevelOutlines(), 0);
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        r.author = pdfText(info.getKey("/Author"));
        r.title = pdfText(info.getKey("/Title"));
    }
    QPDFObjectHandle mode = pdf.getRoot().getKey("/PageMode");
    if (mode.isName())
        r.pageMode = QString::fromStdString(mode.getName());
    return r;
}

// A PDF of `pages` blank A4 pages, each with a distinct MediaBox width so
// that pages can be told apart after a join (width 500 + marker * 10 + i).
inline void writeBlankPdf(const QString &path, int pages, int marker = 0)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper helper(pdf);
    for (int i = 0; i < pages; ++i) {
        // Marker 2 gives its second page the width 500 + 20 + 1 = 521. Beyond ten pages the widths
        // run into those of the next marker.
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " +
                                                        std::to_string(500 + marker * 10 + i) +
                                                        " 842] /Resources << >> >>");
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 m 10 10 l S\n"));
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The writer keeps the name and uses it when it writes.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
}

// Takes the third MediaBox number, the right edge, which equals the width only while the left edge
// is 0.
inline QVector<int> pageWidths(const QString &path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    QVector<int> out;
    for (QPDFPageObjectHelper &p : QPDFPageDocumentHelper(pdf).getAllPages())
        out << int(p.getMediaBox().getArrayItem(2).getNumericValue());
    return out;
}
