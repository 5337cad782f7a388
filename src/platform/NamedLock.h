#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vx9 {

// A lock known to every process of this user by its name, the stand-in for a
// named system mutex: an exclusive flock on a file of the runtime folder. The
// kernel releases it when the process ends, however it ends; it is never
// released explicitly while the object lives.
class NamedLock
{
public:
    // Creates or opens the lock and tries to own it. alreadyExists is true
    // when another holder owns it; the object is then returned all the same,
    // without owning it. Throws vx9::Error naming the lock file and the
    // system's reason when it cannot be created or locked.
    static std::unique_ptr<NamedLock> create(const QByteArray &name, bool &alreadyExists);

    // The file name (without folder) the lock of `name` uses. Any byte other
    // than A-Z, a-z, 0-9 and "-" is written as "_" and two hexadecimal digits,
    // so the name can never lead outside the runtime folder and two names
    // never share a file; very long names are replaced by their digest.
    static QString fileName(const QByteArray &name);

    ~NamedLock();
    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

    bool owned() const { return owned_; }
    QString path() const { return path_; }

private:
    NamedLock(int fd, QString path, bool owned);

    int fd_;
    QString path_;
    bool owned_;
};

} // namespace vx9
