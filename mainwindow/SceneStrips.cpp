// Elements sorted into strips of device rows.
#include "mainwindow/SceneStrips.h"

#include "core/ParallelTasks.h"
#include "mainwindow/SceneTools.h"

#include <algorithm>
#include <climits>

namespace {

// Elements per part sorted by one task.
constexpr size_t kPartLength = 1 << 16;

} // namespace

// Sorts in parallel without a lock: task p writes only m_parts[p], and m_parts gets its full
// length before the tasks start. m_count rounds up, so a height of 100 gives (100 + 31) / 32 = 4
// strips. It reads m_height, which therefore has to stay declared before it.
SceneStrips::SceneStrips(int32_t width, int32_t height, const ResultMesh &mesh, const std::vector<QPoint> &points)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_count(size_t((m_height + kRows - 1) / kRows))
{
    const ResultElementList elements = mesh.Elements();
    m_parts.resize((elements.size() + kPartLength - 1) / kPartLength);
    if (m_count == 0)
        return;
    parallel::RunTasks(m_parts.size(), [&](size_t p) {
        std::vector<std::vector<Run>> &part = m_parts[p];
        part.resize(m_count);
        const size_t end = std::min(elements.size(), (p + 1) * kPartLength);
        for (size_t e = p * kPartLength; e < end; ++e) {
            // An element beyond the end of Group counts as present, as in
            // sceneTools::elementGroup.
            if (e < mesh.Group.size() && mesh.Group[e] < 0)
                continue;
            // The inverted start values make an element without a valid node end with top >
            // bottom, which drops it below.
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
            // Clamping keeps both indexes below m_count. With a height of 100, rows -5 to 70 give
            // first = 0 and last = 70 / 32 = 2.
            const auto first = size_t(std::max(top, 0) / kRows);
            const auto last = size_t(std::min(bottom, m_height - 1) / kRows);
            for (size_t s = first; s <= last; ++s) {
                std::vector<Run> &runs = part[s];
                // e only rises within a part, so comparing with the last run is enough: 5, 6, 7, 9
                // become {5, 8} and {9, 10}.
                if (!runs.empty() && runs.back().end == int32_t(e))
                    ++runs.back().end;
                else
                    runs.push_back({int32_t(e), int32_t(e) + 1});
            }
        }
    });
}

const SceneStrips &SceneStrips::of(PaintInfo &info, const gdi::DeviceContext &dc, const ResultMesh &mesh,
                                   const std::vector<QPoint> &points)
{
    // Later calls return the stored strips whatever dc, mesh and points they pass. The test is not
    // synchronised, so the first call belongs before the drawing threads start.
    if (!info.Strips)
        info.Strips = std::make_shared<const SceneStrips>(dc.GetDeviceCaps(gdi::HORZRES),
                                                          dc.GetDeviceCaps(gdi::VERTRES), mesh, points);
    return *info.Strips;
}

QRect SceneStrips::rows(size_t s) const
{
    // The last strip may be shorter: with a height of 100, strip 3 starts at row 96 and has 4
    // rows. s must be below count().
    const int32_t top = int32_t(s) * kRows;
    return QRect(0, top, m_width, std::min(kRows, m_height - top));
}
