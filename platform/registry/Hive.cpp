// The per-user hive file.
#include "platform/registry/Hive.h"

#include "platform/registry/HiveFormat.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/WholeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <mutex>
#include <utility>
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

// The hive last read or written by this thread, known by the file rather than its name
// (which a renamed working folder changes). Reused without reading the file while the file
// is the one read, by device and inode, in the state it was, and had settled when read;
// otherwise reused, without parsing, when the file holds the same bytes (the settings, the
// label keys and the tools each read it at start-up, one key at a time, also just after a
// write).
struct ReadHive
{
    FileStamp stamp;
    bool settled = false; // the stamp alone tells this state of the file
    QByteArray bytes;
    std::shared_ptr<const HiveKey> root;
};
thread_local ReadHive lastRead;
thread_local quint64 parses = 0;

FileStamp stampOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// The hive in the file at path: an empty root when there is no file; nullptr, with error
// (when given) saying why, when it is no regular file (a pipe or a device would block or
// never end), is larger than kMaxHiveBytes or cannot be read.
std::shared_ptr<const HiveKey> loadHive(const QString &path, int *error = nullptr)
{
    if (path.isEmpty())
        return nullptr;
    const bool known = lastRead.root != nullptr;
    struct stat st {};
    if (known && lastRead.settled && ::stat(QFile::encodeName(path).constData(), &st) == 0
        && stampOf(st) == lastRead.stamp)
        return lastRead.root;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    vb::FileRead read = vb::ReadWholeFile(path, kMaxHiveBytes);
    if (read.error == ENOENT)
        return std::make_shared<const HiveKey>(parseHive({}));
    if (!read.ok()) {
        if (error)
            *error = read.error;
        return nullptr;
    }
    std::shared_ptr<const HiveKey> root;
    if (known && read.bytes == lastRead.bytes) {
        root = lastRead.root;
    } else {
        root = std::make_shared<const HiveKey>(parseHive(read.bytes));
        ++parses;
    }
    const FileStamp stamp = stampOf(read.info);
    const bool settled = stamp.modified + kStampMarginNs <= nanoseconds(now);
    lastRead = ReadHive{stamp, settled, std::move(read.bytes), root};
    return root;
}

// The hive file's name in messages when no home folder is known.
const char kHomeHive[] = "~/.config/velorn/user.reg";

// The effective user's home folder in the password database, as the XDG directory
// implementations take it when HOME is unset or empty; empty when the database has none
// that is an absolute path other than "/" (a hive is never put in the root folder for want
// of a home).
QByteArray homeFromPasswordDatabase()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 4096);
    passwd entry {};
    passwd *found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir)
        return {};
    QByteArray home = found->pw_dir;
    while (home.endsWith('/'))
        home.chop(1);
    return home.startsWith('/') ? home : QByteArray();
}

// The hive file's path as the environment gives it, in bytes; empty when no home folder is
// known.
QByteArray givenHiveFile()
{
    const QByteArray path = qgetenv("VELORN_REGISTRY");
    if (!path.isEmpty())
        return path;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (home.isEmpty()) {
            home = homeFromPasswordDatabase();
            if (home.isEmpty())
                return {};
        }
        while (home.endsWith('/'))
            home.chop(1);
        config = home + "/.config";
    }
    return config + "/velorn/user.reg";
}

// The given path made absolute from the working folder's bytes (see hivePath): a decoded
// working folder would name another folder when its name is no UTF-8. Empty when no home
// folder is known or the working folder is gone.
QByteArray hiveFileBytes()
{
    return vb::AbsolutePath(givenHiveFile());
}

// Makes folder and the folders above it that are missing, as QDir::mkpath does, by bytes;
// 0, or the errno of the call that failed (ENOTDIR when something else has its name).
int makeFolders(const QByteArray &folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

// A descriptor of folder that names the folder as it is now, opened (and the folder made)
// when needed; -1 with errno when it cannot be had. Descriptors stay open for the process's
// life, so that a path made from one never names anything else, also on another thread.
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
    if (const int error = makeFolders(folder); error != 0) {
        errno = error;
        return -1;
    }
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        opened[folder] = fd;
    return fd;
}

