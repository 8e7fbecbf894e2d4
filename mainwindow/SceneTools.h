// Small helpers shared by the scene's drawing steps: saturating device coordinates,
// node-number checks and the pens of the line kinds.
#pragma once

#include "core/AppSettings.h"
#include "model/ResultModel.h"
#include "platform/drawlib/Transformer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace sceneTools {

// Device coordinates never go beyond this, so that a wild value cannot wrap around
// or overflow a later difference: it lies far outside any device all the same.
constexpr double kDeviceLimit = 1 << 30;

// The nearest whole number (halves to even), limited to +-kDeviceLimit; 0 for NaN.
inline int32_t nearest(double value)
{
    if (std::isnan(value))
        return 0;
    return vb::CLng(std::clamp(value, -kDeviceLimit, kDeviceLimit)).value_or(0);
}

// True when node is an index of points (node numbers from the file may lie outside).
inline bool isNode(int32_t node, const std::vector<QPoint>& points)
{
    return node >= 0 && static_cast<size_t>(node) < points.size();
}

// True when at least one of nodes is an index of points.
bool hasNode(std::span<const int32_t> nodes, const std::vector<QPoint>& points);

// The centre of an element drawn at points: the mean of the points of its nodes that are
// indexes of points, each coordinate to the nearest whole number (halves to even); (0, 0)
// when none is.
QPoint elementCenter(std::span<const int32_t> nodes, const std::vector<QPoint>& points);

// The transformer's mapping of model points, saturating at +-kDeviceLimit where the exact
// device point would not fit (the transformer itself answers 0 there: a spike to the
// corner).
class ModelMapper {
public:
    explicit ModelMapper(const drawlib::Transformer& transformer);
    QPoint map(double x, double y) const;

private:
    const drawlib::Transformer& m_transformer;
    QPointF m_origin; // the model point at device (0, 0)
    double m_scaleX = 0;
    double m_scaleY = 0;
};

// Device units of a length on paper in tenths of a millimetre, at least 1.
int32_t paperWidth(const drawlib::Transformer& transformer, int32_t tenths);

// Selects the geometric pen of a line kind (its width on paper); returns the previous pen.
gdi::HGDIOBJ SelectLinePen(
    gdi::DeviceContext& dc, const drawlib::Transformer& transformer, const LineStyle& line);

// The state of element e at the loaded step: negative when absent. Inline: the paint
// asks it of every element.
inline int32_t elementGroup(size_t e)
{
    const std::vector<int32_t>& group = gResultModel.Mesh.Group;
    return e < group.size() ? group[e] : 0;
}

} // namespace sceneTools
