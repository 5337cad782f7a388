#pragma once

#include <QString>

class QFileDevice;
class QIODevice;

// The reasons the system gives for failures, worded in Italian whatever the
// machine's language, for the messages the user reads.
namespace vx9 {

// The reason for a system error code (errno), lower case and without final
// full stop, so that it reads after a colon: "permesso negato".
QString SystemErrorText(int code);

// The same as a sentence of its own, for a message that is nothing else:
// "Permesso negato."
QString SystemErrorSentence(int code);

enum class FileAccess { Read, Write };

// Why an operation on `file` failed, from its error kind and, for a file
// that could not be opened for `access`, from what the path shows now:
// missing, a folder, a loop of links, not allowed. Same form as
// SystemErrorText.
QString FileErrorText(const QFileDevice &file, FileAccess access);

// What the path shows now that keeps a file from being opened for access:
// missing (or its folder, for writing), a folder, a loop of links, not
// allowed. Empty when nothing is seen. Same form as SystemErrorText.
QString PathErrorText(const QString &path, FileAccess access);

// FileErrorText for a file; a device of another kind (memory, socket) has
// only its own words.
QString DeviceErrorText(const QIODevice &device, FileAccess access);

} // namespace vx9
