#pragma once

#include <QString>

namespace vx9 {

// The per-user folder where the program's lock files and message endpoints
// live: "$XDG_RUNTIME_DIR/vx9" when that variable holds an absolute path,
// else "vx9-<uid>/run" under the system temporary folder. Created with mode
// 0700 when missing; returned without trailing separator. Throws vx9::Error
// when it cannot be created, or when it exists but is a symbolic link,
// not a folder, or another user's.
QString runtimeDir();

// The folder of the message endpoints: the runtime folder, unless its path
// leaves no room for the name of an endpoint in a socket address (107
// bytes); then the folder the runtime folder is without $XDG_RUNTIME_DIR,
// "vx9-<uid>/run" under the system temporary folder. Throws vx9::Error when
// neither folder can be used, naming the folder that is too long.
QString busDir();

} // namespace vx9
