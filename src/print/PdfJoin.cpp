#include "print/PdfJoin.h"

#include "util/Error.h"
#include "util/SystemError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <map>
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

// An opened input with its pages; it must stay alive until the result is
// written, because page contents are copied only then.
struct Source
{
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFPageObjectHelper> pages;
};

// Opens a file with recovery on.
Source openPart(const QString &path)
{
    Source source;
    source.pdf = std::make_unique<QPDF>();
    source.pdf->setSuppressWarnings(true);
    source.pdf->setAttemptRecovery(true);
    source.pdf->processFile(QFile::encodeName(path).constData());
    source.pages = QPDFPageDocumentHelper(*source.pdf).getAllPages();
    // A damaged pages tree may name any object as a page; one that is no
    // page dictionary can be neither drawn nor shared with a later copy.
    for (QPDFPageObjectHelper &page : source.pages)
        if (!page.getObjectHandle().isDictionary())
            throw QPDFExc(qpdf_e_pages, path.toStdString(), "", 0, "a page is not a dictionary");
    return source;
}

// The pages an input of the join takes from its file.
std::vector<QPDFPageObjectHelper> pagesOf(const PdfPart &part, const Source &source)
{
    const auto all = qsizetype(source.pages.size());
    const qsizetype first = std::clamp(qsizetype(part.firstPage), qsizetype(0), all);
    const qsizetype count =
        part.pageCount < 0 ? all - first : std::min(qsizetype(part.pageCount), all - first);
    return {source.pages.begin() + first, source.pages.begin() + first + count};
}

// What tells an attached file's pages from another's: its bytes, read in
// pieces, and the pages taken. Empty when the file cannot be read.
QByteArray attachmentKey(const PdfPart &part)
{
    QFile file(part.path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result() + QByteArray::number(part.firstPage) + '/' +
           QByteArray::number(part.pageCount);
}

// A new page of the result that shows what `page` (of the result) shows,
// with the same contents and resources. Its annotations are copies of its
// own, because an annotation belongs to one page; what they draw is shared.
QPDFPageObjectHelper sharedPage(QPDF &out, QPDFObjectHandle page)
{
    QPDFPageObjectHelper copy = QPDFPageObjectHelper(page).shallowCopyPage();
    QPDFObjectHandle handle = copy.getObjectHandle();
    QPDFObjectHandle annotations = handle.getKey("/Annots");
    if (annotations.isArray()) {
        QPDFObjectHandle own = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            if (annotation.isDictionary()) {
                annotation = out.makeIndirectObject(annotation.shallowCopy());
                annotation.replaceKey("/P", handle);
            }
            own.appendItem(annotation);
        }
        handle.replaceKey("/Annots", own);
    }
    return copy;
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

// Pages that draw the same thing keep one content stream: the copies of a
// print differ in a few pages only. Streams are told apart by their bytes
// as stored, never decoded, so that no input makes this costlier than
// reading it.
class SharedContents
{
public:
    void share(QPDFObjectHandle page)
    {
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (!contents.isStream())
            return;
        // A stream that many pages show is read once.
        const auto known = kept_.find(contents.getObjGen());
        if (known != kept_.end()) {
            page.replaceKey("/Contents", known->second);
            return;
        }
        const QByteArray key = keyOf(contents);
        QPDFObjectHandle kept = contents;
        if (!key.isEmpty())
            kept = seen_.try_emplace(key, contents).first->second;
        kept_.emplace(contents.getObjGen(), kept);
        page.replaceKey("/Contents", kept);
    }

private:
    // Empty when the stream cannot be read.
    static QByteArray keyOf(QPDFObjectHandle stream)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        try {
            // How the bytes are encoded counts too; the length is in them.
            QPDFObjectHandle dict = stream.getDict();
            for (const std::string &key : dict.getKeys()) {
                if (key == "/Length")
                    continue;
                hash.addData(QByteArray::fromStdString(key + ' ' + dict.getKey(key).unparse()));
                hash.addData("\n");
            }
            Pl_Function pipe("page contents", nullptr, [&](const unsigned char *data, size_t size) {
                hash.addData(QByteArrayView(data, qsizetype(size)));
            });
            if (!stream.pipeStreamData(&pipe, nullptr, 0, qpdf_dl_none, true))
                return {};
        } catch (const std::exception &) {
            return {};
        }
        return hash.result();
    }

    std::map<QByteArray, QPDFObjectHandle> seen_; // by bytes
    std::map<QPDFObjGen, QPDFObjectHandle> kept_; // by stream met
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
    SharedContents contents;
    std::vector<Source> sources;
    QHash<QString, size_t> opened;                             // path -> sources
    QHash<QString, QByteArray> keys;                           // attached path -> its key
    QHash<QByteArray, std::vector<QPDFObjectHandle>> attached; // key -> its pages in the result

    for (const PdfPart &part : parts) {
        std::vector<QPDFPageObjectHelper> pages;
        QByteArray key;
        if (part.attachment) {
            const auto known = keys.constFind(part.path);
            key = known != keys.constEnd() ? *known : attachmentKey(part);
            keys.insert(part.path, key);
        }
        const auto seen = key.isEmpty() ? attached.constEnd() : attached.constFind(key);
        const bool shared = seen != attached.constEnd();
        try {
            if (shared) {
                for (const QPDFObjectHandle &page : *seen)
                    pages.push_back(sharedPage(out, page));
            } else {
                auto at = opened.constFind(part.path);
                if (at == opened.constEnd()) {
                    sources.push_back(openPart(part.path));
                    at = opened.insert(part.path, sources.size() - 1);
                }
                pages = pagesOf(part, sources[*at]);
            }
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
        if (!shared) {
            for (int i = 0; i < added; ++i)
                contents.share(pageAt(i));
        }
        if (part.attachment) {
            outline.add(part.attachmentName, 0, pageAt(0));
            if (!shared && !key.isEmpty()) {
                std::vector<QPDFObjectHandle> taken;
                for (int i = 0; i < added; ++i)
                    taken.push_back(pageAt(i));
                attached.insert(key, std::move(taken));
            }
        } else {
            for (const PdfBookmark &b : part.bookmarks)
                outline.add(b.title, b.level, pageAt(b.page));
        }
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
        // The objects that are not streams, compressed together.
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    } catch (const std::exception &e) {
        QFile::remove(outputPath);
        throw Error(QStringLiteral("Impossibile scrivere la stampa \"%1\": %2.")
                        .arg(outputPath, reason(e)));
    }
    return result;
}

} // namespace vx9::print
