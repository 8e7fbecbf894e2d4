// The log file in the temporary folder.
#include "core/clsLogger.h"

#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Judges clsLogger by what lands on disk, read through readAll, and by the message boxes it
// raises, which a handler collects in a list. The file name is built here from the temporary
// folder and the application title.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(clsLogger, WritesCrLfLinesIntoTheTemporaryFolder)
{
    ASSERT_FALSE(QDir::tempPath().endsWith(u'/'));
    const QString path = QDir::tempPath() + u'/' + vb::AppTitle() + QStringLiteral(".log");
    {
        // Old content longer than the new shows that the logger starts the file afresh.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer log that must go away");
    }
    {
        clsLogger logger;
        logger.DumpMessage(QStringLiteral("開始"));
        logger.DumpMessage(QString());
        // Read while the logger still lives, so each line must already be written; an empty
        // message gives a bare CR LF.
        EXPECT_EQ(readAll(path), QByteArray("\xe9\x96\x8b\xe5\xa7\x8b\r\n\r\n"));
        logger.DumpMessage(QStringLiteral("end"));
    }
    EXPECT_EQ(readAll(path), QByteArray("\xe9\x96\x8b\xe5\xa7\x8b\r\n\r\nend\r\n"));
}

TEST(clsLogger, ReportsAFolderItCannotWriteTo)
{
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", savedTemp + "/no/such/folder");
    QList<vb::MsgBoxRequest> boxes;
    vb::setMsgBoxHandler([&boxes](const vb::MsgBoxRequest &request) {
        boxes.append(request);
        return vb::vbOK;
    });
    {
        clsLogger logger;
        logger.DumpMessage(QStringLiteral("lost"));
    }
    // The handler refers to the local list, so it must go before the list does.
    vb::setMsgBoxHandler(nullptr);
    qputenv("TMPDIR", savedTemp);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).prompt, QStringLiteral("ログファイルを開くことができません。"));
    EXPECT_EQ(boxes.at(0).buttons, vb::vbInformation);
    EXPECT_EQ(boxes.at(0).title, vb::AppTitle());
}
