#pragma once

#include <QString>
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

} // namespace vx9
