// The hive's text form: the registry-export syntax ("Windows Registry Editor Version
// 5.00"), UTF-8 or UTF-16LE, one [HKEY_CURRENT_USER\...] section per key.
#pragma once

#include "platform/registry/HiveKey.h"

#include <QByteArray>
#include <QByteArrayView>

namespace registry {

// Reads a hive file (UTF-8, or UTF-16LE after its byte-order mark, unit for unit: a unit
// that is half of no pair included) into a root key, marked with the file's encoding.
// Lines it does not take in (comments, other roots, deletion entries, keys deeper than
// kMaxKeyDepth, values it cannot read, invalid UTF-8, NUL bytes) are kept byte for byte
// with the key of the section they stand in or follow, to be written back.
HiveKey parseHive(QByteArrayView bytes);

// The text of a hive file, in the root's encoding (UTF-16LE after its byte-order mark,
// every unit as it was read): the header line, a blank line, then every key below the
// root in order, each section followed by a blank line and the lines kept with it. A key
// without values or kept lines gets no section of its own when sub-keys follow it. A
// REG_SZ that "..." cannot hold (a line break, a unit that is half of no pair) is written
// as hex(1).
QByteArray formatHive(const HiveKey &root);

// The header line every hive file begins with, and the blank line after it.
QByteArray hiveHeader();

// What to append to a hive file kept aside, whose bytes are held, for the sections that
// removals dropped from root (HiveKey::droppedSections): those whose text it does not hold
// yet, written as formatHive writes them but in the file's own encoding (UTF-16LE after its
// byte-order mark, with no second mark; a file not there yet takes the root's) and line
// breaks (CRLF when its first line ends so), after hiveHeader() when the file holds no
// text, after a line break when its last line has none. Empty when it holds every one.
// The file so stays a hive file.
QByteArray keptAddition(const HiveKey &root, const QByteArray &held);

} // namespace registry
