// The hive's text form: the registry-export syntax ("Windows Registry Editor Version
// 5.00"), UTF-8, one [HKEY_CURRENT_USER\...] section per key.
#pragma once

#include "platform/registry/HiveKey.h"

#include <QByteArray>
#include <QByteArrayView>

namespace registry {

// Reads a hive file's text into a root key. Lines it cannot read (other roots, deletion
// entries, malformed values) are skipped; the rest is kept.
HiveKey parseHive(QByteArrayView utf8);

// The text of a hive file: the header line, a blank line, then every key below the root
// in order (the root's own section only when it holds values), each section followed
// by a blank line.
QByteArray formatHive(const HiveKey &root);

} // namespace registry
