// One paper a printer offers: its name and its code (the Windows paper id, stable
// across runs and printers).
#pragma once

#include <QString>

#include <cstdint>

namespace drawlib {

class Paper
{
public:
    Paper(const QString &name, int32_t code) : m_name(name), m_code(code) {}

    const QString &Name() const { return m_name; }
    int32_t Code() const { return m_code; }

private:
    QString m_name;
    int32_t m_code;
};

} // namespace drawlib
