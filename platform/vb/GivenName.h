// Names the program is given as bytes (the command line, the environment, a dropped file)
// taken as the text its paths are.
#pragma once

#include <QByteArray>
#include <QString>

namespace vb {

// A name given as bytes. When the bytes are no UTF-8, text shows them as replacement
// characters and usable is false: a path of that text would name another file, or none.
struct GivenName
{
    QString text;
    bool usable = true;
};

GivenName DecodeName(const QByteArray &bytes);

// The name made absolute, by bytes, from the working folder's bytes (as it is when already
// absolute), so that it names the file the system opens by the name: "." and ".." are
// never removed as text (after a linked folder ".." is the link target's parent); the part
// up to the last of them is resolved by the system, and kept as it is when it cannot be.
// Runs of "/" are folded to one. Empty when bytes is, or when the working folder is gone.
QByteArray AbsolutePath(const QByteArray &bytes);

// AbsolutePath taken as DecodeName takes it: not usable when the working folder's name is
// no UTF-8 either, or when the working folder is gone.
GivenName AbsoluteName(const QByteArray &bytes);

// The command line as one path: the arguments after the program's name joined with single
// blanks, one pair of enclosing double quotes removed.
GivenName CommandLine(int argc, const char *const *argv);

} // namespace vb
