// Colour mapping, MulDiv and the system values of the GDI-style drawing layer.
#include "platform/gdi/Gdi.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace gdi {

QColor toQColor(COLORREF color)
{
    // Red sits in the low byte, so 0x00FF8000 gives red 0, green 128, blue 255. The colour comes
    // out opaque.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

COLORREF fromQColor(const QColor &color)
{
    // The alpha of the Qt colour is dropped, so a translucent colour maps to the same value as its
    // opaque form.
    return RGB(color.red(), color.green(), color.blue());
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    // Two 32-bit factors multiply to at most 2^62 in magnitude, so the product cannot overflow.
    const int64_t product = int64_t(a) * int64_t(b);
    const int64_t divisor = c;
    // Division truncates towards zero and the remainder takes the product's sign. For -7 * 1 / 2
    // the quotient is -3 and the remainder -1; twice 1 reaches 2 and the signs differ, so the
    // result becomes -4.
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // Round half away from zero.
    if (2 * std::llabs(remainder) >= std::llabs(divisor))
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    // INT32_MIN * -1 / 1 gives 2^31 and ends here. A true result of -1 looks the same to the
    // caller.
    if (quotient > std::numeric_limits<int32_t>::max() || quotient < std::numeric_limits<int32_t>::min())
        return -1;
    return int32_t(quotient);
}

COLORREF GetSysColor(int32_t index)
{
    // Read anew on each call, so a changed application palette shows at the next call.
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        return fromQColor(palette.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT:
        return fromQColor(palette.color(QPalette::Active, QPalette::Text));
    case COLOR_HIGHLIGHT:
        return fromQColor(palette.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return fromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_3DFACE:
        return fromQColor(palette.color(QPalette::Active, QPalette::Button));
    case COLOR_3DSHADOW:
        return fromQColor(palette.color(QPalette::Active, QPalette::Dark));
    case COLOR_3DHILIGHT:
        return fromQColor(palette.color(QPalette::Active, QPalette::Light));
    case COLOR_3DDKSHADOW:
        return fromQColor(palette.color(QPalette::Active, QPalette::Shadow));
    case COLOR_3DLIGHT:
        return fromQColor(palette.color(QPalette::Active, QPalette::Midlight));
    default:
        return 0;
    }
}

int32_t screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

} // namespace gdi
