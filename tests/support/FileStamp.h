// A file's identity and modification time, to tell that a file was not written again: a
// write through a temporary file gives it a new inode, a write in place a new time, even
// when the bytes come out the same.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace testsupport {

struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode
               && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }

    friend void PrintTo(const FileStamp &s, std::ostream *out)
    {
        if (!s.exists)
            *out << "no file";
        else
            *out << "inode " << s.inode << " on device " << s.device << ", modified at " << s.modified.tv_sec << "."
                 << s.modified.tv_nsec << " s";
    }
};

// The stamp of the file at path (its links followed); one that does not exist when there is
// none.
inline FileStamp FileStampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_mtim};
}

} // namespace testsupport