// A path that Qt can use for a file of the hive (the hive, its lock, its kept copy) whose
// folder's name is no UTF-8: the file in the folder's descriptor under /proc/self/fd, which
// also holds the hive's temporary files. Empty, with error saying why, when the file's own
// name is no UTF-8 either (EILSEQ) or the folder cannot be had.
QString pathThroughFolder(const QByteArray &file, int &error)
{
    const vb::GivenName name = vb::DecodeName(file.mid(file.lastIndexOf('/') + 1));
    if (!name.usable || name.text.isEmpty()) {
        error = EILSEQ;
        return {};
    }
    const int fd = folderDescriptor(vb::FolderOf(file));
    if (fd < 0) {
        error = errno;
        return {};
    }
    return QStringLiteral("/proc/self/fd/%1/").arg(fd) + name.text;
}

// A file of the hive: the hive itself, its lock or its kept copy.
struct HiveFile
{
    QByteArray bytes; // its absolute path
    QString path;     // the name Qt uses for it (see hivePath); empty when it has none
    QString shown;    // its name in messages: bytes that are no UTF-8 show as replacement characters
    int error = 0;    // why path is empty
};

HiveFile hiveFile(const QByteArray &bytes)
{
    const vb::GivenName name = vb::DecodeName(bytes);
    HiveFile file{bytes, name.text, name.text};
    if (!name.usable)
        file.path = pathThroughFolder(bytes, file.error);
    return file;
}

// The hive file that the hive's name reaches, its links followed by their bytes as a write
// follows them: every name of one hive reads, locks, keeps aside and writes the same file.
HiveFile reachedHive()
{
    QByteArray file = hiveFileBytes();
    if (file.isEmpty()) { // no home folder is known, or the working folder is gone
        const QByteArray given = givenHiveFile();
        return {{}, {}, given.isEmpty() ? QString::fromLatin1(kHomeHive) : vb::DecodeName(given).text, ENOENT};
    }
    const QString shown = vb::DecodeName(file).text;
    if (const int error = vb::FollowLinks(file); error != 0)
        return {{}, {}, shown, error};
    return hiveFile(file);
}

// The file beside hive whose name is the hive's followed by suffix (".lock", ".kept"),
// leaving room for room bytes more. A name too long for that (NAME_MAX bytes) is cut at the
// start of a character and marked with '~' and the first 8 hexadecimal digits of the
// SHA-256 of the whole name, so that every instance finds one name for it and two hives
// that begin alike do not share it.
HiveFile besideHive(const HiveFile &hive, const QByteArray &suffix, qsizetype room = 0)
{
    const qsizetype start = hive.bytes.lastIndexOf('/') + 1;
    const QByteArray name = hive.bytes.mid(start);
    if (name.size() + suffix.size() + room <= NAME_MAX)
        return hiveFile(hive.bytes + suffix);
    const QByteArray mark = '~' + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(8);
    qsizetype keep = NAME_MAX - room - mark.size() - suffix.size();
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return hiveFile(hive.bytes.left(start) + name.left(keep) + mark + suffix);
}

// The hive's lock. QLockFile makes files named after it: "<lock>.rmlock" while it removes a
// stale lock (a lock whose holder died), and "<lock>.rmlock.rmlock" should a holder of that
// one have died too. Without room for them, a stale lock could never be taken over.
HiveFile lockOf(const HiveFile &hive)
{
    return besideHive(hive, ".lock", qsizetype(sizeof(".rmlock.rmlock") - 1));
}

