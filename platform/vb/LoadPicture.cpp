// Pictures decoded from bounded reads of regular files.
#include "platform/vb/LoadPicture.h"

#include "platform/vb/WholeFile.h"

namespace vb {

QImage LoadPicture(const QString &path)
{
    const FileRead read = ReadWholeFile(path, kMaxPictureBytes);
    return read.ok() ? QImage::fromData(read.bytes) : QImage();
}

} // namespace vb
