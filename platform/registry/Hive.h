// The per-user hive file that stands in for HKEY_CURRENT_USER: where it lives, reading
// it, and changing it safely while other instances of the program may do the same.
#pragma once

#include "platform/registry/HiveKey.h"

#include <QString>

#include <functional>
#include <optional>

namespace registry {

// $VELORN_REGISTRY when set, else $XDG_CONFIG_HOME/velorn/user.reg, else
// ~/.config/velorn/user.reg.
QString hivePath();

// The hive as its file holds it now (an empty root when there is no file yet); nullopt
// when the file exists but cannot be read.
std::optional<HiveKey> readHive();

// Read-modify-write under the hive's lock file: re-reads the file, lets change edit the
// tree and, when change answers true (something changed), writes the whole file through
// a temporary file and a rename. False when the lock, the read or the write failed; the
// file is then as it was. Runs no pending events.
bool updateHive(const std::function<bool(HiveKey &root)> &change);

} // namespace registry
