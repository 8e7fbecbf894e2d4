// One paper a printer offers: its name and its code (the Windows paper id, stable
// across runs and printers).
#pragma once

#include <QPageSize>
#include <QString>

#include <cstdint>

namespace drawlib {

class Paper
{
public:
    explicit Paper(const QPageSize &size) : m_size(size), m_name(size.name()), m_code(size.windowsId()) {}

    const QString &Name() const { return m_name; }
    int32_t Code() const { return m_code; }
    // The size as the printer names it: its key is the media a job asks the queue for.
    const QPageSize &pageSize() const { return m_size; }

private:
    QPageSize m_size;
    QString m_name;
    int32_t m_code;
};

} // namespace drawlib
