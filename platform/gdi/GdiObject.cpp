// Creation of pens, brushes and fonts, and the stock objects.
#include "platform/gdi/GdiObject.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace gdi {

namespace {

constexpr int32_t kDefaultCellHeight = 16;
// The largest cell or character height drawn: about 69 cm on a 300 dpi page. Larger
// requests (a ten-million-point font) are drawn at this height; the font engine's own
// metrics overflow a little above twice this size.
constexpr int64_t kMaxFontHeight = 8192;

// The font is taken by value, so trying a size leaves the caller's font unchanged.
int cellHeightAt(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).height();
}

// The pixel size (em) whose cell height comes nearest to cell, preferring smaller.
int pixelSizeForCell(const QFont &font, int64_t cell)
{
    constexpr int64_t reference = 256;
    const int64_t referenceCell = cellHeightAt(font, int(reference));
    // Scales from the cell measured at 256 pixels, rounding to nearest. If that cell is 300 high,
    // a cell of 16 gives (4096 + 150) / 300 = 14. A font that reports no height falls back to the
    // cell itself.
    const int64_t scaled = referenceCell > 0 ? (cell * reference + referenceCell / 2) / referenceCell : cell;
    int best = int(std::clamp<int64_t>(scaled, 1, kMaxFontHeight));
    int64_t bestError = std::llabs(cellHeightAt(font, best) - cell);
    // Real cell heights are whole pixels and need not grow in proportion to the size, so both
    // neighbours of the estimate are measured too. The pair is fixed before the loop starts, so a
    // new best does not shift the second candidate.
    for (int candidate : {best - 1, best + 1}) {
        if (candidate < 1 || candidate > kMaxFontHeight)
            continue;
        const int64_t error = std::llabs(cellHeightAt(font, candidate) - cell);
        if (error < bestError || (error == bestError && candidate < best)) {
            best = candidate;
            bestError = error;
        }
    }
    return best;
}

} // namespace

// Family, weight and slant are set before the size, because pixelSizeForCell measures m_qFont as
// it stands. The escapement and character set stay in m_logFont only; a user of qFont() has to
// apply them itself.
Font::Font(const LogFont &logFont) : m_logFont(logFont)
{
    if (!logFont.faceName.isEmpty())
        m_qFont.setFamily(logFont.faceName);
    const int weight = logFont.weight <= 0 ? 400 : qBound(1, logFont.weight, 1000);
    m_qFont.setWeight(QFont::Weight(weight));
    m_qFont.setItalic(logFont.italic);
    m_qFont.setUnderline(logFont.underline);
    m_qFont.setStrikeOut(logFont.strikeOut);
    // In 64 bits: the height may be any 32-bit value, INT32_MIN included.
    const int64_t height = logFont.height;
    // A negative height is the em size and needs no measuring: -12 gives 12 pixels. A positive one
    // is a cell height that has to be searched for, and 0 asks for a cell of 16.
    if (height < 0)
        m_qFont.setPixelSize(int(std::min(-height, kMaxFontHeight)));
    else
        m_qFont.setPixelSize(pixelSizeForCell(m_qFont, height > 0 ? std::min(height, kMaxFontHeight) : kDefaultCellHeight));
}

HPEN CreatePen(int32_t style, int32_t width, COLORREF color)
{
    // The mask cuts off PS_GEOMETRIC with the cap and join bits, so isGeometric() is false for
    // these pens. A negative width becomes 0.
    return std::make_shared<const Pen>(style & PS_STYLE_MASK, qMax(0, width), color);
}

HPEN CreateGeometricPen(int32_t style, int32_t width, COLORREF color)
{
    if (width < 1)
        return nullptr;
    return std::make_shared<const Pen>(
        (style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) | PS_GEOMETRIC, width, color);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return std::make_shared<const Brush>(Brush::Kind::Solid, color);
}

HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return std::make_shared<const Brush>(Brush::Kind::Hatched, color, hatch);
}

HFONT CreateFontIndirect(const LogFont &logFont)
{
    return std::make_shared<const Font>(logFont);
}

HGDIOBJ GetStockObject(StockObject index)
{
    // Built once, on the first call for any index, and that includes the font, whose measuring
    // needs a running QGuiApplication. Indexes 9 to 12 have no object and stay null.
    static const std::array<HGDIOBJ, 14> stock = [] {
        std::array<HGDIOBJ, 14> objects;
        objects[WHITE_BRUSH] = CreateSolidBrush(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = CreateSolidBrush(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = CreateSolidBrush(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = CreateSolidBrush(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = CreateSolidBrush(RGB(0, 0, 0));
        objects[NULL_BRUSH] = std::make_shared<const Brush>(Brush::Kind::Hollow, 0);
        objects[WHITE_PEN] = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        objects[BLACK_PEN] = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        objects[NULL_PEN] = CreatePen(PS_NULL, 0, 0);
        // The empty face name leaves the family at Qt's default font.
        objects[SYSTEM_FONT] = CreateFontIndirect(LogFont{kDefaultCellHeight, 0, 700, false, false, false, 1, {}});
        return objects;
    }();
    if (index < 0 || size_t(index) >= stock.size())
        return nullptr;
    return stock[size_t(index)];
}

} // namespace gdi
