/*
 * Fills a TDati with the same synthetic rows on every run, so that timings can be compared. The
 * attachment contents come from a generator that runs once per process and keeps its result, while
 * the rows are appended and posted one at a time. Both fill functions only append, so the record
 * counts match the constants below only when the document starts out empty.
 */
#pragma once

// The large document the benchmarks save and open: 20 attachments of 10 MiB
// in Link, 2,000 materials rows and 500 technical-report lines.

#include "document/TDati.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vx9::bench {

constexpr int kAttachments = 20;
// 10 shifted left by 20 bits is 10,485,760 bytes; the twenty attachments together make
// 209,715,200.
constexpr qsizetype kAttachmentBytes = qsizetype(10) << 20;
constexpr int kMaterialRows = 2000;
constexpr int kReportLines = 500;
constexpr int kCertificates = 2000;
constexpr double kTotalAttachmentBytes = double(kAttachments) * double(kAttachmentBytes);

// Bytes that do not compress, quickly.
inline QByteArray noise(qsizetype n, quint64 seed)
{
    QByteArray out(n, Qt::Uninitialized);
    // The generator below only shifts and XORs its state, so a state of zero would stay zero for
    // good. Adding 1 makes seed 0 start from 1.
    quint64 x = seed * 0x9E3779B97F4A7C15ull + 1;
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Each step yields one byte, bits 24 to 31 of the state, so the loop overwrites the whole
        // uninitialized buffer.
        p[i] = static_cast<unsigned char>(x >> 24);
    }
    return out;
}

// The first call generates all the blobs and later calls return the same vector. A benchmark that
// must not time the generation has to call this before its clock starts.
inline const std::vector<QByteArray> &attachments()
{
    static const std::vector<QByteArray> blobs = [] {
        std::vector<QByteArray> v;
        for (int i = 0; i < kAttachments; ++i)
            v.push_back(noise(kAttachmentBytes, quint64(i + 1)));
        return v;
    }();
    return blobs;
}

inline void fill(TDati &d)
{
    for (int i = 0; i < kMaterialRows; ++i) {
        d.TArticoliNota.append();
        d.TArticoliNota.field(QStringLiteral("Descrizione"))
            .setString(QStringLiteral("Cavo FG16OR16 3G2,5 & accessori <%1>").arg(i));
        d.TArticoliNota.field(QStringLiteral("Genere")).setString(QStringLiteral("CAVI"));
        d.TArticoliNota.field(QStringLiteral("Marca")).setString(QStringLiteral("Marca"));
        d.TArticoliNota.field(QStringLiteral("Modello")).setString(QString::number(i));
        d.TArticoliNota.field(QStringLiteral("Norme"))
            .setString(QStringLiteral("CEI 20-13; CEI UNEL 35016"));
        d.TArticoliNota.post();
    }
    for (int i = 0; i < kReportLines; ++i) {
        d.TRelazione.append();
        d.TRelazione.field(QStringLiteral("Gruppo")).setString(QString(QChar(u'A' + i % 8)));
        d.TRelazione.field(QStringLiteral("Tipo")).setInteger(i % 10 == 0 ? 1 : 0);
        d.TRelazione.field(QStringLiteral("Testo"))
            .setString(QStringLiteral("Paragrafo %1 della relazione tecnica: verifiche e "
                                      "prove eseguite secondo CEI 64-8.\r\n")
                           .arg(i)
                           .repeated(4));
        d.TRelazione.post();
    }
    for (int i = 0; i < kAttachments; ++i) {
        d.Link.append();
        d.Link.field(QStringLiteral("Link")).setString(QStringLiteral("allegato%1.pdf").arg(i));
        d.Link.field(QStringLiteral("Contenuto")).setBytes(attachments()[i]);
        d.Link.post();
    }
}

// A document of switchboard certificates only, of every kind in turn.
inline void fillCertificates(TDati &d, int count = kCertificates)
{
    for (int i = 0; i < count; ++i) {
        d.TQuadri.append();
        // The kind runs from 0 to 6 and starts over, so row 7 is of kind 0 again.
        d.TQuadri.field(QStringLiteral("TipoQuadro")).setInteger(i % 7);
        d.TQuadri.field(QStringLiteral("NumeroIdentificazione"))
            .setString(QStringLiteral("Q%1").arg(i + 1));
        d.TQuadri.field(QStringLiteral("TensioneNominale")).setString(QStringLiteral("400 V"));
        d.TQuadri.field(QStringLiteral("CorrenteNominale")).setString(QStringLiteral("63 A"));
        d.TQuadri.post();
    }
}

} // namespace vx9::bench
