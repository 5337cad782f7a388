#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vx9 {

// What a file dialog is asked to show. The filter is written in pairs
// "description|patterns|description|patterns", e.g.
// "Documento DCX|*.DCX|Tutti i Files|*.*"; patterns match file names without
// regard to case.
struct FileDialogRequest
{
    QString title;
    // Appended (after a dot) to a typed name that has no extension.
    QString defaultExt;
    QString filter;
    // The name the dialog starts with.
    QString fileName;
};

// Everything the core asks of the user goes through this interface: the
// desktop program answers with real dialogs, tests and the command-line tool
// with scripted or collecting implementations.
class Dialogs
{
public:
    // Cancel only answers confirmOrCancel.
    enum class Button { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // Information box with one button.
    virtual void information(const QString &text) = 0;
    // The standard error box of the application's default handler.
    virtual void error(const QString &text) = 0;
    // Confirmation box with Yes and No; returns the button pressed.
    virtual Button confirm(const QString &text, Button defaultButton) = 0;
    // Confirmation box with Yes, No and Cancel, for a question whose No
    // throws work away: Esc and the box's close button answer Cancel, which
    // leaves everything as it was. Where only Yes and No can be answered,
    // the question is asked as a confirmation.
    virtual Button confirmOrCancel(const QString &text, Button defaultButton)
    {
        return confirm(text, defaultButton);
    }

    // Choosing an existing file to open (no read-only option is offered).
    // Returns the full path, or nothing when the user cancelled; where nobody
    // can answer, that is the answer.
    virtual std::optional<QString> openFile(const FileDialogRequest &) { return std::nullopt; }
    // Choosing the name to save under; the default extension is appended to
    // a name typed without one. Nothing when the user cancelled.
    virtual std::optional<QString> saveFile(const FileDialogRequest &) { return std::nullopt; }
};

// Collects messages instead of showing them; answers confirmations with their
// default button. Used by the command-line tool and where nobody can answer.
class CollectingDialogs : public Dialogs
{
public:
    QStringList messages;

    void information(const QString &text) override { messages << text; }
    void error(const QString &text) override { messages << text; }
    Button confirm(const QString &text, Button defaultButton) override
    {
        messages << text;
        return defaultButton;
    }
};

} // namespace vx9
