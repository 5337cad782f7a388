// The RTF reader on any bytes: it must never crash or hang, and what it
// writes must be plain rich text that Qt can lay out.
#include "rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

// Layout needs fonts, which need a QGuiApplication; when replaying under the
// corpus driver's plain application the reader alone is checked.
bool canLayOut()
{
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vx9::rtf;
    static const bool layOut = canLayOut();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    ReadRtf(bytes, doc, RtfDefaults{"DejaVu Sans", 10});
    const QString text = doc.toRawText();
    // Object and frame markers would mean the text changed the document's
    // structure instead of being text.
    for (const QChar c : text)
        if (c == QChar::ObjectReplacementCharacter || c.unicode() == 0xFDD0 ||
            c.unicode() == 0xFDD1)
            std::abort();
    if (doc.blockCount() > qsizetype(size) + 1)
        std::abort();
    // Layout is slow on long texts; the short ones cover its paths.
    if (layOut && size < 4096) {
        doc.setTextWidth(400);
        doc.documentLayout()->documentSize();
    }
    return 0;
}
