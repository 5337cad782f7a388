// Opens arbitrary bytes as a document file, the way the "Apri" command does,
// into one long-lived document (as a frame opens file after file).

#include "docfile/HeadlessDocument.h"

#include "FuzzApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vx9;

namespace {

struct Target
{
    QTemporaryDir programDir; // settings written by the rules, panel templates
    std::unique_ptr<HeadlessDocument> doc;

    Target()
    {
        if (!programDir.isValid())
            std::abort();
        // The panel rules read a template for every certificate they store.
        for (const char *name : {"Quadro_fino_32.rtf", "Quadro_fino_125.rtf", "Quadro_ANS.rtf",
                                 "Quadro_potenza.rtf", "Quadro_distribuzione_DBO.rtf",
                                 "Quadro_cantiere_fisso.rtf", "Quadro_cantiere_mobile.rtf"}) {
            QFile f(programDir.filePath(QString::fromLatin1(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write("{\\rtf1 Quadro}");
        }
        doc = std::make_unique<HeadlessDocument>(programDir.path());
    }
};

Target &target()
{
    ensureApplication("fuzz_dcx");
    static Target t;
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HeadlessDocument &t = *target().doc;
    t.messages.messages.clear();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool read = t.document.ApriDati(bytes, QStringLiteral("fuzz.DCX"));

    // What a load promises whatever the input: the name tells whether the
    // file was read, the document is not modified, and no table is left
    // half-way through a record.
    if (t.document.Modificato())
        std::abort();
    if (t.document.NomeFile() != (read ? QStringLiteral("fuzz.DCX") : DocumentFile::SenzaNome()))
        std::abort();
    for (const TDati::Section &s : t.dati.documentSections())
        if (s.table->state() == MemTable::State::Edit)
            std::abort();
    return 0;
}
