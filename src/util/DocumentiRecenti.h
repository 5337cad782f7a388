#pragma once

#include <QString>
#include <QStringList>

namespace vx9 {

// The documents last opened or saved by the user, most recent first, kept in
// a text file of the per-user folder (one path per line, UTF-8, at most
// 64 KiB, read without blocking and only when it is a regular file), so that
// every window and every start of the program shares them. A file that
// cannot be read reads as an empty list; one that cannot be written keeps
// the list it had: the list is a convenience, never a reason to stop.
class DocumentiRecenti
{
public:
    static constexpr int kMassimo = 8;

    // `file`: the list's file, "RecentiDico.txt" in the per-user folder;
    // none (empty) keeps no list.
    explicit DocumentiRecenti(const QString &file);

    // `problema`: why the list's file was not read, for the user ("Impossibile
    // leggere il file ...: non è un file regolare."); empty when it was, or
    // is not there yet.
    QStringList elenco(QString *problema = nullptr) const;
    // The document goes first; the same document further down goes away,
    // and the list keeps its first kMassimo.
    void aggiungi(const QString &path);
    void togli(const QString &path);

private:
    void scrivi(const QStringList &elenco) const;

    QString file_;
};

} // namespace vx9
