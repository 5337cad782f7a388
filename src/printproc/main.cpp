// vx9-print --documento FILE.DCX --cartella PROGRAMMA --esito ESITO.json
//           --pdf RISULTATO.PDF [--temporanei CARTELLA] [--copia DESTINATARIO]...
//           [--semplificata]
//
// Prints a document as the window's "Stampa" does, in a process of its own
// that the window starts: the layout decodes the document's logo and the
// join reads its attached PDFs, and a damaged one that crashes or runs away
// ends this process only. Each step goes to standard output as it begins
// ("passo N DI TESTO"); what the print gave, or the message of the error
// that stopped it, goes to the result file. Exit code 0 printed, 1 not, 2
// wrong arguments.
#include "docfile/HeadlessDocument.h"
#include "print/StampaSeparata.h"
#include "util/Error.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <sys/resource.h>

using namespace vx9;

namespace {

bool scrivi(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void limitaMemoria()
{
#if !defined(VX9_NO_MEMORY_LIMIT)
    // A damaged attached file may claim any size: this process gives up long
    // before the machine does.
    const rlim_t limit = rlim_t(8) * 1024 * 1024 * 1024;
    const struct rlimit memory
    {
        limit, limit
    };
    setrlimit(RLIMIT_AS, &memory);
#endif
}

int stampa(const print::RichiestaStampa &richiesta)
{
    HeadlessDocument doc(richiesta.cartellaProgramma);
    // The window remembers the company data; the print leaves the settings be.
    doc.dati.RicordaDatiImpresa = false;
    if (!doc.read(richiesta.documento)) {
        QString perche = doc.messages.messages.join(u' ');
        scrivi(richiesta.esito,
               print::ScriviErrore(QStringLiteral("Stampa non riuscita: il documento passato "
                                                  "al programma di stampa non si legge (%1).")
                                       .arg(perche)));
        return 1;
    }
    print::OpzioniStampa opzioni;
    opzioni.copiePer = richiesta.copiePer;
    opzioni.semplificata = richiesta.semplificata;
    opzioni.risultato = richiesta.pdf;
    opzioni.avanzamento = [](int passo, int passi, const QString &cosa) {
        const QByteArray riga = print::RigaAvanzamento(passo, passi, cosa);
        std::fwrite(riga.constData(), 1, size_t(riga.size()), stdout);
        std::fflush(stdout);
    };
    try {
        const print::EsitoStampa esito = print::StampaDocumento(doc.dati).Stampa(opzioni);
        return scrivi(richiesta.esito, print::ScriviEsito(esito)) ? 0 : 1;
    } catch (const Error &e) {
        scrivi(richiesta.esito, print::ScriviErrore(e.message()));
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    limitaMemoria();
    // Text is measured with the fonts alone; no display is needed or used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<print::RichiestaStampa> richiesta =
        print::RichiestaStampa::daArgomenti(app.arguments().mid(1));
    if (!richiesta) {
        std::fputs("uso: vx9-print --documento FILE.DCX --cartella PROGRAMMA --esito ESITO.json "
                   "--pdf RISULTATO.PDF [--temporanei CARTELLA] [--copia DESTINATARIO]... "
                   "[--semplificata]\n",
                   stderr);
        return 2;
    }
    // The temporary files of the print go where the window removes them,
    // even when this process does not end well.
    if (!richiesta->temporanei.isEmpty() && QDir().mkpath(richiesta->temporanei))
        qputenv("TMPDIR", QFile::encodeName(richiesta->temporanei));
    return stampa(*richiesta);
}
