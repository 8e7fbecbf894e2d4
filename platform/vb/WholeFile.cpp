// Whole-file writes through a temporary file and a rename; bounded reads of regular files.
#include "platform/vb/WholeFile.h"

#include "platform/vb/TemporaryFiles.h"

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

// Writes every byte to fd: 0, or the error of the write that failed (EIO for a write that
// answers 0, which sets no errno).
int writeBytes(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

// A descriptor of the folder at path, for the names made in it; -1 with errno when there
// is none. A folder that may be written but not read is opened only as a name: files are
// made and renamed through it all the same, but it cannot be synced.
int openFolder(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Syncs the folder open on fd, so that a name made or renamed there survives a crash; 0 or
// why not. A file system that syncs no folder (EINVAL), or a folder opened only as a name
// (EBADF), is no failure.
int syncFolder(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EBADF ? 0 : errno;
}

// The target of the symbolic link at path, by its bytes; empty when path is no link (a
// link's target is never empty).
QByteArray linkTarget(const QByteArray &path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (got < 0)
            return {};
        if (got < target.size()) {
            target.truncate(qsizetype(got));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// A new random name for a temporary file beside name in folder: name.<random>, or
// .<random> when that would be longer than the folder's names may be.
QByteArray temporaryName(int folder, const QByteArray &name)
{
    long longest = ::fpathconf(folder, _PC_NAME_MAX);
    if (longest < 0 || longest > NAME_MAX)
        longest = NAME_MAX;
    // 64 random bits: no other file has the name, so that a signal table entry made before
    // the file names nothing else (see TemporaryFileEntry).
    const QByteArray random = '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return name.size() + random.size() <= longest ? name + random : random;
}

// Why name in folder cannot be replaced by a new file (0 when it can), and the permissions
// a new file keeps: those of the regular file it replaces, as QSaveFile keeps them; none
// (made as any new file is, from the umask) when there is no file or it is a link.
int replaceable(int folder, const QByteArray &name, std::optional<mode_t> &keptMode)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(st.st_mode))
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (::faccessat(folder, name.constData(), W_OK, 0) != 0)
        return errno;
    keptMode = st.st_mode & 0777;
    return 0;
}

// Writes bytes to a new temporary file in folder and renames it over name, which rename
// replaces without following it when it is a link, once every byte is on disk; then syncs
// the folder. 0, or the error of the call that failed. The file is on the signal table from
// before it is made until after its rename or removal; closeFolder turns false when a
// removal of it by the table may still use folder.
int replaceIn(int folder, const QByteArray &name, const QByteArray &bytes, bool &closeFolder)
{
    std::optional<mode_t> keptMode;
    if (const int error = replaceable(folder, name, keptMode); error != 0)
        return error;
    TemporaryFileEntry temp(folder, temporaryName(folder, name));
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        if (attempt > 0)
            temp.setName(temporaryName(folder, name));
        fd = ::openat(folder, temp.name().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      keptMode ? 0600 : 0666);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        closeFolder = temp.release();
        return error;
    }
    if (keptMode && ::fchmod(fd, *keptMode) != 0)
        error = errno;
    if (error == 0)
        error = writeBytes(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(folder, temp.name().constData(), folder, name.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlinkat(folder, temp.name().constData(), 0);
    closeFolder = temp.release();
    return error == 0 ? syncFolder(folder) : error;
}

// replaceIn for the file at path file.
int replaceFile(const QByteArray &file, const QByteArray &bytes)
{
    const QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    if (name.isEmpty())
        return EISDIR;
    const int folder = openFolder(FolderOf(file));
    if (folder < 0)
        return errno;
    bool closeFolder = true;
    int error = replaceIn(folder, name, bytes, closeFolder);
    if (closeFolder && ::close(folder) != 0 && error == 0)
        error = errno;
    return error;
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

// Appends bytes to the file open on fd and syncs them; 0 or why not.
int appendSynced(int fd, const QByteArray &bytes)
{
    if (const int error = writeBytes(fd, bytes); error != 0)
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Syncs the folder that holds file (syncFolder); 0 or why not.
int syncFolderOf(const QByteArray &file)
{
    const int fd = openFolder(FolderOf(file));
    if (fd < 0)
        return errno;
    const int error = syncFolder(fd);
    ::close(fd);
    return error;
}

// The path of the file open on fd as the kernel holds it, every link resolved; empty when
// it cannot be told.
QByteArray openedPath(int fd)
{
    return linkTarget("/proc/self/fd/" + QByteArray::number(fd));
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

// ReadWholeFile for the file open on fd, read from its start.
FileRead readOpened(int fd, qint64 maxBytes, Oversize oversize, const QString &within)
{
    FileRead result;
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
    if (result.error != 0)
        result.bytes = QByteArray();
    return result;
}

} // namespace

FileRead ReadWholeFile(const QString &path, qint64 maxBytes, Oversize oversize, const QString &within)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        FileRead result;
        result.error = errno;
        return result;
    }
    FileRead result = readOpened(fd, maxBytes, oversize, within);
    ::close(fd);
    return result;
}

int FollowLinks(QByteArray &file)
{
    for (int links = 0; links <= kMaxLinks; ++links) {
        const QByteArray target = linkTarget(file);
        if (target.isEmpty())
            return 0; // no link: the write itself reports what else stands in its way
        file = target.startsWith('/') ? target : file.left(file.lastIndexOf('/') + 1) + target;
    }
    return ELOOP;
}

QByteArray FolderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, int *error, LinkHandling links)
{
    QByteArray file = QFile::encodeName(path);
    int failed = links == LinkHandling::WriteThrough ? FollowLinks(file) : 0;
    if (failed == 0)
        failed = replaceFile(file, bytes);
    if (error)
        *error = failed;
    return failed == 0;
}

bool AppendToFile(const QString &path, qint64 maxBytes,
                  const std::function<QByteArray(const QByteArray &held)> &addition, AppendFailure *failure)
{
    const QByteArray file = QFile::encodeName(path);
    constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.constData(), kFlags | O_CREAT | O_EXCL, 0666);
    const bool made = fd >= 0; // only a file this call made is removed again
    if (!made && errno == EEXIST)
        fd = ::open(file.constData(), kFlags);
    AppendFailure why;
    if (fd < 0) {
        why.error = errno;
    } else {
        const FileRead read = readOpened(fd, maxBytes, Oversize::Refuse, QString());
        const QByteArray &held = read.bytes;
        why.error = read.error;
        const QByteArray bytes = why.error == 0 ? addition(held) : QByteArray();
        if (held.size() + bytes.size() > maxBytes) {
            why.error = EFBIG; // the file could not be read again
        } else if (!bytes.isEmpty()) {
            why.error = appendSynced(fd, bytes);
            if (why.error != 0 && !made && ::ftruncate(fd, off_t(held.size())) != 0)
                why.cutError = errno;
        }
        if (why.error == 0 && made)
            why.error = syncFolderOf(file);
        ::close(fd); // fsync has answered for the bytes
        if (why.error != 0 && made)
            ::unlink(file.constData());
    }
    if (failure)
        *failure = why;
    return why.error == 0;
}

} // namespace vb
