#include "shell/Ripristino.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "editor/TFrameDico.h"
#include "platform/Folders.h"
#include "platform/NamedLock.h"
#include "util/BoundedFile.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <atomic>

namespace vx9 {

namespace {

const QString kCopia = QStringLiteral(".DCX");
const QString kNote = QStringLiteral(".txt");
// What the notes of a copy may hold: a file name.
constexpr qint64 kNoteMassime = 8192;

QByteArray nomeLock(const QString &sessione)
{
    return "VX9DicoRipristino-" + sessione.toLatin1();
}

// "<session>-<number>", the session 32 hexadecimal digits: nothing else in
// the folder is a copy of ours.
const QRegularExpression &formaBase()
{
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{32})-([0-9]{1,9})$"));
    return re;
}

// The document a copy stands for, as the first line of its notes names it.
// A later "Salva" writes there, so only an absolute path to a document file
// is taken; anything else restores an untitled document.
QString documentoDelleNote(const QString &riga)
{
    for (const QChar c : riga)
        if (c.category() == QChar::Other_Control)
            return DocumentFile::SenzaNome();
    if (!QDir::isAbsolutePath(riga))
        return DocumentFile::SenzaNome();
    const QString nome = QDir::cleanPath(riga);
    const QFileInfo info(nome);
    if (info.suffix().compare(kCopia.mid(1), Qt::CaseInsensitive) != 0 ||
        info.completeBaseName().isEmpty())
        return DocumentFile::SenzaNome();
    return nome;
}

// An edit begun in a table but not yet posted counts too, although the document's own flag may not
// show it.
bool modificato(TFrameDico *frame)
{
    if (!frame || !frame->Dati)
        return false;
    if (frame->Dati->Modificato)
        return true;
    for (const TDati::Section &s : frame->Dati->documentSections())
        if (s.table->isEditing() && s.table->isModified())
            return true;
    return false;
}

} // namespace

// Shared between the worker and the document, so it outlives whichever lets go first. The flag is
// set by smetti and read when the end of the write is handled.
struct Ripristino::Scrittura
{
    QString base;
    std::atomic<bool> abbandonata{false};
};

struct Ripristino::Documento
{
    QPointer<TFrameDico> frame;
    int numero = 0;
    quint64 generazione = 0;   // changes seen in the document's tables
    quint64 copiata = 0;       // the generation of the last copy
    bool haCopia = false;      // a copy may be in the folder
    bool fallita = false;      // the last copy could not be written
    QElapsedTimer ultimaCopia; // since the last copy or clean state
    std::shared_ptr<Scrittura> inCorso;
    QList<QMetaObject::Connection> connessioni;
};

Ripristino::Ripristino(const QString &cartella, QObject *parent)
    : QObject(parent), cartella_(cartella)
{
    // Id128 gives 32 hexadecimal digits without dashes or braces, the form that formaBase looks
    // for.
    sessione_ = QUuid::createUuid().toString(QUuid::Id128);
    // One thread, so copies are written one after another.
    scrittori_.setMaxThreadCount(1);
    ultimoInput_.start();
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &Ripristino::controlla);
}

Ripristino::~Ripristino()
{
    timer_.stop();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The writer must be done before the files are removed, or it could put a copy back
    // afterwards.
    scrittori_.waitForDone();
    // Documents still followed here were not closed by the window: their
    // copies stay for the next start only if the program did not end in
    // order, so an orderly end takes them away.
    for (const auto &doc : std::as_const(documenti_))
        togliCopia(base(doc->numero));
}

void Ripristino::avvia()
{
    EnsurePrivateFolder(cartella_,
                        QStringLiteral("La cartella \"%1\" non è una cartella dell'utente: "
                                       "impossibile usarla per le copie di ripristino.")
                            .arg(cartella_),
                        [this](int error) {
                            throw Error(QStringLiteral("Impossibile creare la cartella \"%1\": %2.")
                                            .arg(cartella_, SystemErrorText(error)));
                        });
    // The folder comes first, the lock second and the timer last: the timer thus writes no copy
    // before the lock marks this session as running. Otherwise another start could take the copies
    // for leftovers.
    bool esiste = false;
    lock_ = NamedLock::create(nomeLock(sessione_), esiste);
    if (esiste)
        throw Error(QStringLiteral("Impossibile riservare le copie di ripristino di questa "
                                   "sessione."));
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    timer_.start();
}

