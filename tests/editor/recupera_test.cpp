#include "FrameFixture.h"
#include "document/ControlloDocumento.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "platform/BusFrame.h"
#include "platform/CompanionLink.h"
#include "platform/MessageBus.h"
#include "platform/WindowEndpoint.h"
#include "support/CompanionData.h"
#include "support/EnvGuard.h"
#include "util/IniFile.h"

#include <QAction>
#include <QDir>
#include <QLocalServer>
#include <QTabWidget>

using namespace vx9;
using vx9::test::companionCsv;
using vx9::test::EnvGuard;

namespace {

const QString kQuestion = QStringLiteral(
    "La seguente procedura cancellerà tutte le modifiche apportate a questa pagina.\r"
    "Vuoi veramente risincronizzare?");

// The companion program inside the test: it answers each request of a kind
// it has data for from inside the handler of the request, as the real one
// does, and records what it was asked.
class FakeVX9
{
public:
    // The lambda captures this, so the object must stay where it was built. The handle is written
    // last, when the endpoint already exists and its handler is connected.
    explicit FakeVX9(const QString &userDir)
    {
        QObject::connect(&window, &WindowEndpoint::messageReceived, [this](const BusMessage &m) {
            requests << m;
            // The request is recorded above even when there is no data for it. The contains() test
            // also matters because operator[] would insert an empty reply for an unknown number.
            // The answer goes to wParam, where the frame puts its own handle.
            if (replies.contains(m.dwData))
                repliedInside = SendBusMessage(m.wParam, BusMessage{WM_COPYDATA, window.handle(),
                                                                    m.dwData, replies[m.dwData]});
        });
        // The temporary configuration folder starts out without this subfolder, so it is made
        // before the ini file is written into it.
        QDir().mkpath(userDir);
        IniFile(companionInstanceFile(userDir))
            .writeString(QStringLiteral("VX9"), QStringLiteral("Handle"),
                         QString::number(window.handle()));
    }

    WindowEndpoint window;
    QHash<quint32, QByteArray> replies;
    QList<BusMessage> requests;
    bool repliedInside = false;
};

class Recupera : public FrameFixture
{
protected:
    // Has to agree with the config guard below: the frame looks for the companion's ini file under
    // XDG_CONFIG_HOME.
    QString userDir() const { return root.filePath(QStringLiteral("config/VX9")); }

    // "Recupera da VX9" as the tool bar runs it, answered Yes.
    void recupera()
    {
        dialogs.answerConfirm(Dialogs::Button::Yes);
        frame->RecuperaDaVX9->trigger();
    }

    // Ticks the cover's box before turning to the declaration. The assertion stops the test if the
    // page did not become current, because the page shown decides which request is sent.
    void showDeclaration()
    {
        typeIntoCover("DichiarazioneDiConformita", true);
        frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::DichiarazioneDiConformita));
        ASSERT_EQ(frame->AdvOfficePager1->currentIndex(),
                  int(PaginaDocumento::DichiarazioneDiConformita));
    }

    QString s(MemTable &t, const char *field)
    {
        return t.field(QString::fromLatin1(field)).asString();
    }

    QTemporaryDir root;
    // A member so that the folder is made during construction, after root and before the guard
    // that points at it. Members are initialised in the order written, and all of this is done
    // before SetUp runs.
    bool made = QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    EnvGuard config{"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))};
};

TEST_F(Recupera, WithoutTheCompanionOnlyTheQuestionIsAsked)
{
    // No ini file exists, so the handle is 0. The question still comes first, and the Yes then
    // ends without a message.
    recupera();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].text, kQuestion);
    EXPECT_EQ(dialogs.questions[0].defaultButton, Dialogs::Button::No);
    EXPECT_EQ(frame->GetVX9Handle(), 0u);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

TEST_F(Recupera, TheHandleIsReadAfreshEachTime)
{
    QDir().mkpath(userDir());
    IniFile ini(companionInstanceFile(userDir()));
    // Section and key are written in small letters here and as "VX9" and "Handle" below, and both
    // are found: the lookup ignores case.
    ini.writeString(QStringLiteral("vx9"), QStringLiteral("handle"), QStringLiteral("12345"));
    EXPECT_EQ(frame->GetVX9Handle(), 12345u);
    // What is no usable number reads as 0, which means no companion. 99999999999 is above
    // 4294967295, the largest 32-bit handle, and must not wrap round to some other one. The 12345
    // read before must not linger either.
    for (const char *bad : {"0", "abc", "99999999999", ""}) {
        ini.writeString(QStringLiteral("VX9"), QStringLiteral("Handle"), QString::fromLatin1(bad));
        EXPECT_EQ(frame->GetVX9Handle(), 0u) << bad;
    }
}

