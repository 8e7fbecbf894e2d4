// Given names: UTF-8 bytes, as Qt's file names are on this system.
#include "platform/vb/GivenName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace vb {

GivenName DecodeName(const QByteArray &bytes)
{
    const QString text = QFile::decodeName(bytes);
    return {text, QFile::encodeName(text) == bytes};
}

QByteArray AbsolutePath(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray path = bytes;
    if (!path.startsWith('/')) {
        QByteArray folder(4096, Qt::Uninitialized);
        while (!::getcwd(folder.data(), size_t(folder.size()))) {
            if (errno != ERANGE)
                return {};
            folder.resize(folder.size() * 2);
        }
        folder.truncate(qsizetype(qstrlen(folder.constData())));
        path = folder + '/' + path;
    }
    // Latin-1 keeps every byte as it is, and "/" and "." are the same in any encoding.
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

GivenName AbsoluteName(const QByteArray &bytes)
{
    const QByteArray path = AbsolutePath(bytes);
    if (path.isEmpty())
        return {DecodeName(bytes).text, false};
    return DecodeName(path);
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
