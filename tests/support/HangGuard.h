// The bound of a test's guard against a hang or a quadratic walk: far above the real time,
// and ten times that in the sanitizer build, whose checks slow every step down.
#pragma once

#include <QtGlobal>

namespace testsupport {

constexpr qint64 HangGuardMs(qint64 milliseconds)
{
#ifdef VELORN_SANITIZED
    return milliseconds * 10;
#else
    return milliseconds;
#endif
}

} // namespace testsupport
