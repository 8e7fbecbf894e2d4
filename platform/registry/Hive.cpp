// The per-user hive file.
#include "platform/registry/Hive.h"

#include "platform/registry/HiveFormat.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/WholeFile.h"

#include <QFile>
#include <QLockFile>
#include <QtGlobal>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace registry {

namespace {

// How long a writer waits for another instance to finish its write.
constexpr int kLockTimeoutMs = 10000;
// The largest hive file read; a larger one counts as unreadable.
constexpr qint64 kMaxHiveBytes = 64 * 1024 * 1024;
// A file changed in place within the clock's granularity of its last change can keep its
// time stamp: a hive read is reused only when the file was last modified at least this
// long before it was read.
constexpr int64_t kStampMarginNs = 2'000'000'000;

int64_t nanoseconds(const timespec &t)
{
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What tells one state of the hive file from another.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;

    bool operator==(const FileStamp &) const = default;
};

// The hive last read or written by this thread. Reused without reading the file while
// its stamp stays as it was and it had settled when read; otherwise reused, without
// parsing, when the file still holds the same bytes (the settings, the label keys and the
// tools each read it at start-up, one key at a time, also just after a write).
struct ReadHive
{
    QString path;
    FileStamp stamp;
    bool settled = false; // the stamp alone tells this state of the file
    QByteArray bytes;
    std::shared_ptr<const HiveKey> root;
};
thread_local ReadHive lastRead;
thread_local quint64 parses = 0;

// Reads all of fd, at most limit bytes; nullopt on an error or when there is more.
std::optional<QByteArray> readAll(int fd, qint64 limit)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes.size() + got > limit)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

// The hive in the file at path: an empty root when there is no file; nullptr when it is
// no regular file (a pipe or a device would block or never end), is larger than
// kMaxHiveBytes or cannot be read.
std::shared_ptr<const HiveKey> loadHive(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? std::make_shared<const HiveKey>(parseHive({})) : nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxHiveBytes) {
        ::close(fd);
        return nullptr;
    }
    const FileStamp stamp{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    const bool known = lastRead.root && lastRead.path == path;
    if (known && lastRead.settled && lastRead.stamp == stamp) {
        ::close(fd);
        return lastRead.root;
    }
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::optional<QByteArray> bytes = readAll(fd, kMaxHiveBytes);
    ::close(fd);
    if (!bytes)
        return nullptr;
    std::shared_ptr<const HiveKey> root;
    if (known && *bytes == lastRead.bytes) {
        root = lastRead.root;
    } else {
        root = std::make_shared<const HiveKey>(parseHive(*bytes));
        ++parses;
    }
    const bool settled = stamp.modified + kStampMarginNs <= nanoseconds(now);
    lastRead = ReadHive{path, stamp, settled, std::move(*bytes), root};
    return root;
}

// The hive file's path as the environment gives it, in bytes.
QByteArray givenHiveFile()
{
    const QByteArray path = qgetenv("VELORN_REGISTRY");
    if (!path.isEmpty())
        return path;
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        QByteArray home = qgetenv("HOME");
        while (home.endsWith('/'))
            home.chop(1);
        config = home + "/.config";
    }
    return config + "/velorn/user.reg";
}

// The given path made absolute from the working folder's bytes (see hivePath): a decoded
// working folder would name another folder when its name is no UTF-8. Empty when the
// working folder is gone.
QByteArray hiveFileBytes()
{
    return vb::AbsolutePath(givenHiveFile());
}

// The hive's path in messages: bytes that are no UTF-8 show as replacement characters.
QString shownPath()
{
    const QByteArray path = hiveFileBytes();
    return vb::DecodeName(path.isEmpty() ? givenHiveFile() : path).text;
}

// The folder of the file at path, by bytes.
QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

