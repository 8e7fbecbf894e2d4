// Whole-file writes through a temporary file and a rename; bounded reads of regular files.
#include "platform/vb/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

bool isSymLink(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes a new file in the link's own folder, made as any new file is (permissions from
// the umask), and renames it over the link, which rename replaces without following it.
bool replaceLink(const QByteArray &link, const QByteArray &bytes, QString *errorString)
{
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = link + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    bool ok = fd >= 0;
    int error = ok ? 0 : errno;
    if (ok && !(writeAll(fd, bytes) && ::fsync(fd) == 0)) {
        ok = false;
        error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.constData(), link.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        if (fd >= 0)
            ::unlink(temp.constData());
        if (errorString)
            *errorString = QString::fromLocal8Bit(std::strerror(error));
    }
    return ok;
}

// A name of path that Qt takes as the system does, while this lives. Qt makes a relative
// name absolute through the working folder's decoded name, another folder when that name
// is no UTF-8: a relative path is named as the file in a descriptor of its folder, opened
// by its bytes. name() is empty when that folder cannot be opened, error() then says why.
class SystemName
{
public:
    explicit SystemName(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString file = path.mid(slash + 1);
        if (path.startsWith(u'/') || file.isEmpty() || file == u"." || file == u"..") {
            m_name = path;
            return;
        }
        const QByteArray folder = slash < 0 ? QByteArray(".") : QFile::encodeName(path.left(slash));
        m_fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            m_error = errno;
        else
            m_name = QStringLiteral("/proc/self/fd/%1/").arg(m_fd) + file;
    }
    ~SystemName()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SystemName(const SystemName &) = delete;
    SystemName &operator=(const SystemName &) = delete;

    const QString &name() const { return m_name; }
    int error() const { return m_error; }

private:
    QString m_name;
    int m_fd = -1;
    int m_error = 0;
};

// Reads from fd until the end of the file or until more than maxBytes are in bytes; the
// file's size is only a hint (files in /proc say 0, and a file may grow while read).
bool readBounded(int fd, qint64 sizeHint, qint64 maxBytes, QByteArray &bytes)
{
    bytes.resize(qsizetype(std::clamp<qint64>(sizeHint, 0, maxBytes) + 1));
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                break;
            bytes.resize(qsizetype(std::min<qint64>(qint64(got) * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return true;
}

// The path of the file open on fd as the kernel holds it, every link resolved; empty when
// it cannot be told.
QByteArray openedPath(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return {};
    target.truncate(qsizetype(n));
    return target;
}

// True when the file open on fd lies inside the tree of folder.
bool openedInside(int fd, const QString &folder)
{
    char *resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!resolved)
        return false;
    QByteArray root(resolved);
    std::free(resolved);
    if (!root.endsWith('/'))
        root += '/';
    const QByteArray opened = openedPath(fd);
    return !opened.isEmpty() && (opened + '/').startsWith(root);
}

} // namespace

FileRead ReadWholeFile(const QString &path, qint64 maxBytes, Oversize oversize, const QString &within)
{
    FileRead result;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    if (::fstat(fd, &result.info) != 0)
        result.error = errno;
    else if (!S_ISREG(result.info.st_mode))
        result.error = EINVAL;
    else if (!within.isEmpty() && !openedInside(fd, within))
        result.error = EACCES;
    else if (oversize == Oversize::Refuse && result.info.st_size > maxBytes)
        result.error = EFBIG;
    else if (!readBounded(fd, result.info.st_size, maxBytes, result.bytes))
        result.error = errno;
    else if (result.bytes.size() > maxBytes) {
        if (oversize == Oversize::Refuse)
            result.error = EFBIG;
        else
            result.bytes.truncate(qsizetype(maxBytes));
    }
    ::close(fd);
    if (result.error != 0)
        result.bytes = QByteArray();
    return result;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *errorString, LinkHandling links)
{
    const QByteArray name = QFile::encodeName(path);
    if (links == LinkHandling::ReplaceLink && isSymLink(name))
        return replaceLink(name, bytes, errorString);
    const SystemName target(path);
    if (target.name().isEmpty()) {
        if (errorString)
            *errorString = QString::fromLocal8Bit(std::strerror(target.error()));
        return false;
    }
    QSaveFile file(target.name());
    // commit() does not report a flush that fails (a full disk, a size limit): the buffer
    // is flushed and checked here, so a short file is never renamed over the old one.
    const bool complete = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                          && file.flush();
    if (!complete)
        file.cancelWriting();
    if (complete && file.commit())
        return true;
    if (errorString)
        *errorString = file.errorString();
    return false;
}

} // namespace vb
