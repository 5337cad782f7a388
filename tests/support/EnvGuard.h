#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace vx9::test {

// Sets an environment variable for one test and puts the old value back.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QString &value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvGuard()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;

private:
    const char *name_;
    std::optional<QByteArray> old_;
};

} // namespace vx9::test
