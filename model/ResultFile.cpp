// The shared read-only result file descriptor.
#include "model/ResultFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<ResultFile> ResultFile::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a pipe put in the file's place cannot hang; it is
    // refused below. Reads of a regular file are not affected.
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // Handle 0 means "closed" to the model and its add-ins: move off it.
    if (fd == 0) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (moved < 0)
            return nullptr;
        fd = moved;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<ResultFile>(new ResultFile(fd, st.st_size));
}

ResultFile::~ResultFile()
{
    ::close(m_fd);
}

bool ResultFile::readAt(int64_t pos, void *buffer, int64_t n) const
{
    if (pos < 0 || n < 0)
        return false;
    auto *out = static_cast<char *>(buffer);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, out, static_cast<size_t>(n), pos);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        pos += got;
        n -= got;
    }
    return true;
}
