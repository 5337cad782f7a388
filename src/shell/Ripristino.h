#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <vector>

namespace vx9 {

class NamedLock;
class TFrameDico;

// A recovery copy left by a copy of the program that is no longer running.
struct CopiaRecuperata
{
    QString file;      // the copy, a document file in the recovery folder
    QString originale; // the document's own file name, or "Senza Nome"
    QDateTime quando;  // when the copy was written
};

// Recovery copies of the open documents, in the per-user folder
// "Ripristino": while a document has changes that are not saved, a copy of
// it is written once the user has left keyboard and mouse alone for a few
// seconds after a change, and once per interval while the user works on
// without a pause, with the document's own writer and an atomic replace. The copy goes once the
// document is clean again (saved) or closed. Copies are written on a thread of their own from a
// snapshot, so the window only waits for the snapshot.
//
// Each running program is a session: its copies carry its name and a lock
// of that name is held while it runs. Copies whose session lock is free
// belong to a program that ended without closing its documents: they are
// offered at the next start, claimed (their lock taken) so that no other
// running copy takes them too.
class Ripristino : public QObject
{
    Q_OBJECT
public:
    explicit Ripristino(const QString &cartella, QObject *parent = nullptr);
    ~Ripristino() override;

    // Makes the folder private and takes the session's lock. Throws
    // vx9::Error when either cannot be done.
    void avvia();
    QString cartella() const { return cartella_; }
    QString sessione() const { return sessione_; }

    // How long the user must be idle before a copy of the last changes, and
    // the longest time without a copy while the user works on without a
    // pause (from the last copy or the last save).
    void setAttese(int inattivitaMs, int intervalloMs);

    // Documents to keep copies of; one no longer followed loses its copy.
    void segui(TFrameDico *frame);
    void smetti(TFrameDico *frame);
    // The copy of a followed document (whether or not written yet).
    QString fileDi(TFrameDico *frame) const;
    // Writes a document's copy now, on this thread (after restoring one).
    void scriviOra(TFrameDico *frame);
    // Waits for the copies being written.
    void attendiScritture();

    // The copies left by programs no longer running, oldest first, claimed
    // for this one.
    QList<CopiaRecuperata> recuperabili();
    // Removes a copy (with its notes).
    void elimina(const CopiaRecuperata &copia);

    // Checks every followed document once: writes what is due, removes what
    // is clean. Runs on a timer; public for tests.
    void controlla();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Documento;
    struct Scrittura;
    void scrivi(TFrameDico *frame, Documento &doc, bool subito);
    void togliCopia(const QString &base);
    QString base(int numero) const;

    QString cartella_;
    QString sessione_;
    std::unique_ptr<NamedLock> lock_;
    std::vector<std::unique_ptr<NamedLock>> reclamati_;
    int inattivitaMs_ = 5000;
    int intervalloMs_ = 120000;
    QElapsedTimer ultimoInput_;
    QTimer timer_;
    QThreadPool scrittori_;
    QHash<TFrameDico *, std::shared_ptr<Documento>> documenti_;
    int prossimo_ = 1;
};

} // namespace vx9
