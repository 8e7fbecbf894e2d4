// Result files for tests, built field by field.
#include "tests/support/ResultFileWriter.h"

#include "platform/text/Cp932.h"

#include <bit>

// Serializes result files by appending each field's native bytes to one buffer, which is why a
// little-endian host is required here. The record helpers reduce to the put methods, and these all
// end in raw(), the one place where bytes enter the buffer or go straight to the file. In memory
// the buffer is the result; with a path it drains in large blocks and finish() writes the rest.
// Nothing checks the order or the counts, so callers must make the calls in file order. A failed
// open or write stays recorded in m_ok until finish() reports it.
static_assert(std::endian::native == std::endian::little, "result files are little-endian");

namespace {
constexpr qsizetype kFlushSize = 8 << 20;
}

ResultFileWriter::ResultFileWriter() = default;

ResultFileWriter::ResultFileWriter(const QString &path) : m_file(path), m_streaming(true)
{
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_buffer.reserve(kFlushSize + (1 << 16));
}

ResultFileWriter::~ResultFileWriter()
{
    // Covers a writer that was never finished, but the outcome is lost here; call finish() to
    // learn of a failure.
    if (m_streaming && m_file.isOpen())
        finish();
}

void ResultFileWriter::flushIfLarge()
{
    if (!m_streaming || m_buffer.size() < kFlushSize)
        return;
    // After one failure the && skips further writes, yet the buffer is still emptied, so memory
    // stays bounded.
    m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
    m_buffer.clear();
}

bool ResultFileWriter::finish()
{
    if (!m_streaming)
        return m_ok;
    if (m_file.isOpen()) {
        m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        // flush() stands first so that it runs even after a failed write; it also reveals errors
        // of bytes QFile still held in its own buffer.
        m_ok = m_file.flush() && m_ok;
        m_file.close();
    }
    return m_ok;
}

ResultFileWriter &ResultFileWriter::raw(QByteArrayView bytes)
{
    // A block of 8 MiB or more skips the copy into the buffer. The buffered bytes must go out
    // first, or the file order would break.
    if (m_streaming && bytes.size() >= kFlushSize) {
        m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        m_ok = m_ok && m_file.write(bytes.data(), bytes.size()) == bytes.size();
        return *this;
    }
    m_buffer.append(bytes.data(), bytes.size());
    flushIfLarge();
    return *this;
}

ResultFileWriter &ResultFileWriter::putLong(int32_t value)
{
    return raw(QByteArrayView(reinterpret_cast<const char *>(&value), 4));
}

ResultFileWriter &ResultFileWriter::putDouble(double value)
{
    return raw(QByteArrayView(reinterpret_cast<const char *>(&value), 8));
}

ResultFileWriter &ResultFileWriter::putLongs(std::span<const int32_t> values)
{
    return raw(QByteArrayView(reinterpret_cast<const char *>(values.data()),
                              qsizetype(values.size_bytes())));
}

ResultFileWriter &ResultFileWriter::putDoubles(std::span<const double> values)
{
    return raw(QByteArrayView(reinterpret_cast<const char *>(values.data()),
                              qsizetype(values.size_bytes())));
}

ResultFileWriter &ResultFileWriter::putText(const QString &text)
{
    const QByteArray bytes = text::toAnsi(text);
    // The count is of encoded bytes, not characters: "設" is one character but writes 2, then its
    // two bytes.
    putLong(static_cast<int32_t>(bytes.size()));
    return raw(bytes);
}

ResultFileWriter &ResultFileWriter::header(const QString &title, int32_t version,
                                           QByteArrayView signature)
{
    raw(signature);
    putLong(version);
    return putText(title);
}

ResultFileWriter &ResultFileWriter::items(const std::vector<Item> &list)
{
    putLong(static_cast<int32_t>(list.size()));
    for (const Item &item : list)
        putText(item.name).putLong(item.group).putLong(item.flags);
    return *this;
}

ResultFileWriter &ResultFileWriter::meshCounts(int32_t nodeCount, int32_t elementCount)
{
    return putLong(nodeCount).putLong(elementCount);
}

ResultFileWriter &ResultFileWriter::nodes(std::span<const double> xy)
{
    return putDoubles(xy);
}

ResultFileWriter &ResultFileWriter::element(std::span<const int32_t> nodeNumbers)
{
    putLong(static_cast<int32_t>(nodeNumbers.size()));
    return putLongs(nodeNumbers);
}

ResultFileWriter &ResultFileWriter::element(std::initializer_list<int32_t> nodeNumbers)
{
    return element(std::span<const int32_t>(nodeNumbers.begin(), nodeNumbers.size()));
}

ResultFileWriter &ResultFileWriter::reserved()
{
    return putLong(0).putLong(0).putLong(0).putLong(0);
}

ResultFileWriter &ResultFileWriter::stepHead(double time, const QString &name,
                                             std::span<const int32_t> states)
{
    putDouble(time).putText(name);
    // No count precedes the states, so their number has to match the element count given to
    // meshCounts().
    return putLongs(states);
}

ResultFileWriter &ResultFileWriter::block(std::span<const double> values)
{
    putLong(static_cast<int32_t>(values.size()));
    return putDoubles(values);
}

ResultFileWriter &ResultFileWriter::block(std::initializer_list<double> values)
{
    return block(std::span<const double>(values.begin(), values.size()));
}

QByteArray ResultFileWriter::workedExample()
{
    ResultFileWriter w;
    const double xy[] = {0, 0, 1, 0, 0, 1};
    const int32_t present[] = {0};
    const int32_t absent[] = {-1};
    w.header(QStringLiteral("demo"))
        .items({{QString(), 0, 0}})
        .meshCounts(3, 1)
        .nodes(xy)
        .element({1, 2, 3})
        .reserved();
    w.stepHead(1.0, QStringLiteral("first"), present).block({5.0});
    w.stepHead(2.0, QString(), absent).block(std::span<const double>());
    // The sizes add up as header 17, items 16, counts 8, nodes 48, element 16, reserved 16, first
    // step 21 + 12, second step 16 + 4: 174 bytes.
    return w.bytes();
}

QByteArray ResultFileWriter::build(const Result &result)
{
    ResultFileWriter w;
    std::vector<double> xy = result.xy;
    // Three nodes get (0,0), (1,1), (2,4). On this parabola no three nodes lie on a line, so a
    // triangle of distinct nodes has an area. The product is taken in double, since n * n would
    // overflow int32_t from 46341 on.
    if (xy.empty())
        for (int32_t n = 0; n < result.nodeCount; ++n)
            xy.insert(xy.end(), {double(n), double(n) * n});
    w.header(result.title).items(result.items);
    w.meshCounts(result.nodeCount, static_cast<int32_t>(result.elements.size())).nodes(xy);
    for (const auto &element : result.elements)
        w.element(element);
    w.reserved();
    for (const Step &step : result.steps) {
        w.stepHead(step.time, step.name, step.states);
        for (const auto &values : step.blocks)
            w.block(values);
    }
    return w.bytes();
}

bool ResultFileWriter::save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, and flush() brings out errors before the file closes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size() && file.flush();
}
