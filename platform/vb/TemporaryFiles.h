// The table of the temporary files that this process's writes hold, which a signal handler
// that ends the program at once removes.
#pragma once

#include <QByteArray>

namespace vb {

struct TemporaryFileSlot;

// An entry of the table: the name of a temporary file in a folder (a descriptor the write
// keeps open), held from before the file is made until after it is renamed or removed, so
// that an end at any moment of the write leaves no file behind. The names are random: a
// name whose file is not made yet names nothing else, and its removal removes nothing.
// When the table is full the write goes on without an entry, and so does a write of a name
// longer than NAME_MAX bytes, which names no file (its calls fail with ENAMETOOLONG).
class TemporaryFileEntry
{
public:
    // Holds name in folder.
    TemporaryFileEntry(int folder, const QByteArray &name);
    ~TemporaryFileEntry(); // releases the entry when release() did not
    TemporaryFileEntry(const TemporaryFileEntry &) = delete;
    TemporaryFileEntry &operator=(const TemporaryFileEntry &) = delete;

    const QByteArray &name() const { return m_name; }
    // Holds another name in place of the former one, whose file this write did not make
    // (another file had the name); a name that is too long releases the entry.
    void setName(const QByteArray &name);
    // Takes the entry off the table, once its file is renamed or removed. False when
    // RemoveTemporaryFiles took it first: that removal may still use the folder, which must
    // then stay open.
    bool release();

private:
    int m_folder;
    QByteArray m_name;
    TemporaryFileSlot *m_slot;
};

// Removes the files the table names at this moment: for a signal handler that ends the
// program at once. Async-signal-safe: it only reads a fixed table and unlinks. An entry it
// takes stays taken, so no write reuses its folder's descriptor meanwhile.
void RemoveTemporaryFiles();

} // namespace vb
