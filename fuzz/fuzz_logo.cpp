// A document's logo of any bytes, decoded and drawn as the program does it:
// on paper the report decodes the cover's picture field once per print
// (ReportDocumento::pictureFromData) and paints it into its box on the page,
// at its own size or stretched ("Adatta LOGO"), rendered and written as PDF;
// on screen the cover page decodes the same bytes with Qt's decoders.
// Nothing may crash, and a picture that decodes has a size.
#include "report/Report.h"

#include "FuzzApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <atomic>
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

// Qt's decoders are not instrumented: which one took the bytes, and what
// kind of picture came out, are told to the fuzzer as branches of this
// target, so that an input of every format and kind stays in its corpus.
void noteKind(const QByteArray &bytes, const QImage &image)
{
    static std::atomic<int> seen[16];
    const auto note = [](int i) { seen[i].fetch_add(1, std::memory_order_relaxed); };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // One branch each, written out: a loop would be one branch for all.
    if (format == "png")
        note(0);
    else if (format == "jpeg")
        note(1);
    else if (format == "bmp")
        note(2);
    else if (format == "gif")
        note(3);
    else if (format == "ico")
        note(4);
    else if (format == "ppm")
        note(5);
    else if (format == "pgm")
        note(6);
    else if (format == "pbm")
        note(7);
    else if (format == "xbm")
        note(8);
    else if (format == "xpm")
        note(9);
    else if (format == "cur")
        note(10);
    else
        note(11);
    if (image.isNull())
        return;
    if (image.hasAlphaChannel())
        note(12);
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
        note(13);
    if (image.colorCount() > 0)
        note(14);
    if (image.depth() == 1)
        note(15);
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
    noteKind(bytes, image);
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
