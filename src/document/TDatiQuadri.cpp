#include "document/TDati.h"

#include "util/BoundedFile.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace vx9 {

namespace {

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

void TDati::TQuadriAfterInsert(MemTable &table)
{
    // Putting the kind runs the declaration-sentence rule as well.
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
}

void TDati::TQuadriBeforePost(MemTable &table)
{
    const PanelKind &kind = panelKind(table.field(QStringLiteral("TipoQuadro")).asLargeInt());
    Field title = table.field(QStringLiteral("DescrizioneQuadro"));
    const QString path = JoinPath(programDir_, QString::fromLatin1(kind.templateFile));
    QString body;
    try {
        const auto loaded = loadedTemplates_.constFind(path);
        if (loading_ && loaded != loadedTemplates_.constEnd()) {
            body = *loaded;
        } else {
            body = fromCp1252(readTemplate(path));
            if (loading_)
                loadedTemplates_.insert(path, body);
        }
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
    Field norme = table.field(QStringLiteral("Norme"));
    if (body.isEmpty())
        norme.clear();
    else
        norme.setString(body);
}

} // namespace vx9
