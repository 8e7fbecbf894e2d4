// Whole-file writes through a temporary file and a rename.
#include "platform/vb/WholeFile.h"

#include <QSaveFile>

namespace vb {

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(path);
    // commit() does not report a flush that fails (a full disk, a size limit): the buffer
    // is flushed and checked here, so a short file is never renamed over the old one.
    const bool complete = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                          && file.flush();
    if (!complete)
        file.cancelWriting();
    if (complete && file.commit())
        return true;
    if (errorString)
        *errorString = file.errorString();
    return false;
}

} // namespace vb
