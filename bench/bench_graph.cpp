// Speed of the plotting engine's redraw at 1920 x 1080: 100 series of 10,000 points each,
// every point with a circle marker, on automatic axes with grid lines and tick values.
#include "core/FontSubstitutions.h"
#include "graph/clsPlot.h"
#include "platform/gdi/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>

namespace {

void Fill(clsPlot& plot, int32_t seriesCount, int32_t pointCount)
{
    for (int32_t s = 1; s <= seriesCount; ++s) {
        for (int32_t i = 0; i < pointCount; ++i)
            plot.DataAdd(s, float(i), float(std::sin(i * 0.001 + s * 0.1) * s));
        plot.setDataLineColor(s, s * 0x020305);
        plot.setDataDotStyle(s, 1);
        plot.setDataDotColor(s, s * 0x050302);
        plot.setDataDotFillStyle(s, 8);
        plot.setDataDotFillColor(s, 0xFFFFFF);
    }
}

void BM_RedrawGraph(benchmark::State& state)
{
    const auto seriesCount = int32_t(state.range(0));
    const auto pointCount = int32_t(state.range(1));
    clsPlot plot;
    Fill(plot, seriesCount, pointCount);
    plot.SetDrawArea(0, 0, 1920, 1080);
    plot.setGraphTitle(QStringLiteral("節点の時刻歴"));
    plot.setScaleLabel(0, QStringLiteral("時間"));
    plot.setScaleLabel(1, QStringLiteral("応力"));
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (auto _ : state) {
        gdi::DeviceContext dc(&image);
        plot.Redraw(&dc);
    }
    state.counters["points"] = double(seriesCount) * pointCount;
    state.SetItemsProcessed(int64_t(state.iterations()) * seriesCount * pointCount);
}

// The goal: 100 series x 10,000 points under 150 ms. The smaller sizes show that a
// redraw grows linearly with the points.
BENCHMARK(BM_RedrawGraph)
    ->Args({100, 10000})
    ->Args({100, 1000})
    ->Args({10, 10000})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SubstituteFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
