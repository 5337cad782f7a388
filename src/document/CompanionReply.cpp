#include "document/CompanionReply.h"

#include "document/TDati.h"
#include "util/Error.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <iterator>
#include <vector>

namespace vx9 {

namespace {

using Row = QVector<QVariant>;

// The reply read into a table of its own, as the exchange text defines it.
struct Reply
{
    MemTable table{QStringLiteral("RispostaVX9")};

    // Text without field definitions is no exchange text, whatever its
    // first line: taken as a header, it would make a table of nothing.
    Reply(TDati &dati, const QByteArray &csv)
    {
        dati.ConvertCSVToDataSet(csv, table, true);
        if (table.fieldCount() == 0)
            throw Error(QStringLiteral("I dati ricevuti da VX9 non sono un testo di scambio "
                                       "leggibile: mancano le definizioni dei campi."));
    }

    // The stored column of that name, -1 when the reply has none.
    int column(const QString &name) const
    {
        const int i = table.fieldIndex(name);
        return i >= 0 && table.fields()[i].isStored() ? i : -1;
    }

    // The value of a column in the first row; null when the reply has no rows.
    QVariant first(int column)
    {
        if (table.isEmpty())
            return {};
        table.first();
        return table.field(column).value();
    }
};

QString text(const FieldDef &def, const QVariant &value)
{
    return fieldValueText(def, value);
}

// A table's stored records and the edit in progress, put back when a reply
// fails half-way.
class Snapshot
{
public:
    explicit Snapshot(MemTable &table) : table_(table)
    {
        const int n = table.fieldCount();
        for (int pos = 0; pos < table.recordCount(); ++pos) {
            const RecordRef r = table.recordAt(pos);
            Row row(n);
            for (int i = 0; i < n; ++i)
                row[i] = r.value(i);
            rows_.push_back(std::move(row));
        }
        state_ = table.state();
        pos_ = table.recNo();
        if (table.isEditing()) {
            pending_.resize(n);
            for (int i = 0; i < n; ++i)
                pending_[i] = table.field(i).value();
        }
    }

    // Never raises: it runs while another error is on its way to the user.
    void restore() noexcept
    {
        try {
            table_.cancel();
            table_.emptyTable();
            table_.appendRecords(rows_);
            if (state_ == MemTable::State::Edit && pos_ >= 0) {
                table_.setRecNo(pos_);
                table_.edit();
            } else if (state_ == MemTable::State::Insert) {
                table_.append();
            } else {
                if (pos_ >= 0)
                    table_.setRecNo(pos_);
                return;
            }
            for (int i = 0; i < pending_.size(); ++i)
                if (table_.fields()[i].isStored())
                    table_.field(i).setValue(pending_[i]);
        } catch (...) {
        }
    }

private:
    MemTable &table_;
    std::vector<Row> rows_;
    MemTable::State state_;
    int pos_;
    Row pending_;
};

// Runs change on table; should it fail, the table is put back as it was and
// the error goes on.
template <typename Change>
void allOrNothing(std::initializer_list<MemTable *> tables, Change change)
{
    std::vector<Snapshot> snapshots;
    snapshots.reserve(tables.size());
    for (MemTable *t : tables)
        snapshots.emplace_back(*t);
    try {
        change();
    } catch (...) {
        for (Snapshot &s : snapshots)
            s.restore();
        throw;
    }
}

// ------------------------------------------------------------ materials

// The Generi rows of each kind, in the table's order, with the five values
// a materials row takes from them (columns B to F).
class GeneriLookup
{
public:
    explicit GeneriLookup(MemTable &generi) : generi_(generi) {}

    const QVector<Row> &rowsOf(const QString &kind)
    {
        if (!built_)
            build();
        static const QVector<Row> none;
        const auto found = byKind_.constFind(kind);
        return found == byKind_.constEnd() ? none : *found;
    }

private:
    void build()
    {
        if (!generi_.isActive())
            throw Error(QStringLiteral("I dati di riferimento dei generi di materiale non sono "
                                       "disponibili: l'elenco dei materiali non è stato "
                                       "modificato."));
        int columns[6];
        for (int c = 0; c < 6; ++c) {
            const QString name(QChar(u'A' + c));
            columns[c] = generi_.fieldIndex(name);
            if (columns[c] < 0)
                throw Error(QStringLiteral("La tabella dei generi di materiale non ha la colonna "
                                           "\"%1\": l'elenco dei materiali non è stato "
                                           "modificato.")
                                .arg(name));
        }
        for (int pos = 0; pos < generi_.recordCount(); ++pos) {
            const RecordRef r = generi_.recordAt(pos);
            Row values(5);
            for (int c = 1; c < 6; ++c)
                values[c - 1] = r.value(columns[c]);
            byKind_[text(generi_.fields()[columns[0]], r.value(columns[0]))].append(values);
        }
        built_ = true;
    }

