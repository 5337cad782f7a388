#pragma once

#include <QString>
#include <functional>

// The folders the operating system gives the program: temporary files, the
// user's application data, the program's own folder, private folders.
namespace vx9 {

// Special-folder number of the user's roaming application data.
constexpr int CsidlAppData = 26;

// Full path of a file in the temporary folder that did not exist when the
// function returned. An empty reservation file "~XXXX.TMP" (XXXX: up to four
// hexadecimal digits) is left beside it; whoever deletes the returned file
// deletes that one too. Throws vx9::Error with the system's error text.
QString GetTempFileWithExt(const QString &ext);

// The folder of a special-folder number; empty text for numbers this
// platform does not know. CsidlAppData is $XDG_CONFIG_HOME or ~/.config.
QString GetSpecialFolder(int csidl);

// Makes `folder` this user's private folder: created 0700 when missing,
// accepted only as the user's own real folder (never through a symbolic
// link someone else planted), its mode set back to 0700. A system error
// goes to `systemError` (which throws); someone else's folder throws
// Error(notOwned). Returns the folder.
QString EnsurePrivateFolder(const QString &folder, const QString &notOwned,
                            const std::function<void(int)> &systemError);

// The per-user temporary folder "vx9-<uid>" (mode 0700) under the system
// temporary folder, created when missing, without trailing separator. Throws
// vx9::Error when it cannot be created, or when it exists but is not a folder
// of this user (a symbolic link, or another user's folder).
QString GetTempDir();

// The program folder: the folder of the running program file, with symbolic
// links resolved.
QString programDir();

// The per-user folder "VX9" under the application-data folder. Only the path:
// callers create it when they need it.
QString userDataDir();

} // namespace vx9
