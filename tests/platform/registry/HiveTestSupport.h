// A fresh hive file for each test, reading it back as text, and the warnings the hive gives.
#pragma once

#include "platform/registry/Hive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstring>
#include <ostream>

namespace registry {

inline void PrintTo(const WriteFailure &failure, std::ostream *out)
{
    *out << "{" << failure.file.toStdString() << ", stage " << int(failure.stage) << ", "
         << std::strerror(failure.error) << ", cut: " << std::strerror(failure.cutError) << "}";
}

} // namespace registry

class HiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("velorn/user.reg"));
        qputenv("VELORN_REGISTRY", m_path.toLocal8Bit());
    }

    QByteArray fileText() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFileText(const QByteArray &text) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// The warnings given while it lives, joined by line feeds; they reach no other handler.
class Warnings
{
public:
    Warnings() : m_previous(qInstallMessageHandler(&Warnings::take)) { texts().clear(); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    Warnings(const Warnings &) = delete;
    Warnings &operator=(const Warnings &) = delete;

    QString text() const { return texts().join(u'\n'); }

private:
    static QStringList &texts()
    {
        static QStringList given;
        return given;
    }
    static void take(QtMsgType, const QMessageLogContext &, const QString &message) { texts() << message; }

    QtMessageHandler m_previous;
};
