// Given names: UTF-8 bytes, as Qt's file names are on this system.
#include "platform/vb/GivenName.h"

#include <QFile>

namespace vb {

GivenName DecodeName(const QByteArray &bytes)
{
    const QString text = QFile::decodeName(bytes);
    return {text, QFile::encodeName(text) == bytes};
}

GivenName CommandLine(int argc, const char *const *argv)
{
    QByteArray line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    if (line.size() >= 2 && line.startsWith('"') && line.endsWith('"'))
        line = line.mid(1, line.size() - 2);
    return DecodeName(line);
}

} // namespace vb
