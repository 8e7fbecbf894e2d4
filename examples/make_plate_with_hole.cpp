// Writes the bundled example result: a square plate with a central circular hole under
// increasing uniaxial tension, with the analytic elastic (Kirsch) solution for an
// infinite plate in plane stress. Units: mm, N, MPa.
//
// Usage: make_plate_with_hole <output.qvd>
#include "platform/text/Cp932.h"
#include "platform/vb/WholeFile.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Material and geometry.
constexpr double kYoung = 205000.0;   // MPa (steel)
constexpr double kPoisson = 0.3;
constexpr double kHoleRadius = 10.0;  // mm
constexpr double kHalfWidth = 50.0;   // mm: the plate spans -50..50 in X and Y
// Mesh: rays around the hole (a multiple of 8 so the plate corners lie on rays) and node
// rings from the hole to the plate edge; rings beyond kQuadRings are cut into triangles.
constexpr int kRays = 72;
constexpr int kRings = 18;
constexpr int kQuadRings = 11;
constexpr double kGrading = 1.12;     // ratio of successive ring spacings
// Load: remote tension along X in kSteps equal increments.
constexpr int kSteps = 10;
constexpr double kLoadStep = 20.0;    // MPa per step
// An element whose mean von Mises stress reaches this has failed and is absent from
// that step on.
constexpr double kFailureStress = 400.0; // MPa

