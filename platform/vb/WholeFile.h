// Writing a whole file so that it is either complete or not changed at all.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

namespace vb {

// What a write does when its path is a symbolic link.
enum class LinkHandling
{
    WriteThrough, // the link's target is replaced, and made when the link dangles
    ReplaceLink,  // the link itself is replaced by a new file; its target is never touched
};

// Follows the chain of symbolic links that file starts by their bytes, a relative target
// taken from its link's folder, to the file a write through it reaches (which need not
// exist: a dangling link's target is made). 0, or ELOOP for a chain that does not end.
int FollowLinks(QByteArray &file);

// The folder that holds file, by bytes: what comes before its last "/" ("/" for a file in
// the root, "." for a bare name).
QByteArray FolderOf(const QByteArray &file);

// Writes bytes to a temporary file beside path and renames it over path once every byte
// is on disk, then syncs the folder so that the new name survives a crash (a sync that
// fails is reported, the file already replaced); on any other failure path is left as it
// was. error (when given) receives 0 or the errno of the call that failed. The temporary
// file is named <name>.<random> after the file it replaces, or .<random> when that would be
// too long for the folder, so that any legal name can be written; it is on the signal table
// (RemoveTemporaryFiles) from before it is made until after its rename or removal. A
// relative path names the file the system finds from the working folder, also when that
// folder's name is no UTF-8. Links are followed by their bytes, a relative target from its
// link's folder, so that the write reaches the very file a read of path does; a chain that
// does not end is refused. The new file keeps the permissions of the file it replaces; a
// folder, or a file that is no regular file, is not replaced.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, int *error = nullptr,
                    LinkHandling links = LinkHandling::WriteThrough);

// Why an append failed: the errno of the call that failed, and the errno of the cut that
// should have taken off what was appended when that cut failed too (0 when it did not: the
// file is then as it was).
struct AppendFailure
{
    int error = 0;
    int cutError = 0;
};

// Appends to the file at path, made when missing, the bytes that addition answers for the
// bytes the file holds (none when it is new); an empty answer appends nothing. Answers once
// they are on disk, and the name of a file it made as well; on failure the file is as it
// was (cut back to its former size, or removed when this call made it) and failure (when
// given) says why. Only a regular file of at most maxBytes is appended to, and only while
// it stays within them (EFBIG), so that it can always be read again.
bool AppendToFile(const QString &path, qint64 maxBytes,
                  const std::function<QByteArray(const QByteArray &held)> &addition,
                  AppendFailure *failure = nullptr);

// What a read does with a file larger than its bound.
enum class Oversize
{
    Refuse,   // the read fails
    ReadPart, // the first bytes up to the bound are read
};

// The outcome of ReadWholeFile.
struct FileRead
{
    QByteArray bytes;
    int error = 0;       // 0, or why the read failed: ENOENT, EINVAL (no regular file), EFBIG,
                         // EACCES (outside the folder asked for), ...
    struct stat info {}; // the file's status when it was opened (when error is not ENOENT)

    bool ok() const { return error == 0; }
};

// Reads the file at path, a name the program was given: only a regular file, opened
// non-blocking and close-on-exec, so that a FIFO or a device never blocks the program and
// nothing it starts inherits the descriptor, and never more than maxBytes. Given a folder
// within, the file is read only when the file opened lies inside within's tree (both with
// every link resolved): where the descriptor itself is counts, so a link changed after the
// caller checked path cannot send the read elsewhere.
FileRead ReadWholeFile(const QString &path, qint64 maxBytes, Oversize oversize = Oversize::Refuse,
                       const QString &within = QString());

} // namespace vb
