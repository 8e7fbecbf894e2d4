// The per-user hive file.
#include "platform/registry/Hive.h"

#include "platform/registry/HiveFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QtGlobal>

namespace registry {

namespace {

// How long a writer waits for another instance to finish its write.
constexpr int kLockTimeoutMs = 10000;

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
    const QString path = hivePath();
    QFile file(path);
    if (!QFileInfo::exists(path))
        return parseHive({});
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseHive(file.readAll());
}

bool updateHive(const std::function<bool(HiveKey &root)> &change)
{
    const QString path = hivePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning("registry: cannot create the folder of %s", qPrintable(path));
        return false;
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        qWarning("registry: cannot lock %s (error %d)", qPrintable(path), int(lock.error()));
        return false;
    }
    std::optional<HiveKey> root = readHive();
    if (!root) {
        qWarning("registry: cannot read %s", qPrintable(path));
        return false;
    }
    if (!change(*root))
        return true;
    const QByteArray text = formatHive(*root);
    QSaveFile file(path);
    // A short write (disk full, size limit) must not be committed.
    const bool complete = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    if (!complete)
        file.cancelWriting();
    if (!complete || !file.commit()) {
        qWarning("registry: cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace registry