// Where hive is (see HivePlace); nullopt when it has no path or its folder cannot be had.
std::optional<HivePlace> placeOf(const HiveFile &hive)
{
    if (hive.path.isEmpty())
        return std::nullopt;
    const int folder = ::open(vb::FolderOf(hive.bytes).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    return HivePlace(folder, hive.bytes.mid(hive.bytes.lastIndexOf('/') + 1));
}

WriteFailure failureOf(const HiveFile &file, WriteFailure::Stage stage, int error = 0)
{
    return {file.shown, stage, error};
}

// Where the store's reports go (setReporter): to the log while nothing takes them.
std::mutex reporterMutex;
Reporter reporter;

Reporter currentReporter()
{
    const std::lock_guard<std::mutex> hold(reporterMutex);
    return reporter;
}

// A failure that no caller takes goes to the reporter, else to the log for whoever looks
// into it: the file, the stage's name and the system's reasons.
void reportFailure(const WriteFailure &failure)
{
    if (const Reporter to = currentReporter(); to.failed) {
        to.failed(failure);
        return;
    }
    static const char *const stages[] = {"none", "name", "folder", "lock taken", "lock held",
                                         "lock",  "read", "keep",   "too large",  "write"};
    static_assert(std::size(stages) == size_t(WriteFailure::Stage::Write) + 1);
    QByteArray line = "registry: " + failure.file.toLocal8Bit() + ": " + stages[size_t(failure.stage)];
    for (const int error : {failure.error, failure.cutError}) {
        if (error != 0)
            line += QByteArray(": ") + std::strerror(error);
    }
    qWarning("%s", line.constData());
}

void reportKept(const QString &kept)
{
    if (const Reporter to = currentReporter(); to.kept)
        to.kept(kept);
    else
        qWarning("registry: lines and values of other programs in keys deleted now are kept in %s", qPrintable(kept));
}

// Appends the sections root dropped (lines of other programs in keys deleted now, values
// no part of the program writes) that the hive's kept copy does not hold yet to it, a hive
// file of its own, within the size a hive is read at; nullopt when they are on disk, else
// why not.
std::optional<WriteFailure> keepDropped(const HiveFile &kept, const HiveKey &root)
{
    vb::AppendFailure why;
    if (vb::AppendToFile(kept.path, kMaxHiveBytes, [&](const QByteArray &held) { return keptAddition(root, held); },
                         &why))
        return std::nullopt;
    WriteFailure failure = failureOf(kept, WriteFailure::Stage::Keep, why.error);
    failure.cutError = why.cutError;
    return failure;
}

// Writes root as the hive file; nullopt when it is written, else why not. Once written,
// root stands as the file's last read: this thread knows what the file holds, so the next
// read compares bytes and parses nothing.
std::optional<WriteFailure> writeHiveFile(const HiveFile &hive, HiveKey &&root)
{
    QByteArray bytes = formatHive(root);
    if (bytes.size() > kMaxHiveBytes)
        return failureOf(hive, WriteFailure::Stage::TooLarge);
    const bool dropped = !root.droppedSections().empty();
    const HiveFile kept = dropped ? besideHive(hive, ".kept") : HiveFile{};
    if (dropped) {
        if (std::optional<WriteFailure> failure = keepDropped(kept, root))
            return failure;
    }
    if (int error = 0; !vb::WriteWholeFile(hive.path, bytes, &error))
        return failureOf(hive, WriteFailure::Stage::Write, error);
    if (dropped)
        reportKept(kept.shown);
    // A tree that dropped kept lines differs from the file read back in what the next
    // write would keep aside; it is read again instead.
    if (dropped)
        lastRead = ReadHive{};
    else
        lastRead = ReadHive{{}, false, std::move(bytes), std::make_shared<const HiveKey>(std::move(root))};
    return std::nullopt;
}

// Why the name of the lock file at lock cannot hold a lock (the stages of WriteFailure::
// Stage::LockTaken); 0 when it can. QLockFile makes a regular file there and reads the one
// it finds: anything else would only be waited for, and then the lock lost all the same.
int lockNameTaken(const QByteArray &lock)
{
    struct stat st {};
    if (::lstat(lock.constData(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // A lock whose holder released it between the two calls is gone: its name is free.
    if (::access(lock.constData(), R_OK) == 0 || errno == ENOENT)
        return 0;
    return EACCES;
}

// Why QLockFile could not make the lock file at lock. It tells no errno (its UnknownError
// stands for every one): the file is made and written as QLockFile makes it, and removed
// again. 0 when that succeeds now.
int lockCreationError(const QByteArray &lock)
{
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                               + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n'
                               + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                               + QSysInfo::bootUniqueId() + '\n';
    int error = 0;
    for (qsizetype done = 0; done < content.size() && error == 0;) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    ::close(fd);
    ::unlink(lock.constData());
    return error;
}

} // namespace

struct WriteBatch::State
{
    explicit State(const HiveFile &file) : hive(file), lockFile(lockOf(file)), lock(lockFile.path) {}

    // Takes the hive's lock and reads the hive; false, with failure saying why, when either
    // cannot be had.
    bool start();

    HiveFile hive;
    std::optional<HivePlace> place; // known once the hive's folder is made
    HiveFile lockFile;
    QLockFile lock;
    std::optional<HiveKey> root;         // nullopt when the batch could not start
    std::optional<WriteFailure> failure; // why it could not start
    bool changed = false;
    std::vector<std::function<void()>> written; // run once the changes are in the file
};

bool WriteBatch::State::start()
{
    using Stage = WriteFailure::Stage;
    if (hive.path.isEmpty()) {
        failure = failureOf(hive, Stage::Name, hive.error);
        return false;
    }
    if (const int error = makeFolders(vb::FolderOf(QFile::encodeName(hive.path))); error != 0) {
        failure = failureOf(hive, Stage::Folder, error);
        return false;
    }
    place = placeOf(hive);
    const QByteArray lockName = QFile::encodeName(lockFile.path);
    if (const int taken = lockNameTaken(lockName); taken != 0) {
        failure = failureOf(lockFile, Stage::LockTaken, taken);
        return false;
    }
    if (!lock.tryLock(kLockTimeoutMs)) {
        if (lock.error() != QLockFile::LockFailedError) {
            failure = failureOf(lockFile, Stage::Lock, lockCreationError(lockName));
            return false;
        }
        failure = failureOf(lockFile, Stage::LockHeld);
        lock.getLockInfo(&failure->holderPid, &failure->holderHost, &failure->holderApp);
        return false;
    }
    int error = 0;
    const std::shared_ptr<const HiveKey> read = loadHive(hive.path, &error);
    if (!read) {
        failure = failureOf(hive, Stage::Read, error);
        return false;
    }
    root = *read;
    return true;
}

namespace {

// The batch of this thread while one lives.
thread_local WriteBatch::State *currentBatch = nullptr;

} // namespace

HivePlace::HivePlace(int folder, QByteArray name)
    : m_folder(new int(folder),
               [](const int *fd) {
                   ::close(*fd);
                   delete fd;
               }),
      m_name(std::move(name))
{
}

bool HivePlace::operator==(const HivePlace &other) const
{
    struct stat mine {};
    struct stat theirs {};
    return m_name == other.m_name && ::fstat(*m_folder, &mine) == 0 && ::fstat(*other.m_folder, &theirs) == 0
           && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

QString hivePath()
{
    return hiveFile(hiveFileBytes()).path;
}

std::optional<HivePlace> hivePlace()
{
    return currentBatch ? currentBatch->place : placeOf(reachedHive());
}

bool visitHive(const std::function<void(const HiveKey &root)> &visit)
{
    if (currentBatch) {
        if (!currentBatch->root)
            return false;
        visit(*currentBatch->root);
        return true;
    }
    const std::shared_ptr<const HiveKey> root = loadHive(reachedHive().path);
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
    if (!currentBatch) {
        WriteBatch batch;
        const bool started = updateHive(change);
        return batch.commit() && started;
    }
    if (!currentBatch->root)
        return false;
    if (change(*currentBatch->root))
        currentBatch->changed = true;
    return true;
}

WriteBatch::WriteBatch()
{
    if (currentBatch)
        return;
    m_state = std::make_unique<State>(reachedHive());
    m_state->start();
    currentBatch = m_state.get();
}

WriteBatch::~WriteBatch()
{
    if (m_state && currentBatch == m_state.get())
        currentBatch = nullptr;
}

bool WriteBatch::commit(WriteFailure *failure)
{
    if (!m_state)
        return true;
    currentBatch = nullptr;
    const std::unique_ptr<State> state = std::move(m_state);
    std::optional<WriteFailure> why = state->failure;
    if (!why && state->changed)
        why = writeHiveFile(state->hive, std::move(*state->root));
    if (why) {
        if (failure)
            *failure = *why;
        else
            reportFailure(*why);
        return false;
    }
    for (const std::function<void()> &done : state->written)
        done();
    return true;
}

void setReporter(Reporter to)
{
    const std::lock_guard<std::mutex> hold(reporterMutex);
    reporter = std::move(to);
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