void Ripristino::setAttese(int inattivitaMs, int intervalloMs)
{
    inattivitaMs_ = inattivitaMs;
    intervalloMs_ = intervalloMs;
}

QString Ripristino::base(int numero) const
{
    return JoinPath(cartella_, sessione_ + u'-' + QString::number(numero));
}

QString Ripristino::fileDi(TFrameDico *frame) const
{
    const auto it = documenti_.constFind(frame);
    return it == documenti_.cend() ? QString() : base((*it)->numero) + kCopia;
}

void Ripristino::segui(TFrameDico *frame)
{
    if (!frame || !frame->Dati || documenti_.contains(frame))
        return;
    auto doc = std::make_shared<Documento>();
    doc->frame = frame;
    doc->numero = prossimo_++;
    doc->ultimaCopia.start();
    Documento *d = doc.get();
    for (const TDati::Section &s : frame->Dati->documentSections()) {
        MemTable *t = s.table;
        for (auto signal :
             {&MemTable::recordChanged, &MemTable::layoutChanged, &MemTable::structureChanged})
            d->connessioni << connect(t, signal, this, [d] { ++d->generazione; });
    }
    documenti_.insert(frame, doc);
}

// Removing the files here is not enough while a write runs, since the worker may still put the
// copy in place. Its queued end sees abbandonata and removes the pair again.
void Ripristino::smetti(TFrameDico *frame)
{
    const auto doc = documenti_.take(frame);
    if (!doc)
        return;
    for (const auto &c : std::as_const(doc->connessioni))
        disconnect(c);
    if (doc->inCorso)
        doc->inCorso->abbandonata = true; // its end removes what it wrote
    togliCopia(base(doc->numero));
}

void Ripristino::togliCopia(const QString &base)
{
    QFile::remove(base + kCopia);
    QFile::remove(base + kNote);
}

bool Ripristino::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Moving the pointer alone does not count as input. The event is passed on untouched, as the
    // filter sees those of the whole application.
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        ultimoInput_.restart();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Ripristino::controlla()
{
    const bool inattivo = ultimoInput_.elapsed() >= inattivitaMs_;
    for (const auto &doc : std::as_const(documenti_)) {
        TFrameDico *frame = doc->frame;
        if (!frame || doc->inCorso)
            continue;
        if (!modificato(frame)) {
            // Saved, or opened afresh: nothing of it is at risk, and the
            // interval starts again from here.
            if (doc->haCopia) {
                togliCopia(base(doc->numero));
                doc->haCopia = false;
            }
            doc->copiata = doc->generazione;
            doc->ultimaCopia.start();
            continue;
        }
        if (doc->generazione == doc->copiata && doc->haCopia &&
            (!doc->fallita || doc->ultimaCopia.elapsed() < intervalloMs_))
            continue; // the copy holds every change, or failed: again at the
                      // next change or after the interval
        // At the user's first pause after a change, however recent the last
        // copy; without a pause, once the interval from the last copy (or
        // from the document's last clean state) is over.
        if (inattivo || doc->ultimaCopia.elapsed() >= intervalloMs_)
            scrivi(frame, *doc, false);
    }
}

void Ripristino::scriviOra(TFrameDico *frame)
{
    const auto doc = documenti_.value(frame);
    if (!doc)
        return;
    // Two writers must not work on the same file, so a write under way is finished first. Idle
    // time and interval are not looked at here.
    attendiScritture();
    scrivi(frame, *doc, true);
}

void Ripristino::attendiScritture()
{
    scrittori_.waitForDone();
    // The ends of the writes are queued events; delivering them now clears inCorso before the
    // caller goes on.
    QCoreApplication::sendPostedEvents(this);
}

