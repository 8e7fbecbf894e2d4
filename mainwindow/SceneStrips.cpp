// Elements sorted into strips of device rows.
#include "mainwindow/SceneStrips.h"

#include "core/ParallelTasks.h"
#include "mainwindow/SceneTools.h"

#include <algorithm>
#include <climits>

namespace {

// Elements per run sorted by one task.
constexpr size_t kRunLength = 1 << 16;

} // namespace

SceneStrips::SceneStrips(int32_t width, int32_t height, const ResultMesh &mesh, const std::vector<QPoint> &points)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_count(size_t((m_height + kRows - 1) / kRows))
{
    const ResultElementList elements = mesh.Elements();
    m_parts.resize((elements.size() + kRunLength - 1) / kRunLength);
    if (m_count == 0)
        return;
    parallel::RunTasks(m_parts.size(), [&](size_t run) {
        std::vector<std::vector<int32_t>> &part = m_parts[run];
        part.resize(m_count);
        const size_t end = std::min(elements.size(), (run + 1) * kRunLength);
        for (size_t e = run * kRunLength; e < end; ++e) {
            if (e < mesh.Group.size() && mesh.Group[e] < 0)
                continue;
            int32_t top = INT32_MAX;
            int32_t bottom = INT32_MIN;
            for (const int32_t n : elements[e].Nodes) {
                if (!sceneTools::isNode(n, points))
                    continue;
                top = std::min(top, points[size_t(n)].y());
                bottom = std::max(bottom, points[size_t(n)].y());
            }
            // Lines and fills between the nodes never leave their rows.
            if (top > bottom || bottom < 0 || top >= m_height)
                continue;
            const auto first = size_t(std::max(top, 0) / kRows);
            const auto last = size_t(std::min(bottom, m_height - 1) / kRows);
            for (size_t s = first; s <= last; ++s)
                part[s].push_back(int32_t(e));
        }
    });
}

const SceneStrips &SceneStrips::of(PaintInfo &info, const gdi::DeviceContext &dc, const ResultMesh &mesh,
                                   const std::vector<QPoint> &points)
{
    if (!info.Strips)
        info.Strips = std::make_shared<const SceneStrips>(dc.GetDeviceCaps(gdi::HORZRES),
                                                          dc.GetDeviceCaps(gdi::VERTRES), mesh, points);
    return *info.Strips;
}

QRect SceneStrips::rows(size_t s) const
{
    const int32_t top = int32_t(s) * kRows;
    return QRect(0, top, m_width, std::min(kRows, m_height - top));
}
