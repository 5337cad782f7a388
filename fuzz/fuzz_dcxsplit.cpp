// A document file read with its long payloads set aside while the text is
// read must give every section exactly as the text parsed whole does. Here
// every CDATA text of a few bytes or more is set aside, so that short inputs
// reach what only attachments reach in real files.

#include "docfile/XML2DataSet.h"
#include "document/TDati.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace vx9;

namespace {

struct Sections
{
    QTemporaryDir programDir;
    CollectingDialogs messages;
    std::unique_ptr<TDati> dati;
    Sections()
    {
        if (!programDir.isValid())
            std::abort();
        dati = std::make_unique<TDati>(&messages, programDir.path());
    }
};

Sections &sections()
{
    static int argc = 1;
    static char name[] = "fuzz_dcxsplit";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> app(
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
    static Sections s;
    return s;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid() || a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// The section read into a table of the document's fields, without its
// rules: the rows, or the reason it was refused.
struct Read
{
    QString error;
    QList<QVariantList> rows;
};

Read readSection(const ParsedDocument &doc, const TDati::Section &s)
{
    Read r;
    MemTable t(QStringLiteral("T"));
    t.setFields(s.table->fields());
    t.open();
    try {
        ConvertXMLToDataSet(doc, QString::fromLatin1(s.element), t);
    } catch (const Error &e) {
        r.error = e.message();
        return r;
    }
    for (int i = 0; i < t.recordCount(); ++i) {
        QVariantList row;
        const RecordRef rec = t.recordAt(i);
        for (int f = 0; f < t.fieldCount(); ++f)
            row << rec.value(f);
        r.rows << row;
    }
    return r;
}

bool same(const Read &a, const Read &b)
{
    if (a.error != b.error || a.rows.size() != b.rows.size())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i)
        for (qsizetype f = 0; f < a.rows[i].size(); ++f)
            if (!sameValue(a.rows[i][f], b.rows[i][f]))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Sections &s = sections();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ParsedDocument whole, split;
    const bool wholeRead = parseDocumentBytes(bytes, whole, 0);
    const bool splitRead = parseDocumentBytes(bytes, split, 3);
    if (wholeRead != splitRead)
        std::abort();
    if (!wholeRead)
        return 0;
    for (const TDati::Section &section : s.dati->documentSections())
        if (!same(readSection(whole, section), readSection(split, section)))
            std::abort();
    return 0;
}
