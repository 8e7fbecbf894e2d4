// The present elements of a paint sorted into strips of device rows, so that the strips
// can be drawn on several threads at once: each strip lists, in element order, the
// elements whose drawn nodes reach its rows.
#pragma once

#include "mainwindow/PaintInfo.h"
#include "model/ResultModel.h"
#include "platform/gdi/DeviceContext.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class SceneStrips
{
public:
    // Rows per strip: few enough that the strips outnumber the cores and share the work
    // out evenly, many enough that few elements reach into two.
    static constexpr int32_t kRows = 32;

    // The strips of a device of width x height pixels for the elements of mesh at the
    // loaded step, drawn at points; sorted on several threads.
    SceneStrips(int32_t width, int32_t height, const ResultMesh &mesh, const std::vector<QPoint> &points);

    // The strips of this paint on dc, made on the first call.
    static const SceneStrips &of(PaintInfo &info, const gdi::DeviceContext &dc, const ResultMesh &mesh,
                                 const std::vector<QPoint> &points);

    size_t count() const { return m_count; }
    // The device rows of strip s, the device's width across.
    QRect rows(size_t s) const;
    // Calls visit(e) for every element of strip s, in element order.
    template <class Visit> void forEach(size_t s, Visit &&visit) const
    {
        for (const std::vector<std::vector<Run>> &part : m_parts)
            for (const Run &run : part[s])
                for (int32_t e = run.first; e < run.end; ++e)
                    visit(size_t(e));
    }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    size_t m_count = 0;
    // Elements first to end - 1: neighbouring elements mostly fall into the same strips.
    struct Run
    {
        int32_t first;
        int32_t end;
    };
    // Per part of the elements, sorted on one thread: the part's elements of each strip.
    std::vector<std::vector<std::vector<Run>>> m_parts;
};