// Little-endian result-file fields appended to a byte array.
class FieldWriter
{
public:
    void putRaw(const QByteArray &b) { m_bytes.append(b); }
    void putLong(int32_t v) { m_bytes.append(reinterpret_cast<const char *>(&v), 4); }
    void putDouble(double v) { m_bytes.append(reinterpret_cast<const char *>(&v), 8); }
    void putText(const QString &s)
    {
        const QByteArray b = text::toAnsi(s);
        putLong(static_cast<int32_t>(b.size()));
        m_bytes.append(b);
    }
    void putBlock(const std::vector<double> &values)
    {
        putLong(static_cast<int32_t>(values.size()));
        for (double v : values)
            putDouble(v);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

struct Point
{
    double x;
    double y;
};

// Stresses and displacements of the Kirsch solution at a point, per MPa of remote stress.
struct Field
{
    double ux, uy, sxx, syy, txy;
};

Field Kirsch(Point p)
{
    const double r = std::hypot(p.x, p.y);
    const double t = std::atan2(p.y, p.x);
    const double a = kHoleRadius;
    const double ar2 = a * a / (r * r);
    const double ar4 = ar2 * ar2;
    const double mu = kYoung / (2 * (1 + kPoisson));
    const double kappa = (3 - kPoisson) / (1 + kPoisson); // plane stress
    const double c = a / (8 * mu);
    Field f;
    f.ux = c * (r / a * (kappa + 1) * std::cos(t)
                + 2 * a / r * ((1 + kappa) * std::cos(t) + std::cos(3 * t))
                - 2 * std::pow(a / r, 3) * std::cos(3 * t));
    f.uy = c * (r / a * (kappa - 3) * std::sin(t)
                + 2 * a / r * ((1 - kappa) * std::sin(t) + std::sin(3 * t))
                - 2 * std::pow(a / r, 3) * std::sin(3 * t));
    f.sxx = 1 - ar2 * (1.5 * std::cos(2 * t) + std::cos(4 * t)) + 1.5 * ar4 * std::cos(4 * t);
    f.syy = -ar2 * (0.5 * std::cos(2 * t) - std::cos(4 * t)) - 1.5 * ar4 * std::cos(4 * t);
    f.txy = -ar2 * (0.5 * std::sin(2 * t) + std::sin(4 * t)) + 1.5 * ar4 * std::sin(4 * t);
    return f;
}

double VonMises(double sxx, double syy, double txy)
{
    return std::sqrt(sxx * sxx - sxx * syy + syy * syy + 3 * txy * txy);
}

// Node of ray i on ring j (both 0-based), numbered from 1.
int32_t NodeNumber(int i, int j)
{
    return static_cast<int32_t>(j * kRays + (i % kRays) + 1);
}

std::vector<Point> MakeNodes()
{
    std::vector<Point> nodes;
    const double total = (std::pow(kGrading, kRings) - 1) / (kGrading - 1);
    for (int j = 0; j <= kRings; ++j) {
        const double s = (std::pow(kGrading, j) - 1) / (kGrading - 1) / total;
        for (int i = 0; i < kRays; ++i) {
            const double t = 2 * std::numbers::pi * i / kRays;
            const double edge = kHalfWidth / std::max(std::abs(std::cos(t)), std::abs(std::sin(t)));
            const double r = kHoleRadius + (edge - kHoleRadius) * s;
            nodes.push_back({r * std::cos(t), r * std::sin(t)});
        }
    }
    return nodes;
}

// Counter-clockwise quadrilaterals near the hole, triangle pairs further out.
std::vector<std::vector<int32_t>> MakeElements()
{
    std::vector<std::vector<int32_t>> elements;
    for (int j = 0; j < kRings; ++j) {
        for (int i = 0; i < kRays; ++i) {
            const int32_t a = NodeNumber(i, j), b = NodeNumber(i, j + 1);
            const int32_t c = NodeNumber(i + 1, j + 1), d = NodeNumber(i + 1, j);
            if (j < kQuadRings) {
                elements.push_back({a, b, c, d});
            } else {
                elements.push_back({a, b, d});
                elements.push_back({b, c, d});
            }
        }
    }
    return elements;
}

// Signature, version, title and the items: displacements first, flagged as such.
void WriteHead(FieldWriter &file)
{
    file.putRaw("QVD10");
    file.putLong(100);
    file.putText(QStringLiteral("円孔を有する平板の一軸引張 (Kirsch 解, 平面応力)"));
    struct ItemDef
    {
        QString name;
        int32_t group;
        int32_t flags;
    };
    const ItemDef items[] = {
        {QStringLiteral("変位 X"), -1, 1},
        {QStringLiteral("変位 Y"), -1, 2},
        {QStringLiteral("応力 σx"), -1, 0},
        {QStringLiteral("応力 σy"), -1, 0},
        {QStringLiteral("せん断応力 τxy"), -1, 0},
        {QStringLiteral("ミーゼス応力"), -1, 0},
        {QStringLiteral("要素平均ミーゼス応力"), 0, 0},
    };
    file.putLong(static_cast<int32_t>(std::size(items)));
    for (const ItemDef &item : items) {
        file.putText(item.name);
        file.putLong(item.group);
        file.putLong(item.flags);
    }
}

void WriteMesh(FieldWriter &file, const std::vector<Point> &nodes,
               const std::vector<std::vector<int32_t>> &elements)
{
    file.putLong(static_cast<int32_t>(nodes.size()));
    file.putLong(static_cast<int32_t>(elements.size()));
    for (const Point &p : nodes) {
        file.putDouble(p.x);
        file.putDouble(p.y);
    }
    for (const auto &element : elements) {
        file.putLong(static_cast<int32_t>(element.size()));
        for (int32_t n : element)
            file.putLong(n);
    }
    for (int k = 0; k < 4; ++k)
        file.putLong(0); // reserved
}

// One step per load increment; elements that have failed are absent from then on.
void WriteSteps(FieldWriter &file, const std::vector<Point> &nodes,
                const std::vector<std::vector<int32_t>> &elements)
{
    std::vector<Field> unit(nodes.size());
    std::transform(nodes.begin(), nodes.end(), unit.begin(), Kirsch);
    std::vector<int32_t> states(elements.size(), 0);
    for (int step = 1; step <= kSteps; ++step) {
        const double load = kLoadStep * step;
        std::vector<double> ux, uy, sxx, syy, txy, mises;
        for (const Field &f : unit) {
            ux.push_back(load * f.ux);
            uy.push_back(load * f.uy);
            sxx.push_back(load * f.sxx);
            syy.push_back(load * f.syy);
            txy.push_back(load * f.txy);
            mises.push_back(load * VonMises(f.sxx, f.syy, f.txy));
        }
        std::vector<double> elementMises;
        int absent = 0;
        for (size_t e = 0; e < elements.size(); ++e) {
            double sum = 0;
            for (int32_t n : elements[e])
                sum += mises[static_cast<size_t>(n - 1)];
            const double mean = sum / static_cast<double>(elements[e].size());
            if (mean >= kFailureStress)
                states[e] = -1;
            if (states[e] < 0) {
                ++absent;
                continue;
            }
            elementMises.push_back(mean);
        }
        std::printf("step %d: %.0f MPa, %d elements absent\n", step, load, absent);
        file.putDouble(0.1 * step); // load factor
        // Odd steps carry a name; the reader names the others by their time.
        file.putText(step % 2 ? QStringLiteral("荷重 %1 MPa").arg(load) : QString());
        for (int32_t state : states)
            file.putLong(state);
        for (const auto *block : {&ux, &uy, &sxx, &syy, &txy, &mises, &elementMises})
            file.putBlock(*block);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.qvd>\n", argv[0]);
        return 2;
    }
    const std::vector<Point> nodes = MakeNodes();
    const std::vector<std::vector<int32_t>> elements = MakeElements();
    FieldWriter file;
    WriteHead(file);
    WriteMesh(file, nodes, elements);
    WriteSteps(file, nodes, elements);

    if (!vb::WriteWholeFile(QString::fromLocal8Bit(argv[1]), file.bytes())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
