// A fresh hive file for each test, and reading it back as text.
#pragma once

#include "platform/registry/Hive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
