// Buffered sequential reads of the result file.
#include "model/ResultCursor.h"

#include "model/ResultFile.h"
#include "platform/text/Cp932.h"

#include <QByteArray>

#include <algorithm>
#include <bit>
#include <cstring>

// File bytes are copied into numbers unchanged, hence the little-endian host. Small reads are
// served from one window, refilled at the current position when they don't fit in it, and large
// ones go straight to the caller's buffer. A read or skip that fails leaves the position where it
// was.
static_assert(std::endian::native == std::endian::little, "result files are little-endian");

ResultCursor::ResultCursor(const ResultFile &file, int64_t pos, int64_t chunk)
    : m_file(file), m_pos(pos), m_chunk(chunk)
{
}

int64_t ResultCursor::left() const
{
    return std::max<int64_t>(0, m_file.size() - m_pos);
}

bool ResultCursor::read(void *out, int64_t n)
{
    if (n < 0 || n > left())
        return false;
    if (m_pos >= m_windowPos && m_pos + n <= m_windowPos + m_windowLen) {
        std::memcpy(out, m_window.data() + (m_pos - m_windowPos), static_cast<size_t>(n));
        m_pos += n;
        return true;
    }
    if (n >= m_chunk) {
        if (!m_file.readAt(m_pos, out, n))
            return false;
        m_pos += n;
        return true;
    }
    // Here n is below m_chunk and at most left(), so len covers it: with 100 bytes left and a
    // chunk of 4096, len is 100.
    const int64_t len = std::min(m_chunk, left());
    m_window.resize(static_cast<size_t>(m_chunk));
    if (!m_file.readAt(m_pos, m_window.data(), len)) {
        // The failed read may have overwritten part of the window, so its old range must not match
        // again.
        m_windowLen = 0;
        return false;
    }
    m_windowPos = m_pos;
    m_windowLen = len;
    std::memcpy(out, m_window.data(), static_cast<size_t>(n));
    m_pos += n;
    return true;
}

bool ResultCursor::skip(int64_t n)
{
    if (n < 0 || n > left())
        return false;
    m_pos += n;
    return true;
}

bool ResultCursor::readText(QString &text, bool &present)
{
    int32_t n = 0;
    if (!readLong(n))
        return false;
    present = n >= 1;
    text.clear();
    if (!present)
        return true;
    if (n > left())
        return false;
    QByteArray bytes(n, Qt::Uninitialized);
    if (!read(bytes.data(), n))
        return false;
    text = text::fromAnsi(bytes);
    return true;
}
