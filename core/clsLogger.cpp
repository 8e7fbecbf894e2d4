// The log file: opened when the logger is made, each line flushed as it is written so
// the log survives a crash.
#include "core/clsLogger.h"

#include "core/mdTips.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QDir>

clsLogger::clsLogger()
{
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty()) {
        m_file.setFileName(mdTips::AddSeparator(folder, QStringLiteral("/")) + vb::AppTitle()
                           + QStringLiteral(".log"));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
    }
    vb::MsgBox(QStringLiteral("ログファイルを開くことができません。"), vb::vbInformation,
               vb::AppTitle());
}

clsLogger::~clsLogger()
{
    m_file.close();
}

void clsLogger::DumpMessage(const QString &strMsg)
{
    if (!m_file.isOpen())
        return;
    m_file.write(strMsg.toUtf8() + "\r\n");
    m_file.flush();
}
