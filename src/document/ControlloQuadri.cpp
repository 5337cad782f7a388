// The switchboard certificates' rules: each certificate's data and the
// spaces its text leaves open.

#include "document/ControlloRegole.h"
#include "document/LacuneCertificato.h"
#include "document/TDati.h"

namespace vx9::controllo {

void controllaQuadri(Rilievi &r, TDati &dati)
{
    MemTable &quadri = dati.TQuadri;
    // No cover box is consulted: the certificates present are checked, and with none the loop adds
    // nothing.
    for (int i = 0; i < quadri.recordCount(); ++i) {
        // The collector gets the record as i, counted from 0, while the user reads i + 1: record 0
        // is "certificato 1".
        const Controllo c = r.su(PaginaDocumento::Certificato, quadri, i,
                                 QStringLiteral("certificato %1").arg(i + 1));
        c.richiesto("quadro.dati", "NumeroIdentificazione",
                    QStringLiteral("Numero Identificazione"),
                    QStringLiteral("il numero di identificazione del quadro"));
        c.richiesto("quadro.dati", "TensioneNominale", QStringLiteral("Tensione Nominale"),
                    QStringLiteral("la tensione nominale del quadro"));
        c.richiesto("quadro.dati", "CorrenteNominale", QStringLiteral("Corrente Nominale"),
                    QStringLiteral("la corrente nominale del quadro"));
        c.data("quadro.dati", "Data", kData, QStringLiteral("la data del certificato"));
        const QString norme = c.valore("Norme").toString();
        QStringList vuote;
        // A space that already has a value is passed over; the open ones are quoted by caption,
        // followed by kLacunaAperta, in the order LacuneCertificato gives them.
        for (const Lacuna &l : LacuneCertificato(norme))
            if (l.valore.isEmpty())
                vuote << virgolette(l.etichetta + QStringLiteral(" ") + kLacunaAperta);
        if (!vuote.isEmpty()) {
            const QString quanti =
                vuote.size() == 1 ? QStringLiteral("uno spazio da completare, che sarà stampato")
                                  : QStringLiteral("%1 spazi da completare, che saranno stampati")
                                        .arg(vuote.size());
            // One warning per certificate, however many spaces are open. quanti carries the number
            // and the verb together, so that singular and plural agree.
            c.avviso("quadro.testo", "Norme", QStringLiteral("Testo del certificato"),
                     QStringLiteral("Il testo del certificato ha %1 con i puntini: %2.")
                         .arg(quanti, vuote.join(QStringLiteral(", "))));
        }
    }
}

} // namespace vx9::controllo
