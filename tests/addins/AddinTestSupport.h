// Add-in folders made of copies of the recording module, what its runs recorded, and a
// fixture with an add-in manager and answered message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

namespace addinTest {

// A descriptor with the given name and provider (and optional extra JSON members).
QByteArray descriptor(const QString &name, const QString &provider = QString(),
                      const QString &extra = QString());

// Copies the recording module into folder as base.so with the descriptor base.addin
// (none when descriptorJson is empty); answers the module's canonical path.
QString addModule(const QString &folder, const QString &base, const QByteArray &descriptorJson);

// Marks the ELF file at path as built for another machine (ARM).
void makeForeign(const QString &path);

// What the module at path does on its next runs (see modules/recording_module.c).
void setMode(const QString &modulePath, const QString &mode);
// Whether the module at path was loaded, and the runs it recorded, one map a run.
bool wasLoaded(const QString &modulePath);
QList<QMap<QString, QString>> runsOf(const QString &modulePath);

} // namespace addinTest

// A temporary add-in folder, message boxes answered from a queue (Yes once it is empty)
// and recorded, and gAddinManager initialised for the run.
class AddinTest : public ::testing::Test
{
protected:
    struct Box
    {
        QString prompt;
        int buttons = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // A copy of the recording module in the add-in folder.
    QString addModule(const QString &base, const QString &name, const QString &provider = QString());
    QString folder() const { return dir.path() + QStringLiteral("/addin/"); }

    QTemporaryDir dir;
    QList<Box> boxes;
    std::deque<int> answers;
};
