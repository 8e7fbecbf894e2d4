// Makes allocations of this process fail once it holds more than a given amount of
// address space beyond what it holds now, for the duration of a scope: the way running
// out of memory looks to the program.
#pragma once

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t moreBytes)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = currentSize() + moreBytes;
        m_set = currentSize() > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    // False when the limit could not be set.
    bool isSet() const { return m_set; }

private:
    // The address space the process holds now (VmSize), in bytes; 0 when unknown.
    static rlim_t currentSize()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
        return 0;
    }

    rlimit m_saved{};
    bool m_set = false;
};
