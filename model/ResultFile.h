// The open result file: one read-only descriptor shared by every copy of the model and
// closed when the last copy lets go of it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class ResultFile
{
public:
    // Opens path for reading; null when it cannot be opened.
    static std::shared_ptr<ResultFile> open(const QString &path);
    ~ResultFile();
    ResultFile(const ResultFile &) = delete;
    ResultFile &operator=(const ResultFile &) = delete;

    int32_t handle() const { return m_fd; }
    // The file's size when it was opened.
    int64_t size() const { return m_size; }
    // Reads exactly n bytes at pos; false on a short read or an error.
    bool readAt(int64_t pos, void *buffer, int64_t n) const;

    // End of the last indexed step record (set once while the file is indexed).
    int64_t indexEnd = 0;

private:
    ResultFile(int fd, int64_t size) : m_fd(fd), m_size(size) {}
    int m_fd;
    int64_t m_size;
};