void Ripristino::scrivi(TFrameDico *frame, Documento &doc, bool subito)
{
    CollectingDialogs dialogs;
    NullProgress progress;
    DocumentFile file(*frame->Dati, dialogs, progress);
    auto istantanea = std::make_shared<DocumentFile::Istantanea>(file.istantanea());
    const QString b = base(doc.numero);

    // The notes first: a copy is never there without the name it stands for.
    QSaveFile note(b + kNote);
    if (!note.open(QIODevice::WriteOnly) || note.write(frame->NomeFile().toUtf8() + '\n') < 0 ||
        !note.commit())
        return; // tried again at the next change
    doc.copiata = doc.generazione;
    doc.haCopia = true;
    doc.fallita = false;
    doc.ultimaCopia.start();

    const DatapacketWriter::Clock clock = file.clock;
    if (subito) {
        try {
            DocumentFile::scriviIstantanea(*istantanea, b + kCopia, clock);
        } catch (const Error &) {
            doc.fallita = true;
        }
        return;
    }
    auto scrittura = std::make_shared<Scrittura>();
    scrittura->base = b;
    doc.inCorso = scrittura;
    std::weak_ptr<Documento> quale = documenti_.value(frame);
    scrittori_.start([this, istantanea, scrittura, clock, quale] {
        bool ok = true;
        try {
            DocumentFile::scriviIstantanea(*istantanea, scrittura->base + kCopia, clock);
        } catch (const Error &) {
            ok = false;
        }
        QMetaObject::invokeMethod(
            this,
            [this, scrittura, quale, ok] {
                if (scrittura->abbandonata) {
                    togliCopia(scrittura->base);
                    return;
                }
                if (const auto doc = quale.lock()) {
                    doc->inCorso.reset();
                    if (!ok)
                        doc->fallita = true; // tried again
                }
            },
            Qt::QueuedConnection);
    });
}

QList<CopiaRecuperata> Ripristino::recuperabili()
{
    QList<CopiaRecuperata> out;
    const QFileInfoList files = QDir(cartella_).entryInfoList(
        {QStringLiteral("*") + kCopia}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        const QRegularExpressionMatch m = formaBase().match(info.completeBaseName());
        if (!m.hasMatch() || m.captured(1) == sessione_ || info.isSymLink())
            continue;
        const QString altra = m.captured(1);
        bool vive = false;
        bool giaNostra = false;
        for (const auto &l : reclamati_)
            giaNostra = giaNostra || l->path().endsWith(NamedLock::fileName(nomeLock(altra)));
        if (!giaNostra) {
            auto lock = NamedLock::create(nomeLock(altra), vive);
            if (vive)
                continue; // its program runs: its copies are its own
            reclamati_.push_back(std::move(lock));
        }
        CopiaRecuperata copia;
        copia.file = info.absoluteFilePath();
        copia.quando = info.lastModified();
        // A note that is no regular file is not read (the copy is offered
        // all the same, untitled), nor more of it than a name needs.
        if (const std::optional<QByteArray> note =
                ReadBoundedFile(JoinPath(cartella_, info.completeBaseName() + kNote), kNoteMassime,
                                nullptr, nullptr, BoundedFile::Beyond::Cut))
            copia.originale = QString::fromUtf8(note->split('\n').first());
        copia.originale = documentoDelleNote(copia.originale);
        out << copia;
    }
    return out;
}

void Ripristino::elimina(const CopiaRecuperata &copia)
{
    const QFileInfo info(copia.file);
    // Folder and name shape must both match before anything is deleted. The extension is cut off,
    // so copy and notes go together.
    if (info.absolutePath() != QFileInfo(cartella_).absoluteFilePath() ||
        !formaBase().match(info.completeBaseName()).hasMatch())
        return; // only copies of this folder
    togliCopia(JoinPath(cartella_, info.completeBaseName()));
}

} // namespace vx9