TEST_F(Recupera, AnsweringNoSendsNothing)
{
    FakeVX9 vx9(userDir());
    dialogs.answerConfirm(Dialogs::Button::No);
    frame->FileRecuperaExecute();
    EXPECT_TRUE(vx9.requests.isEmpty());
}

TEST_F(Recupera, TheCoverTakesTheColumnsOfItsFieldsAndStaysInEditing)
{
    FakeVX9 vx9(userDir());
    // The text of a reply ends at its first zero byte, so the words after it must cause neither
    // data nor an error. The Nessuno column is passed over in the same quiet way.
    vx9.replies[1] = companionCsv({"Committente", "Citta", "Nessuno"}, {{"Rossi", "Milano", "x"}}) +
                     '\0' + "dopo lo zero";
    recupera();
    ASSERT_EQ(vx9.requests.size(), 1);
    // The cover's request is number 1, carries the frame's handle as the address for the reply,
    // and has a single zero byte as its body.
    EXPECT_EQ(vx9.requests[0],
              (BusMessage{WM_COPYDATA, frame->busHandle(), 1, QByteArray(1, '\0')}));
    // True when the frame took the reply while its own send had not yet returned.
    EXPECT_TRUE(vx9.repliedInside);
    MemTable &cover = frame->Dati->TFrontespizio;
    EXPECT_EQ(s(cover, "Committente"), "Rossi");
    EXPECT_EQ(s(cover, "Citta"), "Milano");
    EXPECT_TRUE(cover.isEditing());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(Recupera, TheDetailedMaterialsTabAsksForTheList)
{
    FakeVX9 vx9(userDir());
    // CAVO is the one known kind, so of the two rows in the reply just the first can enter the
    // list.
    vx9::test::setGeneri(frame->Dati->Generi, {{"CAVO", "Cavo", "IMQ", "X", "CEI", ""}});
    vx9.replies[2] = companionCsv({"Genere", "Marca"}, {{"CAVO", "Prysmian"}, {"NUOVO", "Acme"}});
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::TipologieDeiMateriali));
    recupera();
    ASSERT_EQ(vx9.requests.size(), 1);
    EXPECT_EQ(vx9.requests[0].dwData, 2u);
    MemTable &list = frame->Dati->TArticoliNota;
    ASSERT_EQ(list.recordCount(), 1);
    list.first();
    // Description and mark are looked up in Generi by the kind's code; the reply itself carried
    // neither.
    EXPECT_EQ(s(list, "Descrizione"), "Cavo");
    EXPECT_EQ(s(list, "Marchio1"), "IMQ");
    // The unknown code is also kept in the materials record, followed by a space.
    EXPECT_EQ(s(frame->Dati->TMateriale, "SenzaNormativa"), "NUOVO ");
    // The row left out is told once, after the list is in, and the check
    // names it while the document is open.
    ASSERT_EQ(dialogs.informations.size(), 1);
    // Rows are counted from 1 without the header line: CAVO is row 1, NUOVO row 2.
    EXPECT_TRUE(dialogs.informations[0].contains(QStringLiteral(
        "una riga non è stata ripresa:\n- riga 2 (NUOVO, Acme): genere \"NUOVO\" sconosciuto")))
        << dialogs.informations[0].toStdString();
    QStringList regole;
    for (const Rilievo &r : ControllaDocumento(*frame->Dati))
        regole << r.regola;
    EXPECT_TRUE(regole.contains(QStringLiteral("allegati.materiali-scartati")));

    // The simplified statement has nothing to take.
    auto *materiali = frame->PageTipologieDeiMateriali;
    // The materials page has tabs of its own, and the request depends on them too. The count below
    // stays at the 1 of the first run.
    materiali->AdvOfficePager2->setCurrentWidget(materiali->Semplificata);
    recupera();
    EXPECT_EQ(vx9.requests.size(), 1);
}

