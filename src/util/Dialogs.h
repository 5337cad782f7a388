#pragma once

#include <QString>
#include <QStringList>

namespace vx9 {

// Everything the core asks of the user goes through this interface: the
// desktop program answers with real dialogs, tests and the command-line tool
// with scripted or collecting implementations.
class Dialogs
{
public:
    enum class Button { Yes, No };

    virtual ~Dialogs() = default;

    // Information box with one button.
    virtual void information(const QString &text) = 0;
    // The standard error box of the application's default handler.
    virtual void error(const QString &text) = 0;
    // Confirmation box with Yes and No; returns the button pressed.
    virtual Button confirm(const QString &text, Button defaultButton) = 0;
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
