#include "report/Report.h"

#include "report/LayoutContext.h"
#include "report/TemplateReader.h"
#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QFile>

namespace vx9::report {

namespace {
const QString kBuiltIn = QStringLiteral(":/report/VX9Dico.rtm");
}

ReportDocumento::ReportDocumento() : template_(std::make_unique<ReportTemplate>())
{
    QFile f(kBuiltIn);
    // A resource that cannot be opened leaves the default template, which has no sections, so
    // template_ is still not null.
    if (f.open(QIODevice::ReadOnly))
        LoadFromText(f.readAll(), kBuiltIn);
}

// Defined here because the header only declares ReportTemplate, and unique_ptr needs the complete
// type to delete it.
ReportDocumento::~ReportDocumento() = default;

void ReportDocumento::LoadFromFile(const QString &path)
{
    // A layout is a text of some hundred kilobytes: a FIFO, a device or a
    // file far beyond that is refused before it is read.
    QString reason;
    const std::optional<QByteArray> text = ReadBoundedFile(path, bound::kText, &reason);
    if (!text)
        throw Error(QStringLiteral("Impossibile leggere il modello di stampa \"%1\": %2.")
                        .arg(path, reason));
    LoadFromText(*text, path);
}

void ReportDocumento::LoadFromText(const QByteArray &text, const QString &nameForMessages)
{
    // Read completely before replacing, so that a bad file keeps the old layout.
    auto t = std::make_unique<ReportTemplate>(readTemplate(text, nameForMessages));
    template_ = std::move(t);
}

QStringList ReportDocumento::sectionNames() const
{
    QStringList names;
    for (const TemplateSection &s : template_->sections)
        names.append(s.name);
    return names;
}

void ReportDocumento::setSectionVisible(const QString &name, bool visible)
{
    if (visible)
        hidden_.remove(name);
    else if (sectionNames().contains(name))
        hidden_.insert(name);
}

bool ReportDocumento::sectionVisible(const QString &name) const
{
    // Hidden names are stored apart from the template, so a name the template does not have must
    // be refused here.
    return !hidden_.contains(name) && sectionNames().contains(name);
}

void ReportDocumento::setOption(const QString &name, bool on)
{
    if (on)
        options_.insert(name);
    else
        options_.remove(name);
}

void ReportDocumento::setPicture(const QString &name, const QImage &image)
{
    pictures_.insert(name, image);
}

QImage ReportDocumento::pictureFromData(const QByteArray &bytes) const
{
    const auto found = decoded_.constFind(bytes);
    if (found != decoded_.constEnd())
        return *found;
    // A document's pictures are a few; one with a different picture on each
    // row must not keep them all.
    constexpr qsizetype kMaxPictures = 16;
    constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;
    QImage image;
    image.loadFromData(bytes);
    if (decoded_.size() >= kMaxPictures || decodedBytes_ + image.sizeInBytes() > kMaxBytes) {
        decoded_.clear();
        decodedBytes_ = 0;
    }
    // Bytes that are no picture are stored too, as a null image, so they are not decoded again
    // while cached.
    decoded_.insert(bytes, image);
    decodedBytes_ += bytes.size() + image.sizeInBytes();
    return image;
}

LaidOutReport ReportDocumento::Layout(const TableLookup &tables)
{
    if (BeforePrint)
        BeforePrint(*this);
    return layoutReport(*template_, *this, tables);
}

LaidOutReport ReportDocumento::PrintToPdf(const TableLookup &tables, const QString &pdfPath,
                                          const QString &title)
{
    LaidOutReport report = Layout(tables);
    WritePdf(report, pdfPath, title);
    return report;
}

} // namespace vx9::report
