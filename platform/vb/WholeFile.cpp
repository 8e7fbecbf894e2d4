// Whole-file writes through a temporary file and a rename; bounded reads of regular files.
#include "platform/vb/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

// Links followed at most in one chain, as the kernel follows them in one path.
constexpr int kMaxLinks = 40;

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

void setError(QString *errorString, int error)
{
    if (errorString)
        *errorString = QString::fromLocal8Bit(std::strerror(error));
}

// Why file cannot be replaced by a new file (0 when it can), and the permissions a new
// file keeps: those of the regular file it replaces, as QSaveFile keeps them; none (made as
// any new file is, from the umask) when there is no file or it is a link.
int replaceable(const QByteArray &file, std::optional<mode_t> &keptMode)
{
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (::access(file.constData(), W_OK) != 0)
        return errno;
    keptMode = st.st_mode & 0777;
    return 0;
}

// Writes bytes to a new temporary file beside file and renames it over file, which rename
// replaces without following it when it is a link, once every byte is on disk.
bool replaceFile(const QByteArray &file, const QByteArray &bytes, QString *errorString)
{
    std::optional<mode_t> keptMode;
    int error = replaceable(file, keptMode);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0 && error == 0; ++attempt) {
        temp = file + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, keptMode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            error = errno;
    }
    if (fd >= 0) {
        const bool written = (!keptMode || ::fchmod(fd, *keptMode) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
        if (!written)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(temp.constData(), file.constData()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(temp.constData());
    } else if (error == 0) {
        error = EEXIST;
    }
    setError(errorString, error);
    return error == 0;
}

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

// Reads the regular file open on fd, when it holds at most maxBytes; 0 or why not.
int readAppendable(int fd, qint64 maxBytes, QByteArray &held)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (st.st_size > maxBytes)
        return EFBIG;
    if (!readBounded(fd, st.st_size, maxBytes, held))
        return errno;
    return held.size() > maxBytes ? EFBIG : 0;
}

// Appends bytes to the file open on fd and syncs them; 0 or why not.
int appendSynced(int fd, const QByteArray &bytes)
{
    errno = 0; // a write that answers 0 sets none
    if (!writeAll(fd, bytes))
        return errno != 0 ? errno : EIO;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Syncs the folder that holds file, so that a name made there survives a crash; 0 or why
// not.
int syncFolderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    const int fd = ::open(slash < 0 ? "." : file.left(slash + 1).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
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

int FollowLinks(QByteArray &file)
{
    for (int links = 0; links <= kMaxLinks; ++links) {
        QByteArray target(256, Qt::Uninitialized);
        ssize_t got = 0;
        while ((got = ::readlink(file.constData(), target.data(), size_t(target.size()))) == target.size())
            target.resize(target.size() * 2);
        if (got < 0)
            return 0; // no link: the write itself reports what else stands in its way
        target.truncate(got);
        file = target.startsWith('/') ? target : file.left(file.lastIndexOf('/') + 1) + target;
    }
    return ELOOP;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *errorString, LinkHandling links)
{
    QByteArray file = QFile::encodeName(path);
    if (links == LinkHandling::WriteThrough) {
        if (const int error = FollowLinks(file); error != 0) {
            setError(errorString, error);
            return false;
        }
    }
    return replaceFile(file, bytes, errorString);
}

bool AppendToFile(const QString &path, qint64 maxBytes,
                  const std::function<QByteArray(const QByteArray &held)> &addition, QString *errorString)
{
    const QByteArray file = QFile::encodeName(path);
    constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.constData(), kFlags | O_CREAT | O_EXCL, 0666);
    const bool made = fd >= 0; // only a file this call made is removed again
    if (!made && errno == EEXIST)
        fd = ::open(file.constData(), kFlags);
    if (fd < 0) {
        setError(errorString, errno);
        return false;
    }
    QByteArray held;
    int error = readAppendable(fd, maxBytes, held);
    int cutError = 0;
    const QByteArray bytes = error == 0 ? addition(held) : QByteArray();
    if (!bytes.isEmpty()) {
        error = appendSynced(fd, bytes);
        if (error != 0 && !made && ::ftruncate(fd, off_t(held.size())) != 0)
            cutError = errno;
    }
    if (error == 0 && made)
        error = syncFolderOf(file);
    ::close(fd); // fsync has answered for the bytes
    if (error != 0 && made)
        ::unlink(file.constData());
    setError(errorString, error);
    if (cutError != 0 && errorString)
        *errorString += QStringLiteral("; what was appended could not be cut off again: ")
                        + QString::fromLocal8Bit(std::strerror(cutError));
    return error == 0;
}

} // namespace vb
