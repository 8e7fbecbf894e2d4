// libFuzzer target: any bytes as a settings hive file. Reads it, copies the tree and
// writes it back; the text written must read back to the same text, so that what a hive
// holds (kept lines of other programs included) survives any number of saves.
#include "platform/registry/HiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace registry;
    const HiveKey read = parseHive(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const HiveKey copy = read;
    const QByteArray once = formatHive(copy);
    if (formatHive(parseHive(once)) != once) {
        std::fprintf(stderr, "a hive written back reads differently\n");
        std::abort();
    }
    return 0;
}
