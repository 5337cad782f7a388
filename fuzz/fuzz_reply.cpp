// A companion reply on any bytes: the first byte is the kind, the rest the
// message's data. Applied to a document with the shipped reference data, it
// must either be taken or leave the document exactly as it was.
#include "document/CompanionReply.h"
#include "document/TDati.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include "FuzzApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace vx9;

// Every stored record, the state and the edit in progress of each document
// table, read without moving a cursor (that would post the edit).
QList<QVariantList> documentState(TDati &dati)
{
    QList<QVariantList> out;
    for (const TDati::Section &s : dati.documentSections()) {
        MemTable &t = *s.table;
        out << QVariantList{int(t.state()), t.recNo()};
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            QVariantList row;
            for (int i = 0; i < t.fieldCount(); ++i)
                row << t.recordAt(pos).value(i);
            out << row;
        }
        if (t.isEditing()) {
            QVariantList pending;
            for (int i = 0; i < t.fieldCount(); ++i)
                if (t.fields()[i].isStored())
                    pending << t.field(i).value();
            out << pending;
        }
    }
    return out;
}

// One document for the whole run, over a private copy of the program
// folder's reference workbooks (the declaration's rules write settings there).
// The workbooks are read by the reader program beside this one, which only
// an application object can find; without the kinds of material no materials
// row would ever be completed, so the target refuses to run without them.
TDati &document()
{
    ensureApplication("fuzz_reply");
    static QTemporaryDir programDir;
    static std::unique_ptr<TDati> dati = [] {
        const QDir shipped(QStringLiteral(VX9_PROGRAM_DIR));
        for (const QString &name : shipped.entryList({QStringLiteral("*.xls")}, QDir::Files))
            QFile::copy(shipped.filePath(name), programDir.filePath(name));
        static CollectingDialogs messages;
        auto made = std::make_unique<TDati>(&messages, programDir.path());
        if (made->Generi.isEmpty() || made->Norme.isEmpty())
            std::abort();
        return made;
    }();
    return *dati;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TDati &dati = document();
    const QByteArray message(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QList<QVariantList> before = documentState(dati);
    try {
        if (!applyCompanionReply(dati, data[0], message) && documentState(dati) != before)
            std::abort();
    } catch (const Error &) {
        if (documentState(dati) != before)
            std::abort();
    }
    return 0;
}
