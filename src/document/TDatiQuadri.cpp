#include "document/TDati.h"

#include "document/LacuneCertificato.h"

#include "util/BoundedFile.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace vx9 {

namespace {

// An entry's position in kPanelKinds is the number stored in TipoQuadro, so reordering the entries
// would give saved certificates another title and template.
struct PanelKind
{
    const char *title;
    const char *templateFile;
};

// By TipoQuadro; any value outside 0 to 5 is the last kind.
const PanelKind kPanelKinds[] = {
    {"CERTIFICATO DI CONFORMITA' QUADRO <=32A", "Quadro_fino_32.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO <=125A", "Quadro_fino_125.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO ANS", "Quadro_ANS.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO POTENZA", "Quadro_potenza.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO DI DISTRIBUZIONE", "Quadro_distribuzione_DBO.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO DI CANTIERE FISSO", "Quadro_cantiere_fisso.rtf"},
    {"CERTIFICATO DI CONFORMITA' QUADRO DI CANTIERE MOBILE", "Quadro_cantiere_mobile.rtf"},
};

const PanelKind &panelKind(qint64 tipo)
{
    // The number comes from the record, so it is checked before it indexes the array: 3 gives the
    // QUADRO POTENZA entry, while 6, 9 and -1 all give entry 6.
    return kPanelKinds[tipo >= 0 && tipo <= 5 ? tipo : 6];
}

// The template's bytes as they are: the report renders the RTF itself.
QByteArray readTemplate(const QString &path)
{
    QString why;
    bool missing = false;
    std::optional<QByteArray> bytes = ReadBoundedFile(path, bound::kText, &why, &missing);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere il modello del certificato \"%1\": %2.")
                        .arg(path, missing ? QStringLiteral("il file non esiste") : why));
    return *std::move(bytes);
}

} // namespace

QString TDati::certificateTemplate(qint64 tipo)
{
    const QString path = JoinPath(programDir_, QString::fromLatin1(panelKind(tipo).templateFile));
    const auto loaded = loadedTemplates_.constFind(path);
    if (loading_ && loaded != loadedTemplates_.constEnd())
        return *loaded;
    const QString body = fromCp1252(readTemplate(path));
    if (loading_)
        loadedTemplates_.insert(path, body);
    return body;
}

void TDati::TQuadriAfterInsert(MemTable &table)
{
    normeScritte_ = false;
    // Putting the kind runs the declaration-sentence rule as well, and puts
    // in the kind's text.
    table.field(QStringLiteral("TipoQuadro")).setInteger(0);
    table.field(QStringLiteral("Data")).setDate(QDate::currentDate());
}

void TDati::TQuadriTipoQuadroChange(Field field)
{
    const qint64 tipo = field.asLargeInt();
    const char *sentence = "Dichiara che il quadro:";
    if (tipo == 0)
        sentence = "Dichiara che il quadro con corrente monofase inferiore o uguale a 32A:";
    else if (tipo == 1)
        sentence = "Dichiara che il quadro con corrente inferiore o uguale a 125A:";
    TQuadri.field(QStringLiteral("Dichiara")).setString(QString::fromUtf8(sentence));

    // The text of a file being loaded, or one given to this certificate with
    // its kind, is the certificate's own and stays.
    if (loading_ || normeScritte_)
        return;
    Field norme = TQuadri.field(QStringLiteral("Norme"));
    QString body;
    try {
        body = certificateTemplate(tipo);
    } catch (const Error &) {
        // The post reads the template again and tells the user why it cannot.
        const QScopedValueRollback<bool> own(scriveNorme_, true);
        norme.clear();
        return;
    }
    // The same kind chosen again keeps the spaces the user filled.
    if (!norme.isNull() && SvuotaLacune(norme.asString()) == SvuotaLacune(body))
        return;
    const QScopedValueRollback<bool> own(scriveNorme_, true);
    if (body.isEmpty())
        norme.clear();
    else
        norme.setString(body);
}

void TDati::TQuadriNormeChange(Field)
{
    if (!scriveNorme_)
        normeScritte_ = true;
}

void TDati::TQuadriBeforePost(MemTable &table)
{
    const PanelKind &kind = panelKind(table.field(QStringLiteral("TipoQuadro")).asLargeInt());
    Field title = table.field(QStringLiteral("DescrizioneQuadro"));
    Field norme = table.field(QStringLiteral("Norme"));
    // A certificate keeps its text: typed, filled in on its card, loaded
    // from a file. Only one without any gets its kind's.
    if (!norme.isNull()) {
        title.setString(QString::fromUtf8(kind.title));
        return;
    }
    QString body;
    try {
        body = certificateTemplate(table.field(QStringLiteral("TipoQuadro")).asLargeInt());
    } catch (const Error &e) {
        // Typing: the post is refused and the record stays in editing with its
        // title already set. Loading: the certificate keeps what the file holds.
        if (!loading_) {
            title.setString(QString::fromUtf8(kind.title));
            throw;
        }
        noteLoadProblem(e.message() +
                        QStringLiteral(" I certificati dei quadri sono stati caricati "
                                       "con il titolo e il testo salvati nel "
                                       "documento."));
        return;
    }
    title.setString(QString::fromUtf8(kind.title));
    const QScopedValueRollback<bool> own(scriveNorme_, true);
    if (!body.isEmpty())
        norme.setString(body);
}

void TDati::TQuadriEditEnded(MemTable &)
{
    normeScritte_ = false;
}

} // namespace vx9