// Makes folder and the folders above it that are missing, as QDir::mkpath does, by bytes.
bool makeFolders(const QByteArray &folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// A descriptor of folder that names the folder as it is now, opened (and the folder made)
// when needed; -1 when it cannot be had. Descriptors stay open for the process's life, so
// that a path made from one never names anything else, also on another thread.
int folderDescriptor(const QByteArray &folder)
{
    static std::mutex guard;
    static auto &opened = *new std::map<QByteArray, int>; // never destroyed: used at exit
    const std::lock_guard<std::mutex> hold(guard);
    struct stat byName {};
    struct stat byDescriptor {};
    const auto known = opened.find(folder);
    if (known != opened.end() && ::stat(folder.constData(), &byName) == 0
        && ::fstat(known->second, &byDescriptor) == 0 && byName.st_dev == byDescriptor.st_dev
        && byName.st_ino == byDescriptor.st_ino)
        return known->second;
    if (!makeFolders(folder))
        return -1;
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        opened[folder] = fd;
    return fd;
}

// A path that Qt can use for the hive file whose folder's name is no UTF-8: the file in
// the folder's descriptor under /proc/self/fd, which also holds its lock, its temporary
// files and its kept copy. Empty when the folder cannot be had or the file's own name is no
// UTF-8 either.
QString pathThroughFolder(const QByteArray &file)
{
    const vb::GivenName name = vb::DecodeName(file.mid(file.lastIndexOf('/') + 1));
    if (!name.usable || name.text.isEmpty())
        return {};
    const int fd = folderDescriptor(folderOf(file));
    return fd < 0 ? QString() : QStringLiteral("/proc/self/fd/%1/").arg(fd) + name.text;
}

// Appends the sections root dropped (lines of other programs in keys deleted now, values
// no part of the program writes) to "<hive>.kept", a hive file of its own, through the
// hive's own path; false, with a warning, when they are not on disk.
bool keepDropped(const QString &path, const HiveKey &root)
{
    QString error;
    if (vb::AppendToFile(path + QStringLiteral(".kept"), formatDropped(root), hiveHeader(), &error)) {
        qWarning("registry: lines and values of other programs in keys deleted now are kept in %s.kept",
                 qPrintable(shownPath()));
        return true;
    }
    qWarning("registry: cannot copy the lines and values of other programs in keys deleted now to "
             "%s.kept (%s): nothing is deleted, %s is left as it was",
             qPrintable(shownPath()), qPrintable(error), qPrintable(shownPath()));
    return false;
}

// Writes root as the file at path. Once written, root stands as the file's last read: this
// thread knows what the file holds, so the next read compares bytes and parses nothing.
bool writeHiveFile(const QString &path, HiveKey &&root)
{
    const bool dropped = !root.droppedSections().empty();
    if (dropped && !keepDropped(path, root))
        return false;
    QString error;
    QByteArray bytes = formatHive(root);
    if (!vb::WriteWholeFile(path, bytes, &error)) {
        qWarning("registry: cannot write %s: %s", qPrintable(shownPath()), qPrintable(error));
        return false;
    }
    // A tree that dropped kept lines differs from the file read back in what the next
    // write would keep aside; it is read again instead.
    if (dropped)
        lastRead = ReadHive{};
    else
        lastRead = ReadHive{path, {}, false, std::move(bytes), std::make_shared<const HiveKey>(std::move(root))};
    return true;
}

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// Why the name of the lock file at lock cannot hold a lock; nullptr when it can. QLockFile
// makes a regular file there and reads the one it finds: anything else would only be
// waited for, and then the lock lost all the same.
const char *lockNameUnusable(const QByteArray &lock)
{
    struct stat st {};
    if (::lstat(lock.constData(), &st) != 0)
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "is taken by a folder";
    if (S_ISLNK(st.st_mode))
        return "is taken by a link";
    if (!S_ISREG(st.st_mode))
        return "is taken by a file that is no regular file";
    return ::access(lock.constData(), R_OK) == 0 ? nullptr : "is a file that cannot be read";
}

// Takes the lock of the hive at path; false (with a warning) when it cannot be had.
bool lockHive(const QString &path, QLockFile &lock)
{
    if (path.isEmpty()) {
        qWarning("registry: cannot use %s: its folder cannot be made or opened, or its own name "
                 "is not UTF-8", qPrintable(shownPath()));
        return false;
    }
    if (!makeFolders(folderOf(QFile::encodeName(path)))) {
        qWarning("registry: cannot create the folder of %s", qPrintable(shownPath()));
        return false;
    }
    if (const char *why = lockNameUnusable(QFile::encodeName(lockPath(path)))) {
        qWarning("registry: cannot lock %s: the name of its lock, %s.lock, %s", qPrintable(shownPath()),
                 qPrintable(shownPath()), why);
        return false;
    }
    if (!lock.tryLock(kLockTimeoutMs)) {
        qWarning("registry: cannot lock %s (error %d)", qPrintable(shownPath()), int(lock.error()));
        return false;
    }
    return true;
}

} // namespace

