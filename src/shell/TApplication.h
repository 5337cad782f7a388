#pragma once

#include <QApplication>

namespace vx9 {

class Dialogs;

// The application object of the window program: it shows the errors that no
// command handled in the standard error box, as the default handler of the
// application does, and keeps the program running.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Who shows unhandled errors; without, they go to the log.
    void setDialogs(Dialogs *dialogs) { dialogs_ = dialogs; }

    bool notify(QObject *receiver, QEvent *event) override;

    // Loads Qt's own Italian texts (buttons "Sì"/"No", file dialog), found
    // in Qt's translations folder; false when they are not installed. The
    // controls speak Italian whatever the system's language: month and day
    // names of the calendars and file dialogs too (useItalianLocale).
    bool installItalianTranslations();
    static void useItalianLocale();

    // The busy pointer over the whole program while it waits for another
    // program or a peer (execWaitLoop).
    static void showBusyWhileWaiting();
    // During such a wait, a box that opens (a modal window, with the lists
    // and menus it opens) takes the user's input; the windows open when the
    // wait began, and others opened since, take none.
    static void letBoxesAnswerDuringWaits();

private:
    Dialogs *dialogs_ = nullptr;
};

} // namespace vx9
