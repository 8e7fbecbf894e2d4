// The table of temporary files, read by a signal handler: fixed slots, lock-free atomics.
#include "platform/vb/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vb {

namespace {

// A slot's state: the descriptor of the file's folder while its name is held; kFree, or
// kBusy while a write writes the name or once a removal has taken the slot.
constexpr int kFree = -1;
constexpr int kBusy = -2;
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

struct TemporaryFileSlot
{
    std::atomic<int> folder{kFree};
    char name[NAME_MAX + 1];
};

namespace {

// More than the writes the program runs at once.
TemporaryFileSlot gSlots[16];

// Whether name fits a slot. A longer name names no file (its write fails with
// ENAMETOOLONG), and cut to fit it would name another file, which a removal would take.
bool fits(const QByteArray &name)
{
    return name.size() <= NAME_MAX;
}

// Writes name, which fits, into slot, which the caller holds as kBusy, and publishes it.
void publish(TemporaryFileSlot &slot, int folder, const QByteArray &name)
{
    std::memcpy(slot.name, name.constData(), size_t(name.size()));
    slot.name[name.size()] = '\0';
    slot.folder.store(folder);
}

} // namespace

TemporaryFileEntry::TemporaryFileEntry(int folder, const QByteArray &name)
    : m_folder(folder), m_name(name), m_slot(nullptr)
{
    if (!fits(name))
        return;
    for (TemporaryFileSlot &slot : gSlots) {
        int expected = kFree;
        if (slot.folder.compare_exchange_strong(expected, kBusy)) {
            publish(slot, folder, name);
            m_slot = &slot;
            return;
        }
    }
}

TemporaryFileEntry::~TemporaryFileEntry()
{
    release();
}

void TemporaryFileEntry::setName(const QByteArray &name)
{
    m_name = name;
    int expected = m_folder;
    if (!m_slot || !m_slot->folder.compare_exchange_strong(expected, kBusy))
        return;
    if (fits(name)) {
        publish(*m_slot, m_folder, name);
    } else {
        m_slot->folder.store(kFree);
        m_slot = nullptr;
    }
}

bool TemporaryFileEntry::release()
{
    TemporaryFileSlot *slot = m_slot;
    m_slot = nullptr;
    int expected = m_folder;
    return !slot || slot->folder.compare_exchange_strong(expected, kFree);
}

void RemoveTemporaryFiles()
{
    const int saved = errno;
    for (TemporaryFileSlot &slot : gSlots) {
        int folder = slot.folder.load();
        if (folder >= 0 && slot.folder.compare_exchange_strong(folder, kBusy))
            ::unlinkat(folder, slot.name, 0);
    }
    errno = saved;
}

} // namespace vb
