#pragma once

#include "util/BoundedFile.h"

#include <QString>

namespace vx9 {

// A settings file in the ini layout ("[section]" lines, "key=value" lines),
// read and written one value per call with the rules of the Windows
// profile-string functions:
// - every call reads the file afresh; nothing is kept between calls;
// - section and key names compare without regard to case; the first section
//   of a name and the first key of a name in it count;
// - values are plain text (no quotes, escapes or lists), blanks around names
//   and values are trimmed;
// - a missing file, section or key reads as the default;
// - a write changes or adds that one line, creating file and section as
//   needed, and keeps every other line as it was (comments, order, line
//   ends); new lines end in CR LF;
// - the file is Windows-1252 text: characters it cannot hold are written '?'.
// Writes go to a temporary file that replaces the old one only when complete.
// The file is outside input: it is opened without blocking and refused when
// it is not a regular file or is larger than `maxSize`; a refused file reads
// as missing (every value its default), refuses writes, and refusal() tells
// the user why.
class IniFile
{
public:
    explicit IniFile(QString path, qint64 maxSize = bound::kSettings);

    QString path() const { return path_; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    // Throws vx9::Error "Unable to write to <path>" when the file cannot be
    // written, or the refusal() message when it was refused. Line breaks in value become blanks and
    // a NUL ends it, so one value can never turn into several lines. Writing the value the key
    // already holds leaves the file untouched.
    void writeString(const QString &section, const QString &key, const QString &value);

    // Booleans are stored "S" (true) and "N"; only exactly "S" reads as true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    void writeBool(const QString &section, const QString &key, bool value);

    // "Impossibile leggere il file PATH: REASON." when the last read or
    // write refused the file; empty when it was read (or was missing).
    QString refusal() const;
    // The reason alone, worded to follow a colon ("è una cartella").
    QString refusalReason() const { return refusal_; }

private:
    QString path_;
    qint64 maxSize_;
    mutable QString refusal_; // the reason
};

} // namespace vx9
