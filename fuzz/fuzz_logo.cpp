// A document's logo of any bytes, decoded and drawn as the program does it:
// on paper the report decodes the cover's picture field once per print
// (ReportDocumento::pictureFromData) and paints it into its box on the page,
// at its own size or stretched ("Adatta LOGO"), rendered and written as PDF;
// on screen the cover page decodes the same bytes with Qt's decoders.
// Nothing may crash, and a picture that decodes has a size.
#include "report/Report.h"

#include "FuzzApplication.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vx9::report;

namespace {

struct Target
{
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("logo.pdf"));
};

Target &target()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureApplication<QGuiApplication>("fuzz_logo");
    static Target t;
    if (!t.dir.isValid())
        std::abort();
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Target &t = target();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // On screen.
    const QImage shown = QImage::fromData(bytes);

    // On paper: decoded once per print, the second use from memory.
    ReportDocumento report;
    const QImage image = report.pictureFromData(bytes);
    if (report.pictureFromData(bytes).cacheKey() != image.cacheKey())
        std::abort();
    if (image.isNull() != shown.isNull() || (!image.isNull() && image.size() != shown.size()))
        std::abort();
    if (image.isNull())
        return 0;
    if (image.width() <= 0 || image.height() <= 0)
        std::abort();

    // The cover's logo box (372 x 90 pixels at 96 dpi), left at the top and
    // centred, at its own size and stretched.
    LaidOutReport pages;
    LaidOutPage page;
    for (bool stretch : {false, true})
        for (int align : {int(Qt::AlignLeft | Qt::AlignTop), int(Qt::AlignCenter)}) {
            DrawItem d;
            d.kind = DrawItem::Picture;
            d.rect = QRectF(10, 10 + 30 * page.items.size(), 98.4, 23.8);
            d.image = image;
            d.stretch = stretch;
            d.align = align;
            page.items.push_back(d);
        }
    RenderPage(page, 24);
    pages.pages.push_back(page);
    WritePdf(pages, t.pdf, QStringLiteral("Logo"));
    return 0;
}
