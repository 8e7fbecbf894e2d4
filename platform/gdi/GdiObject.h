// Pens, brushes and fonts that a device context selects; handles are shared pointers,
// so an object lives while a context holds it or a painter keeps its handle.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QFont>
#include <QString>

#include <memory>

namespace gdi {

class GdiObject
{
public:
    enum class Type { Pen, Brush, Font };
    virtual ~GdiObject() = default;
    virtual Type type() const = 0;
};

// A pen: style (PS_* with PS_GEOMETRIC, an end cap and a join for geometric pens), width,
// colour. Cosmetic pens wider than 1 draw solid whatever their style, as GDI's CreatePen
// does.
class Pen final : public GdiObject
{
public:
    Pen(int32_t style, int32_t width, COLORREF color) : m_style(style), m_width(width), m_color(color) {}
    Type type() const override { return Type::Pen; }
    int32_t style() const { return m_style & PS_STYLE_MASK; }
    bool isGeometric() const { return (m_style & PS_GEOMETRIC) != 0; }
    int32_t endCap() const { return m_style & PS_ENDCAP_MASK; }
    int32_t join() const { return m_style & PS_JOIN_MASK; }
    int32_t width() const { return m_width; }
    COLORREF color() const { return m_color; }

private:
    int32_t m_style;
    int32_t m_width;
    COLORREF m_color;
};

// A brush: solid, hatched (HS_* hatch) or hollow.
class Brush final : public GdiObject
{
public:
    enum class Kind { Solid, Hatched, Hollow };
    Brush(Kind kind, COLORREF color, int32_t hatch = 0) : m_kind(kind), m_color(color), m_hatch(hatch) {}
    Type type() const override { return Type::Brush; }
    Kind kind() const { return m_kind; }
    COLORREF color() const { return m_color; }
    int32_t hatch() const { return m_hatch; }

private:
    Kind m_kind;
    COLORREF m_color;
    int32_t m_hatch;
};

// The fields of a logical font that this program sets.
struct LogFont
{
    int32_t height = 0;      // > 0 cell height, < 0 character height, 0 a default size
    int32_t escapement = 0;  // direction of the text, tenths of a degree counter-clockwise
    int32_t weight = 400;    // 100..900, 0 = normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t charSet = 1;
    QString faceName;
};

// A font: the logical font and the Qt font that draws it, sized so that its cell
// (ascent + descent) or its character height is the requested number of device units,
// at most 8192.
class Font final : public GdiObject
{
public:
    explicit Font(const LogFont &logFont);
    Type type() const override { return Type::Font; }
    const LogFont &logFont() const { return m_logFont; }
    const QFont &qFont() const { return m_qFont; }

private:
    LogFont m_logFont;
    QFont m_qFont;
};

using HGDIOBJ = std::shared_ptr<const GdiObject>;
using HPEN = std::shared_ptr<const Pen>;
using HBRUSH = std::shared_ptr<const Brush>;
using HFONT = std::shared_ptr<const Font>;

// CreatePen: a cosmetic pen (width 0 or 1 is one device unit wide).
HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
// ExtCreatePen with PS_GEOMETRIC and a solid brush: a styled pen of any width, its end
// caps and joins from the style's PS_ENDCAP_* and PS_JOIN_* bits (round when none is
// given). Dashes of styled pens end flat, so that their gaps stay open. Returns null for
// a width below 1 (GDI refuses it).
HPEN CreateGeometricPen(int32_t style, int32_t width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A hatched brush; null for a hatch outside HS_HORIZONTAL..HS_DIAGCROSS.
HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color);
HFONT CreateFontIndirect(const LogFont &logFont);
// A stock object; the same object every time, never destroyed. Null for an unknown index.
HGDIOBJ GetStockObject(StockObject index);

} // namespace gdi
