#pragma once

#include <QString>
#include <functional>
#include <new>
#include <stdexcept>

namespace vx9 {

// The program's general exception: carries the text the user reads.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

// The text the user reads for an exception: the program's own message, or
// for one of the language's, what it means in the program's words.
inline QString ExceptionText(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Error *>(&e))
        return own->message();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("Memoria insufficiente per completare l'operazione.");
    return QStringLiteral("Errore interno del programma: %1").arg(QString::fromLocal8Bit(e.what()));
}

// Runs `action`; an exception it throws becomes the user's text
// (ExceptionText) for `report`, and the answer is false.
inline bool RunReporting(const std::function<void()> &action,
                         const std::function<void(const QString &)> &report)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        report(ExceptionText(e));
    }
    return false;
}

} // namespace vx9
