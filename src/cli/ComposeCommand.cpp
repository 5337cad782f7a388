// vx9dico-tool compose SOURCE.json OUT.DCX: builds a document from a readable
// description, entering every row through the record rules as a user would,
// and saves it as the program does. Used to regenerate the sample documents.

#include "cli/Commands.h"

#include "cli/OpenDocument.h"

#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vx9 {

namespace {

QByteArray readFile(const QString &path)
{
    // A description and the files it names (logos, attachments).
    QString reason;
    std::optional<QByteArray> bytes = ReadBoundedFile(path, bound::kAttachment, &reason);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere %1: %2").arg(path, reason));
    return *std::move(bytes);
}

// Values: null, true/false, numbers, text; dates as "yyyy-mm-dd"; bytes as
// "@file:" and a path relative to the description.
void setFromJson(Field field, const QJsonValue &value, const QDir &base)
{
    if (value.isNull()) {
        field.clear();
    } else if (value.isBool()) {
        field.setBoolean(value.toBool());
    } else if (value.isDouble()) {
        // Whole numbers go in as such; anything else, out-of-range ones
        // included, as the double it is, which the field accepts or refuses.
        const double d = value.toDouble();
        // The range test comes first because converting a double outside the qint64 range is
        // undefined; 9e18 lies just inside the limit of about 9.22e18. So 5.0 is stored as the
        // integer 5, while 2.5 and 1e19 stay doubles.
        const bool whole = d > -9e18 && d < 9e18 && d == double(qint64(d));
        field.setValue(whole ? QVariant(qint64(d)) : QVariant(d));
    } else if (value.isString()) {
        const QString text = value.toString();
        const ValueClass vc = valueClass(field.type());
        // The prefix is six characters long, hence mid(6). It counts only for byte fields; in a
        // text field "@file:x" is stored as written.
        if (vc == ValueClass::Bytes && text.startsWith(QLatin1String("@file:")))
            field.setBytes(readFile(base.filePath(text.mid(6))));
        else if (vc == ValueClass::Date)
            field.setAsText(text, FormatSettings::isoDates());
        else
            field.setValue(text);
    } else {
        throw Error(QStringLiteral("Valore non ammesso per il campo %1").arg(field.name()));
    }
}

void fillTable(MemTable &table, const QJsonArray &rows, const QDir &base)
{
    for (const QJsonValue &row : rows) {
        // The cover and the materials page already hold their pending record.
        if (!table.isEditing())
            table.append();
        const QJsonObject values = row.toObject();
        // QJsonObject iterates its keys in sorted order, not in the order written in the source,
        // so the fields of a row are set in that order.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!table.hasField(it.key()))
                throw Error(
                    QStringLiteral("La tabella %1 non ha il campo %2").arg(table.name(), it.key()));
            setFromJson(table.field(it.key()), it.value(), base);
        }
        table.post();
    }
}

int runCompose(const cli::Arguments &arguments)
{
    const QStringList &args = arguments.words;
    try {
        const QString source = QFileInfo(args[0]).absoluteFilePath();
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(readFile(source), &parseError);
        if (!json.isObject())
            throw Error(parseError.error == QJsonParseError::NoError
                            ? QStringLiteral("%1 non contiene un oggetto JSON").arg(source)
                            : QStringLiteral("%1 non è un JSON valido (errore al carattere %2)")
                                  .arg(source)
                                  .arg(parseError.offset));
        const QJsonObject tables = json.object();

        cli::OpenDocument open;
        TDati &dati = open.dati;

        const QDir base = QFileInfo(source).dir();
        QStringList known;
        for (const TDati::Section &s : dati.documentSections()) {
            known << s.table->name();
            fillTable(*s.table, tables.value(s.table->name()).toArray(), base);
        }
        for (const QString &name : tables.keys())
            if (!known.contains(name))
                throw Error(QStringLiteral("Tabella sconosciuta: %1").arg(name));

        open.document.Salva(QFileInfo(args[1]).absoluteFilePath(), true);
        for (const QString &m : open.referenceMessages.messages + open.messages.messages)
            cli::tell(m);
        return 0;
    } catch (const Error &e) {
        cli::tell(e.message());
        return 1;
    }
}

} // namespace

namespace cli {

const Command &composeCommand()
{
    static const Command command =
        filesCommand("compose", "SORGENTE.json OUT.DCX",
                     {"compone un documento da una descrizione JSON e lo salva"}, 2,
                     "compose vuole la descrizione JSON e il file da scrivere", runCompose);
    return command;
}

} // namespace cli

} // namespace vx9
