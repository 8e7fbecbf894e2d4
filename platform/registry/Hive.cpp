// The per-user hive file.
#include "platform/registry/Hive.h"

#include "platform/registry/HiveFormat.h"
#include "platform/vb/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QtGlobal>

namespace registry {

namespace {

// How long a writer waits for another instance to finish its write.
constexpr int kLockTimeoutMs = 10000;

std::optional<HiveKey> readHiveFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return parseHive({});
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseHive(file.readAll());
}

bool writeHiveFile(const QString &path, const HiveKey &root)
{
    QString error;
    if (vb::WriteWholeFile(path, formatHive(root), &error))
        return true;
    qWarning("registry: cannot write %s: %s", qPrintable(path), qPrintable(error));
    return false;
}

// Takes the lock of the hive at path; false (with a warning) when it cannot be had.
bool lockHive(const QString &path, QLockFile &lock)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning("registry: cannot create the folder of %s", qPrintable(path));
        return false;
    }
    if (!lock.tryLock(kLockTimeoutMs)) {
        qWarning("registry: cannot lock %s (error %d)", qPrintable(path), int(lock.error()));
        return false;
    }
    return true;
}

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

} // namespace

struct WriteBatch::State
{
    explicit State(const QString &hive) : path(hive), lock(lockPath(hive)) {}

    QString path;
    QLockFile lock;
    std::optional<HiveKey> root; // nullopt when the batch could not start
    bool changed = false;
};

namespace {

// The batch of this thread while one lives.
thread_local WriteBatch::State *currentBatch = nullptr;

} // namespace

QString hivePath()
{
    const QString path = qEnvironmentVariable("VELORN_REGISTRY");
    if (!path.isEmpty())
        return path;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/velorn/user.reg");
}

std::optional<HiveKey> readHive()
{
    if (currentBatch)
        return currentBatch->root;
    return readHiveFile(hivePath());
}

bool updateHive(const std::function<bool(HiveKey &root)> &change)
{
    if (currentBatch) {
        if (!currentBatch->root)
            return false;
        if (change(*currentBatch->root))
            currentBatch->changed = true;
        return true;
    }
    const QString path = hivePath();
    QLockFile lock(lockPath(path));
    if (!lockHive(path, lock))
        return false;
    std::optional<HiveKey> root = readHiveFile(path);
    if (!root) {
        qWarning("registry: cannot read %s", qPrintable(path));
        return false;
    }
    return !change(*root) || writeHiveFile(path, *root);
}

WriteBatch::WriteBatch()
{
    if (currentBatch)
        return;
    m_state = std::make_unique<State>(hivePath());
    if (lockHive(m_state->path, m_state->lock)) {
        m_state->root = readHiveFile(m_state->path);
        if (!m_state->root)
            qWarning("registry: cannot read %s", qPrintable(m_state->path));
    }
    currentBatch = m_state.get();
}

WriteBatch::~WriteBatch()
{
    if (m_state && currentBatch == m_state.get())
        currentBatch = nullptr;
}

bool WriteBatch::commit()
{
    if (!m_state)
        return true;
    currentBatch = nullptr;
    const std::unique_ptr<State> state = std::move(m_state);
    return state->root && (!state->changed || writeHiveFile(state->path, *state->root));
}

} // namespace registry
