// Given names: UTF-8 bytes, as Qt's file names are on this system.
#include "platform/vb/GivenName.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vb {

GivenName DecodeName(const QByteArray &bytes)
{
    const QString text = QFile::decodeName(bytes);
    return {text, QFile::encodeName(text) == bytes};
}

namespace {

// The working folder's name as the system gives it; empty when the folder is gone.
QByteArray workingFolder()
{
    QByteArray folder(4096, Qt::Uninitialized);
    while (!::getcwd(folder.data(), size_t(folder.size()))) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return folder;
}

// The length of path's part up to and including its last "." or ".." component; 0 when
// it has none.
qsizetype dotPartLength(const QByteArray &path)
{
    qsizetype length = 0;
    for (qsizetype start = 0; start <= path.size();) {
        qsizetype end = path.indexOf('/', start);
        if (end < 0)
            end = path.size();
        const QByteArrayView part = QByteArrayView(path).sliced(start, end - start);
        if (part == "." || part == "..")
            length = end;
        start = end + 1;
    }
    return length;
}

} // namespace

QByteArray AbsolutePath(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray path = bytes;
    if (!path.startsWith('/')) {
        const QByteArray folder = workingFolder();
        if (folder.isEmpty())
            return {};
        path = folder + '/' + path;
    }
    // After a linked folder ".." is the link target's parent, so dots are resolved by the
    // system, never removed as text.
    if (const qsizetype length = dotPartLength(path); length > 0) {
        if (char *resolved = ::realpath(path.left(length).constData(), nullptr)) {
            path = resolved + path.mid(length);
            std::free(resolved);
        }
    }
    QByteArray folded;
    folded.reserve(path.size());
    for (const char c : std::as_const(path)) {
        if (c != '/' || !folded.endsWith('/'))
            folded += c;
    }
    return folded;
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
