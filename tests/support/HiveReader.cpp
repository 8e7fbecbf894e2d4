// Runs the independent hive reader of the test tools.
#include "tests/support/HiveReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

QJsonObject ReadHiveWithPython(const QString &path)
{
    // The reader takes the file on its standard input: a path under /proc/self (the hive in
    // a folder whose name is no UTF-8) names nothing in another process.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << file.errorString().toStdString();
        return {};
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(VELORN_SOURCE_DIR "/tests/support/tools/read_hive.py"), QStringLiteral("/dev/stdin")});
    python.write(file.readAll());
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "read_hive.py: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