struct WriteBatch::State
{
    explicit State(const QString &hive) : path(hive), lock(lockPath(hive)) {}

    QString path;
    QLockFile lock;
    std::optional<HiveKey> root; // nullopt when the batch could not start
    bool changed = false;
    std::vector<std::function<void()>> written; // run once the changes are in the file
};

namespace {

// The batch of this thread while one lives.
thread_local WriteBatch::State *currentBatch = nullptr;

} // namespace

QString hivePath()
{
    const QByteArray file = hiveFileBytes();
    const vb::GivenName name = vb::DecodeName(file);
    return name.usable ? name.text : pathThroughFolder(file);
}

bool visitHive(const std::function<void(const HiveKey &root)> &visit)
{
    if (currentBatch) {
        if (!currentBatch->root)
            return false;
        visit(*currentBatch->root);
        return true;
    }
    const std::shared_ptr<const HiveKey> root = loadHive(hivePath());
    if (root)
        visit(*root);
    return root != nullptr;
}

std::optional<HiveKey> readHive()
{
    std::optional<HiveKey> copy;
    visitHive([&](const HiveKey &root) { copy = root; });
    return copy;
}

bool updateHive(const std::function<bool(HiveKey &root)> &change)
{
    if (currentBatch) {
        if (!currentBatch->root)
            return false;
        if (change(*currentBatch->root))
            currentBatch->changed = true;
        return true;
    }
    const QString path = hivePath();
    QLockFile lock(lockPath(path));
    if (!lockHive(path, lock))
        return false;
    const std::shared_ptr<const HiveKey> read = loadHive(path);
    if (!read) {
        qWarning("registry: cannot read %s", qPrintable(shownPath()));
        return false;
    }
    HiveKey root = *read;
    return !change(root) || writeHiveFile(path, std::move(root));
}

WriteBatch::WriteBatch()
{
    if (currentBatch)
        return;
    m_state = std::make_unique<State>(hivePath());
    if (lockHive(m_state->path, m_state->lock)) {
        if (const std::shared_ptr<const HiveKey> root = loadHive(m_state->path))
            m_state->root = *root;
        else
            qWarning("registry: cannot read %s", qPrintable(shownPath()));
    }
    currentBatch = m_state.get();
}

WriteBatch::~WriteBatch()
{
    if (m_state && currentBatch == m_state.get())
        currentBatch = nullptr;
}

bool WriteBatch::commit()
{
    if (!m_state)
        return true;
    currentBatch = nullptr;
    const std::unique_ptr<State> state = std::move(m_state);
    if (!state->root || (state->changed && !writeHiveFile(state->path, std::move(*state->root))))
        return false;
    for (const std::function<void()> &done : state->written)
        done();
    return true;
}

quint64 hiveParses()
{
    return parses;
}

void whenWritten(std::function<void()> done)
{
    if (!currentBatch)
        done();
    else if (currentBatch->root)
        currentBatch->written.push_back(std::move(done));
}

} // namespace registry
