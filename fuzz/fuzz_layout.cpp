// The print layout reader on any text: installers edit Report/VX9Dico.rtm,
// so a broken layout must end in the reader's message, never in a crash or
// a reader that does not end.
#include "report/TemplateReader.h"
#include "util/Error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        vx9::report::readTemplate(text, QStringLiteral("VX9Dico.rtm"));
    } catch (const vx9::Error &e) {
        // Every refusal names the file and the line.
        if (!e.message().contains(QStringLiteral("VX9Dico.rtm")))
            std::abort();
    }
    return 0;
}
