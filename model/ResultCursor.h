// Sequential reading of a result file through a read-ahead window, with every length
// checked against the bytes left in the file.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class ResultFile;

class ResultCursor
{
public:
    // Starts at pos; small reads are served from windows of chunk bytes.
    ResultCursor(const ResultFile &file, int64_t pos, int64_t chunk);

    int64_t pos() const { return m_pos; }
    int64_t left() const;

    bool read(void *out, int64_t n);
    bool readLong(int32_t &value) { return read(&value, 4); }
    bool readDouble(double &value) { return read(&value, 8); }
    bool skip(int64_t n);
    // A text field: a byte count, then that many CP932 bytes when it is 1 or more.
    // present tells whether the field had text.
    bool readText(QString &text, bool &present);

private:
    const ResultFile &m_file;
    int64_t m_pos;
    int64_t m_chunk;
    std::vector<char> m_window;
    int64_t m_windowPos = 0;
    int64_t m_windowLen = 0;
};
