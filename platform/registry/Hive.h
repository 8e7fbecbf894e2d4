// The per-user hive file that stands in for HKEY_CURRENT_USER: where it lives, reading
// it, and changing it safely while other instances of the program may do the same.
#pragma once

#include "platform/registry/HiveKey.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace registry {

// $VELORN_REGISTRY when set, else $XDG_CONFIG_HOME/velorn/user.reg when that is an absolute
// path (a relative one is ignored, as the XDG base directory rules say), else
// $HOME/.config/velorn/user.reg, from the variables' bytes, a relative path made absolute
// from the working folder's bytes. An unset or empty HOME is the user's home folder in the
// password database, as the XDG directory implementations take it, never "/". When the
// folder's name is no UTF-8, no QString names it: the path then goes through a descriptor
// of the folder kept open ("/proc/self/fd/<n>/user.reg"; the folder is made when it is
// missing). Empty when no home folder is known, the working folder is gone, the folder
// cannot be had or the file's own name is no UTF-8 (the hive is then unreadable).
QString hivePath();

// Which hive file a name reaches, told apart from the name's text: the folder holding the
// file (links followed) and the file's name in it. The folder is held open, so that while
// a place lives no other folder takes its device and inode. A place stays when the working
// folder a relative name starts from is renamed, and when a write puts a new file in place
// of the one read; a name that now reaches another folder reaches another hive.
class HivePlace
{
public:
    // Takes over folder, an open descriptor of the hive's folder.
    HivePlace(int folder, QByteArray name);

    // The same folder, by device and inode, and the same name.
    bool operator==(const HivePlace &other) const;

private:
    std::shared_ptr<const int> m_folder; // closed with the last copy
    QByteArray m_name;
};

// The place of the hive that reads and writes reach now; inside a WriteBatch, that of the
// batch's hive, taken when it started (its folder made by then). nullopt when the name
// reaches no folder (see hivePath).
std::optional<HivePlace> hivePlace();

// Calls visit with the hive as its file holds it now (an empty root when there is no file
// yet), or inside a WriteBatch with the batch's hive. False, without calling visit, when
// the file cannot be read: it is no regular file, larger than 64 MiB or unreadable.
bool visitHive(const std::function<void(const HiveKey &root)> &visit);

// A copy of the hive visitHive shows; nullopt when the file cannot be read.
std::optional<HiveKey> readHive();

// What a write of the hive that failed tells: the file whose call failed, as the user's
// messages name it (bytes that are no UTF-8 shown as replacement characters), what was
// being done, and the errno of the call that failed (0 where the stage says it all).
struct WriteFailure
{
    enum class Stage
    {
        None,
        Name,      // the hive's name cannot be used: ELOOP (links without end), EILSEQ (its own
                   // name is no UTF-8), ENOENT (no home folder is known, or the working folder
                   // is gone), or why its folder cannot be had
        Folder,    // the hive's folder cannot be made
        LockTaken, // the lock's name is taken by what cannot be a lock: EISDIR (a folder), ELOOP
                   // (a link), EINVAL (no regular file), EACCES (a file that cannot be read)
        LockHeld,  // another instance held the lock for the whole wait
        Lock,      // the lock file cannot be made (0 when a second try could)
        Read,      // the hive cannot be read: EINVAL (no regular file), EFBIG (over 64 MiB), ...
        Keep,      // the kept copy cannot take the lines a save drops (EFBIG: it would pass
                   // 64 MiB); nothing is dropped
        TooLarge,  // the hive would pass the 64 MiB it can be read at
        Write,     // the hive cannot be written
    };

    QString file;
    Stage stage = Stage::None;
    int error = 0;
    int cutError = 0; // Keep: why what was appended to the kept copy stays there, when it does
    // LockHeld: the holder as its lock file names it (its process id, 0 when the lock
    // names none, its host and its program's name)
    qint64 holderPid = 0;
    QString holderHost{};
    QString holderApp{};

    bool operator==(const WriteFailure &) const = default;
};

// Read-modify-write under the hive's lock file: re-reads the file, lets change edit the
// tree and, when change answers true (something changed), writes the whole file through
// a temporary file and a rename. Lines of other programs that the change drops with the
// keys it deletes (HiveKey::droppedSections) are first appended to "<hive>.kept", a hive
// file of its own, each section once. False when the lock, the read, that copy or the
// write failed, or when the hive would grow past the 64 MiB it can be read at; the file is
// then as it was, and the failure is reported (setReporter). Inside a WriteBatch change
// edits the batch's hive, and the answer is false only when the batch could not start.
// Runs no pending events.
// The lock, "<hive>.lock", and "<hive>.kept" sit beside the file that the hive's name
// reaches, its links followed, so that every name of one hive shares them. When the hive
// file's name leaves no room for the suffix (NAME_MAX bytes, for the lock also room for
// the files QLockFile names after it), they take its name cut at the start of a character,
// '~' and 8 hexadecimal digits of the SHA-256 of the whole name.
bool updateHive(const std::function<bool(HiveKey &root)> &change);

// Gathers the changes of several keys into one write of the hive, so that work cut short
// (a failed write, the program ended) leaves the file as it was rather than half-changed.
// While it lives it holds the hive's lock, and keys opened and closed meanwhile read and
// change its copy of the hive. A batch started inside another one joins it. When the
// lock or the file cannot be had, every change inside it fails.
class WriteBatch
{
public:
    WriteBatch();
    ~WriteBatch(); // without commit() nothing is written
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;

    // Writes the gathered changes at once (nothing when there are none) and ends the
    // batch. False when the batch could not start or the write failed; the file is then as
    // it was, and failure receives why, or, without one, the failure is reported. A joined
    // batch answers true and leaves the writing to the outer one.
    bool commit(WriteFailure *failure = nullptr);

    struct State; // the batch's lock and copy of the hive

private:
    std::unique_ptr<State> m_state;
};

// What the store tells that no caller takes: a write that failed where its caller asks for
// no failure, and the kept copy that took lines a save dropped (its name as the user's
// messages name it). The program says them in its own words; without a reporter they go
// to the log.
struct Reporter
{
    std::function<void(const WriteFailure &failure)> failed;
    std::function<void(const QString &kept)> kept;
};
void setReporter(Reporter reporter);

// Runs done once the changes made so far are in the file: inside a WriteBatch when the
// outermost batch's commit has written them (never when it fails), outside one at once.
// Lets a saver record what the hive now holds only when it really does.
void whenWritten(std::function<void()> done);

// How many times this thread has parsed a hive file's text. Reads of a file that holds
// what this thread last read or wrote there parse nothing.
quint64 hiveParses();

} // namespace registry
