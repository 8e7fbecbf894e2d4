// The bundled example result: what it shows, and that its generator still writes it.
#include "ModelTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>

using namespace mdVelornResultModel;

namespace {

const QString kExample = QStringLiteral(VELORN_SOURCE_DIR "/examples/plate-with-hole.qvd");

// The node nearest to (x, y).
int32_t NodeAt(const ResultModel &m, float x, float y)
{
    int32_t best = 0;
    for (int32_t n = 1; n < m.Mesh.NodeCount; ++n) {
        const ResultNode &a = m.Mesh.Nodes()[size_t(n)];
        const ResultNode &b = m.Mesh.Nodes()[size_t(best)];
        if (std::hypot(a.X - x, a.Y - y) < std::hypot(b.X - x, b.Y - y))
            best = n;
    }
    return best;
}

int32_t AbsentCount(const ResultModel &m)
{
    return int32_t(std::count_if(m.Mesh.Group.begin(), m.Mesh.Group.end(), [](int32_t s) { return s < 0; }));
}

} // namespace

TEST(ExampleResult, GeneratorWritesTheBundledFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plate.qvd"));
    QProcess generator;
    generator.start(QStringLiteral(VELORN_EXAMPLE_GENERATOR), {path});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0);
    QFile written(path);
    QFile bundled(kExample);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == bundled.readAll());
    EXPECT_LT(QFileInfo(kExample).size(), 2 << 20);
}

TEST(ExampleResult, PlateWithHoleUnderIncreasingTension)
{
    ResultModel m;
    ASSERT_TRUE(OpenResultFile(kExample, m));
    EXPECT_TRUE(m.Title.contains(QStringLiteral("円孔")));
    EXPECT_EQ(m.DispXItem, 0);
    EXPECT_EQ(m.DispYItem, 1);
    EXPECT_EQ(m.Items[2].Name, QStringLiteral("応力 σx"));
    EXPECT_LT(m.Items[2].Group, 0);
    EXPECT_GE(m.Items.back().Group, 0);
    ASSERT_EQ(m.StepCount, 10);
    EXPECT_EQ(m.Steps[0].Name, QStringLiteral("荷重 20 MPa"));
    EXPECT_EQ(m.Steps[1].Name, "Time : 0.200");
    EXPECT_FALSE(m.LineElementsOnly);

    // Kirsch: three times the remote tension at the top of the hole, minus once at its side.
    const int32_t top = NodeAt(m, 0, 10);
    const int32_t side = NodeAt(m, 10, 0);
    int32_t absent = 0;
    for (int32_t s = 0; s < m.StepCount; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(LoadStep(s, 2, m, false, -1));
        const float load = 20.0f * float(s + 1);
        EXPECT_NEAR(m.Values[2].Values[size_t(top)], 3 * load, 1e-3 * load);
        EXPECT_NEAR(m.Values[3].Values[size_t(side)], -load, 1e-3 * load);
        EXPECT_GT(m.Values[0].Values[size_t(side)], 0.0f); // the hole widens along the load
        // Failed elements stay absent; some fail before the last step.
        EXPECT_GE(AbsentCount(m), absent);
        absent = AbsentCount(m);
    }
    EXPECT_GT(absent, 0);
    ASSERT_TRUE(LoadStep(0, 2, m, false, -1));
    EXPECT_EQ(AbsentCount(m), 0);
}
