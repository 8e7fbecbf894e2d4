// Pictures read from files named by the user, the settings or a module's descriptor.
#pragma once

#include <QImage>
#include <QString>

namespace vb {

// The largest picture file read.
constexpr qint64 kMaxPictureBytes = qint64(64) * 1024 * 1024;

// The picture in the file at path, read through ReadWholeFile: a regular file of at most
// kMaxPictureBytes, never waiting on a FIFO or a device. A null image when there is no
// such file or its bytes are no picture.
QImage LoadPicture(const QString &path);

} // namespace vb
