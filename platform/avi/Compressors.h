// The video compressors the movie writer offers, and the compressor choice in the form
// the registry keeps it.
#pragma once

#include "platform/avi/AviTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace avi {

struct Compressor
{
    uint32_t fccHandler;
    QString name;
    bool supportsQuality;
    int32_t defaultQuality; // used for ICQUALITY_DEFAULT
};

// The compressors that accept frames of the input format (24- or 32-bit BI_RGB,
// bottom-up), the uncompressed one first; empty for any other format.
QList<Compressor> compressorsFor(const BitmapInfoHeader &input);

// The compressor with that handler code, nullptr when there is none.
const Compressor *findCompressor(uint32_t fccHandler);

// One frame as the compressor codes it: the bottom-up 24-bit DIB rows for full frames,
// a JPEG image for Motion JPEG (quality 0-10000, ICQUALITY_DEFAULT for the default).
// Empty when the image cannot be coded.
QByteArray compressFrame(const Compressor &compressor, const QImage &image, int32_t quality);

// The compressor choice as stored: REG_DWORD values "Target" (the handler code) and
// "Quality"; the key-frame interval and the data rate are not stored.
struct RegistryValue
{
    QString name;
    int32_t value;
};
QList<RegistryValue> registryValues(const CompVars &choice);

// Takes a stored value into choice when its name is "Target" or "Quality" in any case;
// false (choice unchanged) for any other name.
bool applyRegistryValue(CompVars &choice, const QString &name, int32_t value);

} // namespace avi
