// The ANSI code page of result files and property files: CP932 (Windows Japanese).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace text {

// Decodes CP932 bytes; bytes that do not decode become U+FFFD.
QString fromAnsi(QByteArrayView bytes);

// Encodes to CP932; characters CP932 cannot hold become "?".
QByteArray toAnsi(const QString &s);

// Length of s in CP932 bytes (one per single-byte character, two per double-byte one).
int ansiLength(const QString &s);

} // namespace text
