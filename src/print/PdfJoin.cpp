#include "print/PdfJoin.h"

#include "util/Error.h"
#include "util/SystemError.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <memory>
#include <vector>

namespace vx9::print {

namespace {

struct OutlineItem
{
    std::string title;
    QPDFObjectHandle page;
    std::vector<size_t> children;
};

// Opens a part with recovery on; the source must stay alive until the
// result is written, because page contents are copied only then.
std::unique_ptr<QPDF> openPart(const QString &path)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->setAttemptRecovery(true);
    pdf->processFile(QFile::encodeName(path).constData());
    return pdf;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// qpdf words its errors in English; the user reads what they mean.
QString reason(const std::exception &e)
{
    if (const auto *system = dynamic_cast<const QPDFSystemError *>(&e))
        return SystemErrorText(system->getErrno());
    if (const auto *pdf = dynamic_cast<const QPDFExc *>(&e)) {
        switch (pdf->getErrorCode()) {
        case qpdf_e_password:
            return QStringLiteral("il PDF è protetto da password");
        case qpdf_e_unsupported:
            return QStringLiteral("il PDF usa funzioni che non si possono leggere");
        case qpdf_e_pages:
            return QStringLiteral("le pagine del PDF non si possono leggere");
        case qpdf_e_system:
            return QStringLiteral("errore di sistema");
        default:
            return QStringLiteral("il PDF è danneggiato o non è un PDF");
        }
    }
    return ExceptionText(e);
}

class OutlineBuilder
{
public:
    // Adds a node at an absolute level; it goes under the last node with a
    // smaller level.
    void add(const QString &title, int level, QPDFObjectHandle page)
    {
        while (!open_.empty() && open_.back().first >= level)
            open_.pop_back();
        const size_t index = items_.size();
        items_.push_back({utf8(title), page, {}});
        (open_.empty() ? roots_ : items_[open_.back().second].children).push_back(index);
        open_.emplace_back(level, index);
    }

    bool empty() const { return roots_.empty(); }

    // Writes the outline into the catalog; every node opened.
    void write(QPDF &pdf)
    {
        QPDFObjectHandle outlines =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        const int count = link(pdf, roots_, outlines);
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
        QPDFObjectHandle root = pdf.getRoot();
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    }

private:
    // Makes the objects of `children` under parent; returns how many nodes
    // show below parent when everything is open.
    int link(QPDF &pdf, const std::vector<size_t> &children, QPDFObjectHandle parent)
    {
        int shown = 0;
        QPDFObjectHandle previous;
        for (size_t index : children) {
            const OutlineItem &item = items_[index];
            QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            node.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.title));
            node.replaceKey("/Parent", parent);
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(item.page);
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            node.replaceKey("/Dest", dest);
            if (previous.isInitialized()) {
                node.replaceKey("/Prev", previous);
                previous.replaceKey("/Next", node);
            } else {
                parent.replaceKey("/First", node);
            }
            parent.replaceKey("/Last", node);
            const int below = link(pdf, item.children, node);
            if (below > 0)
                node.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            shown += 1 + below;
            previous = node;
        }
        return shown;
    }

    std::vector<OutlineItem> items_;
    std::vector<size_t> roots_;
    std::vector<std::pair<int, size_t>> open_;
};

QString skippedMessage(const PdfPart &part, const QString &why)
{
    return QStringLiteral("Il file allegato \"%1\" non è un PDF leggibile (%2): non è stato unito "
                          "alla stampa.")
        .arg(part.attachmentName, why);
}

} // namespace

PdfJoinResult JoinPdf(const QVector<PdfPart> &parts, const QString &outputPath, const PdfInfo &info)
{
    PdfJoinResult result;
    QPDF out;
    // What qpdf repairs in a damaged attachment is not the user's concern, and
    // the command-line tool's standard error belongs to its own messages.
    out.setSuppressWarnings(true);
    out.emptyPDF();
    QPDFPageDocumentHelper outPages(out);
    OutlineBuilder outline;
    std::vector<std::unique_ptr<QPDF>> sources;

    for (const PdfPart &part : parts) {
        std::unique_ptr<QPDF> source;
        std::vector<QPDFPageObjectHelper> pages;
        try {
            source = openPart(part.path);
            pages = QPDFPageDocumentHelper(*source).getAllPages();
            if (pages.empty())
                throw Error(QStringLiteral("nessuna pagina"));
        } catch (const std::exception &e) {
            const QString why = reason(e);
            if (part.attachment) {
                result.skipped << skippedMessage(part, why);
                continue;
            }
            throw Error(QStringLiteral("Impossibile leggere la copia stampata \"%1\": %2.")
                            .arg(part.path, why));
        }
        const size_t first = outPages.getAllPages().size();
        try {
            for (QPDFPageObjectHelper &page : pages)
                outPages.addPage(page, false);
        } catch (const std::exception &e) {
            // Pages already taken cannot be given back: the whole join fails.
            throw Error(QStringLiteral("Impossibile unire \"%1\" alla stampa: %2.")
                            .arg(part.attachment ? part.attachmentName : part.path, reason(e)));
        }
        const std::vector<QPDFPageObjectHelper> all = outPages.getAllPages();
        const int added = int(all.size() - first);
        auto pageAt = [&](int page) {
            return all[first + size_t(std::clamp(page, 0, added - 1))].getObjectHandle();
        };
        if (part.attachment) {
            outline.add(part.attachmentName, 0, pageAt(0));
        } else {
            for (const PdfBookmark &b : part.bookmarks)
                outline.add(b.title, b.level, pageAt(b.page));
        }
        sources.push_back(std::move(source));
    }
    result.pages = int(outPages.getAllPages().size());
    if (result.pages == 0)
        throw Error(QStringLiteral("Nessuna pagina da stampare."));

    if (!outline.empty())
        outline.write(out);
    QPDFObjectHandle docInfo = out.makeIndirectObject(QPDFObjectHandle::newDictionary());
    docInfo.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(utf8(info.author)));
    docInfo.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(info.title)));
    out.getTrailer().replaceKey("/Info", docInfo);

    const QByteArray target = QFile::encodeName(outputPath);
    try {
        QPDFWriter writer(out, target.constData());
        writer.write();
    } catch (const std::exception &e) {
        QFile::remove(outputPath);
        throw Error(QStringLiteral("Impossibile scrivere la stampa \"%1\": %2.")
                        .arg(outputPath, reason(e)));
    }
    return result;
}

} // namespace vx9::print