TEST_F(Recupera, TheDeclarationIsReplacedByTheCustomersData)
{
    FakeVX9 vx9(userDir());
    showDeclaration();
    // The record is left in editing with unposted text, so the reply arrives on top of an open
    // edit and has to replace it.
    frame->DSDico.edit();
    frame->Dati->TDico.field(QStringLiteral("DescrNorme")).setString(QStringLiteral("scritta"));
    // Headers are matched without regard to case, as COMMITTENTE shows. Two columns are
    // translated: DescrLavori goes to Impianto1, and the word in TipoImpianto ticks the box of
    // that name.
    vx9.replies[3] =
        companionCsv({"COMMITTENTE", "Comune", "Indirizzo", "TipoImpianto", "DescrLavori"},
                     {{"Bianchi", "Roma", "Via Po 3", "Industriale", "Quadro"}});
    recupera();
    ASSERT_EQ(vx9.requests.size(), 1);
    EXPECT_EQ(vx9.requests[0].dwData, 3u);
    MemTable &dico = frame->Dati->TDico;
    ASSERT_EQ(dico.recordCount(), 1);
    EXPECT_EQ(s(dico, "Committente"), "Bianchi");
    EXPECT_EQ(s(dico, "Impianto1"), "Quadro");
    EXPECT_TRUE(dico.field(QStringLiteral("Industriale")).asBoolean());
    // The reply has no such column, yet the typed text is gone: the declaration is replaced, not
    // merged.
    EXPECT_EQ(s(dico, "DescrNorme"), "");
    EXPECT_TRUE(frame->Modificato());
}

TEST_F(Recupera, OtherPagesSendNothing)
{
    FakeVX9 vx9(userDir());
    for (int page : {int(PaginaDocumento::Certificato), int(PaginaDocumento::Link)}) {
        frame->AdvOfficePager1->setCurrentIndex(page);
        ASSERT_EQ(frame->AdvOfficePager1->currentIndex(), page);
        recupera();
    }
    EXPECT_TRUE(vx9.requests.isEmpty());
}

TEST_F(Recupera, RepliesAreActedOnWithoutRequestAndOnAnyPage)
{
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Link));
    // Handed straight to the frame with no request pending and with the Link page in front: the
    // number in the message picks the table, not the page.
    frame->RiceviDati(BusMessage{WM_COPYDATA, 0, 1, companionCsv({"Oggetto"}, {{"Scuola"}})});
    EXPECT_EQ(s(frame->Dati->TFrontespizio, "Oggetto"), "Scuola");
    // First an unknown number, then a known number under another message type. Both are dropped
    // silently, so "Scuola" stays.
    frame->RiceviDati(BusMessage{WM_COPYDATA, 0, 7, companionCsv({"Oggetto"}, {{"Altro"}})});
    frame->RiceviDati(BusMessage{WM_VX9_FOREGROUND, 0, 1, companionCsv({"Oggetto"}, {{"Altro"}})});
    EXPECT_EQ(s(frame->Dati->TFrontespizio, "Oggetto"), "Scuola");
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(Recupera, ARefusedReplyGoesToTheErrorBox)
{
    FakeVX9 vx9(userDir());
    showDeclaration();
    MemTable &dico = frame->Dati->TDico;
    dico.edit();
    dico.field(QStringLiteral("Committente")).setString(QStringLiteral("scritto"));
    // Posted, so the comparison below is with a stored record: a refused reply must not clear the
    // declaration before it has been understood.
    dico.post();
    vx9.replies[3] = "testo qualunque";
    recupera();
    EXPECT_EQ(dialogs.errors.size(), 1);
    ASSERT_EQ(dico.recordCount(), 1);
    EXPECT_EQ(s(dico, "Committente"), "scritto");
}

// A handle the companion left behind when it ended: nobody listens there,
// and nothing is said.
TEST_F(Recupera, AHandleLeftBehindIsNoError)
{
    QDir().mkpath(userDir());
    // Nothing listens at 4243, so the connection itself fails. That stays silent, unlike the next
    // test, where the connection succeeds but no acknowledgement follows.
    IniFile(companionInstanceFile(userDir()))
        .writeString(QStringLiteral("VX9"), QStringLiteral("Handle"), QStringLiteral("4243"));
    showDeclaration();
    recupera();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// A program that takes the request and never acknowledges it: the frame
// gives up after its wait and says that nothing came.
TEST_F(Recupera, ACompanionThatNeverAnswersReleasesTheFrame)
{
    QLocalServer silent;
    const quint32 handle = 4242;
    ASSERT_TRUE(silent.listen(busEndpointPath(handle)));
    QDir().mkpath(userDir());
    IniFile(companionInstanceFile(userDir()))
        .writeString(QStringLiteral("VX9"), QStringLiteral("Handle"), QString::number(handle));
    int connections = 0;
    // Takes the connections and never reads or answers. nextPendingConnection() returns null when
    // none is left, which ends the loop.
    QObject::connect(&silent, &QLocalServer::newConnection, [&] {
        while (silent.nextPendingConnection())
            ++connections;
    });
    // A short wait, so that the test does not sit through the frame's usual one. It must be set
    // before the request goes out.
    frame->recuperaTimeoutMs = 200;
    recupera();
    EXPECT_GE(connections, 1);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral(
                                  "VX9 non ha accettato la richiesta: nessun dato recuperato.")});
}

} // namespace
