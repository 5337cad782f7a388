#pragma once

// The document check's rules, one file per page: the context through which
// a rule files its findings, and the rules each page file defines. Only the
// check's own files include this.

#include "document/ControlloDocumento.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <type_traits>

namespace vx9 {

class MemTable;

namespace controllo {

QString u(const char16_t *text);
QString virgolette(const QString &text);
extern const QString kData;

class Controllo;

// The findings of one run of the check, and the day a date may not pass.
class Rilievi
{
public:
    explicit Rilievi(const QDate &oggi) : oggi_(oggi) {}

    // The checks of `tabella`'s record (a row of a table with many records,
    // named `elemento` for the user, when riga >= 0) on `pagina`.
    Controllo su(PaginaDocumento pagina, MemTable &tabella, int riga = -1,
                 const QString &elemento = QString());

    const QDate &oggi() const { return oggi_; }
    void aggiungi(const Rilievo &r) { elenco_.push_back(r); }
    QVector<Rilievo> &elenco() { return elenco_; }

private:
    QDate oggi_;
    QVector<Rilievo> elenco_;
};

// The checks of one table's record on one page: every finding it files
// names that page, table and record, fixed when the context is made. A rule
// that looks at another table asks for a context of its own with `su`.
class Controllo
{
public:
    Controllo(Rilievi &rilievi, PaginaDocumento pagina, MemTable &tabella, int riga,
              const QString &elemento)
        : rilievi_(rilievi), pagina_(pagina), tabella_(tabella), riga_(riga), elemento_(elemento)
    {}

    // Another table's record, filing into the same findings.
    Controllo su(PaginaDocumento pagina, MemTable &tabella, int riga = -1,
                 const QString &elemento = QString()) const
    {
        return rilievi_.su(pagina, tabella, riga, elemento);
    }

    QVariant valore(const char *campo) const;
    QString testo(const char *campo) const { return valore(campo).toString().trimmed(); }
    bool spuntato(const char *campo) const { return valore(campo).toBool(); }

    void rileva(Gravita gravita, const char *regola, const char *campo, const QString &etichetta,
                const QString &testo) const;
    void errore(const char *regola, const char *campo, const QString &etichetta,
                const QString &testo) const
    {
        rileva(Gravita::Errore, regola, campo, etichetta, testo);
    }
    void avviso(const char *regola, const char *campo, const QString &etichetta,
                const QString &testo) const
    {
        rileva(Gravita::Avviso, regola, campo, etichetta, testo);
    }

    // A text the form cannot go without: "Manca <cosa>." when empty.
    bool richiesto(const char *regola, const char *campo, const QString &etichetta,
                   const QString &cosa) const;
    // A box whose text says what it refers to.
    void spiegato(const char *regola, const char *casella, const char *campo,
                  const QString &etichetta, const QString &cosa) const;
    // Exactly one box of a group ticked. Findings point at the group's first
    // box.
    void unoSolo(const char *regola, std::initializer_list<const char *> caselle,
                 const QString &etichetta, const QString &nessuno, const QString &troppi) const;
    // A date that must be there and may not be later than today.
    void data(const char *regola, const char *campo, const QString &etichetta,
              const QString &cosa) const;
    void partitaIva(const char *regola, const char *campo, const QString &etichetta,
                    const QString &di) const;
    void provincia(const char *regola, const char *campo, const QString &etichetta) const;

private:
    Rilievi &rilievi_;
    const PaginaDocumento pagina_;
    MemTable &tabella_;
    const int riga_;
    const QString elemento_;
};

// A context is never pointed at another page or table once made.
static_assert(!std::is_copy_assignable_v<Controllo> && !std::is_move_assignable_v<Controllo>);

// Pieces both the declaration of conformity and those of correspondence ask.
// The firm's registration: the chamber of commerce's register of firms or
// the artisan register, each ticked one with its town and number.
void iscrizione(const Controllo &c, const char *regolaNessuna, const char *regolaEstremi);
// Where the premises are: town, province and address.
void luogo(const Controllo &c, const char *regola, const char *regolaProvincia,
           const QString &etichettaProvincia, const QString &etichettaIndirizzo);
// Exactly one use of the building.
void usoEdificio(const Controllo &c, const char *regola);

// The rules of each page, in the files named after them.
void controllaFrontespizio(Rilievi &r, TDati &dati);             // ControlloFrontespizio.cpp
void controllaRelazioni(Rilievi &r, TDati &dati);                // ControlloFrontespizio.cpp
void controllaDichiarazione(Rilievi &r, TDati &dati);            // ControlloDichiarazione.cpp
void controllaRispondenza(Rilievi &r, TDati &dati, bool perito); // ControlloRispondenza.cpp
// The materials' report the declaration attaches (`dichiarazione` is the
// declaration's context, which files the missing attachment).
void controllaMateriali(const Controllo &dichiarazione, TDati &dati); // ControlloMateriali.cpp
void controllaMaterialiScartati(Rilievi &r, TDati &dati);             // ControlloMateriali.cpp
void controllaQuadri(Rilievi &r, TDati &dati);                        // ControlloQuadri.cpp

} // namespace controllo

} // namespace vx9