    MemTable &generi_;
    bool built_ = false;
    QHash<QString, QVector<Row>> byKind_;
};

// Positions of the TArticoliNota fields the completion reads and writes.
struct ArticoliFields
{
    explicit ArticoliFields(MemTable &t)
        : descrizione(t.field(QStringLiteral("Descrizione")).index()),
          genere(t.field(QStringLiteral("Genere")).index()),
          marca(t.field(QStringLiteral("Marca")).index()),
          marchio1(t.field(QStringLiteral("Marchio1")).index()),
          marchio2(t.field(QStringLiteral("Marchio2")).index()),
          norme(t.field(QStringLiteral("Norme")).index()),
          altri(t.field(QStringLiteral("Altri")).index())
    {}
    int descrizione, genere, marca, marchio1, marchio2, norme, altri;
};

// One materials row from one Generi row (values of B to F): an "X" for a
// mark keeps the mark the row came with.
void fill(Row &row, const Row &generi, const ArticoliFields &f, const QVector<FieldDef> &defs)
{
    const auto put = [&](int field, const QVariant &value) {
        row[field] = convertFieldValue(defs[field], value);
    };
    const auto isX = [](const QVariant &v) { return v.isValid() && v.toString() == u"X"; };
    put(f.descrizione, generi[0]);
    if (!isX(generi[1]))
        put(f.marchio1, generi[1]);
    if (!isX(generi[2]))
        put(f.marchio2, generi[2]);
    put(f.norme, generi[3]);
    put(f.altri, generi[4]);
}

// Rows equal in every field (null and empty text alike) are kept once, the
// first of them where it stood.
void removeDuplicates(std::vector<Row> &rows, const QVector<FieldDef> &defs)
{
    QSet<QStringList> seen;
    std::vector<Row> out;
    for (Row &row : rows) {
        QStringList key;
        for (int i = 0; i < row.size(); ++i)
            key << text(defs[i], row[i]);
        if (!seen.contains(key)) {
            seen.insert(key);
            out.push_back(std::move(row));
        }
    }
    rows = std::move(out);
}

// A received row left out, as the user finds it in the companion's list:
// its place there, what it is and why it is missing.
QString rigaScartata(int numero, const Row &row, const ArticoliFields &f,
                     const QVector<FieldDef> &defs, const QString &perche)
{
    QStringList cosa;
    for (int field : {f.descrizione, f.genere, f.marca})
        if (const QString t = text(defs[field], row[field]).trimmed(); !t.isEmpty())
            cosa << t;
    QString out = QStringLiteral("riga %1").arg(numero);
    if (!cosa.isEmpty())
        out += QStringLiteral(" (") + cosa.join(QStringLiteral(", ")) + u')';
    return out + QStringLiteral(": ") + perche;
}

// Replaces the table's records with rows, each appended and posted so that
// the table's rules run as for rows typed in.
void replaceRows(MemTable &table, const std::vector<Row> &rows)
{
    const ControlsDisabled quiet(table);
    table.emptyTable();
    for (const Row &row : rows) {
        table.append();
        for (int i = 0; i < row.size(); ++i)
            if (row[i].isValid())
                table.field(i).setValue(row[i]);
        table.post();
    }
    table.first();
}

} // namespace

QByteArray companionReplyText(const QByteArray &data)
{
    const qsizetype end = data.indexOf('\0');
    return end < 0 ? data : data.left(end);
}

bool applyCompanionReply(TDati &dati, quint32 kind, const QByteArray &data)
{
    switch (kind) {
    case kVX9Frontespizio:
        riceviFrontespizio(dati, companionReplyText(data));
        return true;
    case kVX9Materiali:
        riceviMateriali(dati, companionReplyText(data));
        return true;
    case kVX9Dichiarazione:
        riceviDichiarazione(dati, companionReplyText(data));
        return true;
    default:
        return false;
    }
}

void riceviFrontespizio(TDati &dati, const QByteArray &csv)
{
    Reply reply(dati, csv);
    MemTable &cover = dati.TFrontespizio;
    // Every value must suit its field before the first one is written, so a
    // reply is taken whole or not at all.
    QVector<QPair<int, QVariant>> values;
    for (int i = 0; i < reply.table.fieldCount(); ++i) {
        if (reply.column(reply.table.fields()[i].name) != i)
            continue;
        const int j = cover.fieldIndex(reply.table.fields()[i].name);
        if (j < 0 || cover.fields()[j].kind != FieldKind::Data)
            continue;
        values.append({j, convertFieldValue(cover.fields()[j], reply.first(i))});
    }
    allOrNothing({&cover}, [&] {
        if (!cover.isEditing())
            cover.edit();
        for (const auto &[j, value] : values)
            cover.field(j).setValue(value);
    });
}

void riceviMateriali(TDati &dati, const QByteArray &csv)
{
    Reply reply(dati, csv);
    MemTable &list = dati.TArticoliNota;
    const QVector<FieldDef> defs = list.fields();
    const ArticoliFields f(list);

    QVector<QPair<int, int>> pairs; // reply column -> list field
    for (int i = 0; i < reply.table.fieldCount(); ++i) {
        const int j = list.fieldIndex(reply.table.fields()[i].name);
        if (j >= 0 && defs[j].kind == FieldKind::Data && reply.column(defs[j].name) == i)
            pairs.append({i, j});
    }

    GeneriLookup generi(dati.Generi);
    QString senzaNormativa;
    QStringList scartate;
    std::vector<Row> rows, copies;
    int numero = 0;
    for (reply.table.first(); !reply.table.eof(); reply.table.next()) {
        ++numero;
        Row row(defs.size());
        for (const auto &[i, j] : pairs)
            row[j] = convertFieldValue(defs[j], reply.table.field(i).value());
        const QString kind = text(defs[f.genere], row[f.genere]);
        if (text(defs[f.marca], row[f.marca]).isEmpty()) {
            scartate << rigaScartata(numero, row, f, defs, QStringLiteral("senza marca"));
            continue;
        }
        const QVector<Row> &matches = generi.rowsOf(kind);
        if (matches.isEmpty()) {
            senzaNormativa += kind + u' ';
            scartate << rigaScartata(numero, row, f, defs,
                                     kind.trimmed().isEmpty()
                                         ? QStringLiteral("senza genere")
                                         : QStringLiteral("genere \"%1\" sconosciuto").arg(kind));
            continue;
        }
        // Copies are made from the row as it came, before it is completed.
        for (qsizetype k = 1; k < matches.size(); ++k) {
            Row copy = row;
            fill(copy, matches[k], f, defs);
            copies.push_back(std::move(copy));
        }
        fill(row, matches[0], f, defs);
        rows.push_back(std::move(row));
    }
    std::move(copies.begin(), copies.end(), std::back_inserter(rows));
    removeDuplicates(rows, defs);

    MemTable &materiale = dati.TMateriale;
    allOrNothing({&list, &materiale}, [&] {
        replaceRows(list, rows);
        if (!materiale.isEditing())
            materiale.edit();
        materiale.field(QStringLiteral("SenzaNormativa")).setString(senzaNormativa);
        materiale.post();
    });
    dati.RigheMaterialiScartate = scartate;
}

namespace {
constexpr int kRigheMostrate = 20;
}

QString righeScartateTesto(const QStringList &scartate)
{
    QString out = scartate.size() == 1
                      ? QStringLiteral("Dell'elenco dei materiali ricevuto da VX9 una riga non è "
                                       "stata ripresa:")
                      : QStringLiteral("Dell'elenco dei materiali ricevuto da VX9 %1 righe non "
                                       "sono state riprese:")
                            .arg(scartate.size());
    for (const QString &riga : scartate.mid(0, kRigheMostrate))
        out += QStringLiteral("\n- ") + riga;
    if (scartate.size() > kRigheMostrate)
        out += QStringLiteral("\n... e altre %1.").arg(scartate.size() - kRigheMostrate);
    return out + QStringLiteral("\nLe righe senza marca o di un genere che i dati di riferimento "
                                "non conoscono non entrano nella relazione: completarle in VX9 o "
                                "aggiungerle a mano.");
}

QString righeScartateElenco(const QStringList &scartate)
{
    QString out = scartate.mid(0, kRigheMostrate).join(QStringLiteral("; "));
    if (scartate.size() > kRigheMostrate)
        out += QStringLiteral("; e altre %1").arg(scartate.size() - kRigheMostrate);
    return out;
}

void riceviDichiarazione(TDati &dati, const QByteArray &csv)
{
    Reply reply(dati, csv);
    MemTable &dico = dati.TDico;

    const char *const names[] = {"Committente", "Comune", "Indirizzo", "TipoImpianto",
                                 "DescrLavori"};
    QVariant received[5];
    for (int c = 0; c < 5; ++c) {
        const QString name = QString::fromLatin1(names[c]);
        const int column = reply.column(name);
        if (column < 0)
            throw Error(QStringLiteral("I dati ricevuti da VX9 non hanno la colonna \"%1\": la "
                                       "dichiarazione non è stata modificata.")
                            .arg(name));
        received[c] = reply.first(column);
    }
    // Where each value goes; the use of the plant chooses a flag instead.
    const char *const targets[] = {"Committente", "Comune", "Indirizzo", nullptr, "Impianto1"};
    QVector<QPair<int, QVariant>> values;
    for (int c = 0; c < 5; ++c) {
        if (!targets[c])
            continue;
        const int j = dico.field(QString::fromLatin1(targets[c])).index();
        values.append({j, convertFieldValue(dico.fields()[j], received[c])});
    }
    const QString tipo =
        text(reply.table.fields()[reply.column(QStringLiteral("TipoImpianto"))], received[3]);
    QString flag = QStringLiteral("AltriUsi");
    for (const char *use : {"Civile", "Industriale", "Commercio"})
        if (tipo == QLatin1String(use))
            flag = QString::fromLatin1(use);

    allOrNothing({&dico}, [&] {
        dico.emptyTable();
        dico.append();
        for (const auto &[j, value] : values)
            dico.field(j).setValue(value);
        dico.field(flag).setBoolean(true);
        dico.post();
    });
}

} // namespace vx9
