// An attached PDF of any bytes joined to a printed copy, as the print joins
// each attached file after each copy: twice, the second time sharing the
// first one's pages. The join either takes the file whole, every time, or
// leaves it out with a message naming it; or it fails with its own Italian
// message and leaves no result behind. It never crashes or runs away.
#include "print/PdfJoin.h"
#include "util/Error.h"

#include "FuzzApplication.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vx9;
using namespace vx9::print;

namespace {

// A PDF of one blank page with its cross-reference table, as the report
// engine writes a printed copy (fonts and text do not matter to the join).
QByteArray printedCopy()
{
    const QByteArrayList objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> "
        "/Contents 4 0 R >>",
        "<< /Length 17 >>\nstream\n0 0 m 100 100 l S\nendstream"};
    QByteArray out = "%PDF-1.4\n";
    QByteArrayList offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << QByteArray::number(out.size()).rightJustified(10, '0');
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray xref = QByteArray::number(out.size());
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const QByteArray &offset : offsets)
        out += offset + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + xref + "\n%%EOF\n";
    return out;
}

struct Target
{
    QTemporaryDir dir;
    QString copy = dir.filePath(QStringLiteral("copia.pdf"));
    QString attachment = dir.filePath(QStringLiteral("allegato.pdf"));
    QString result = dir.filePath(QStringLiteral("VX9DICO.PDF"));

    Target()
    {
        QFile f(copy);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(printedCopy()) < 0)
            std::abort();
    }
};

Target &target()
{
    ensureApplication("fuzz_pdfjoin");
    static Target t;
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Target &t = target();
    {
        QFile f(t.attachment);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    QFile::remove(t.result);
    const PdfPart copy{t.copy, {{QStringLiteral("Copia dichiarazione"), 0, 0}}, false, {}};
    const PdfPart attached{t.attachment, {}, true, QStringLiteral("ALLEGATO.PDF")};
    try {
        const PdfJoinResult r = JoinPdf({copy, attached, copy, attached}, t.result,
                                        {QStringLiteral("VX9Dico"), QStringLiteral("Prova")});
        if (!QFileInfo(t.result).isFile())
            std::abort();
        // Left out: both times, each named; taken: the same pages both times.
        if (r.skipped.size() == 2) {
            for (const QString &m : r.skipped)
                if (!m.contains(QStringLiteral("\"ALLEGATO.PDF\"")))
                    std::abort();
            if (r.pages != 2)
                std::abort();
        } else if (!r.skipped.isEmpty() || r.pages < 4 || r.pages % 2 != 0) {
            std::abort();
        }
    } catch (const Error &e) {
        if (QFileInfo::exists(t.result) || !e.message().startsWith(QStringLiteral("Impossibile")))
            std::abort();
    }
    return 0;
}
