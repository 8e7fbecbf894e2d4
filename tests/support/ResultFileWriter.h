// Builds result files for tests: raw fields for damaged files, record helpers for
// well-formed ones. Bytes stay in memory, or with a path stream to the file in large
// blocks so that results of millions of nodes are written quickly.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class ResultFileWriter
{
public:
    struct Item
    {
        QString name; // empty: no name (length 0)
        int32_t group = -1;
        int32_t flags = 0;
    };

    struct Step
    {
        double time = 0;
        QString name; // empty: no name
        std::vector<int32_t> states;              // one per element
        std::vector<std::vector<double>> blocks;  // one per item
    };

    // A whole small result.
    struct Result
    {
        QString title;
        std::vector<Item> items;
        int32_t nodeCount = 0;
        std::vector<double> xy; // X, Y per node; empty: node n at (n, n * n)
        std::vector<std::vector<int32_t>> elements; // 1-based node numbers
        std::vector<Step> steps;
    };

    // In memory: see bytes().
    ResultFileWriter();
    // Streams to path (created or truncated); finish() completes it.
    explicit ResultFileWriter(const QString &path);
    ~ResultFileWriter();
    ResultFileWriter(const ResultFileWriter &) = delete;
    ResultFileWriter &operator=(const ResultFileWriter &) = delete;

    // Raw fields.
    ResultFileWriter &raw(QByteArrayView bytes);
    ResultFileWriter &putLong(int32_t value);
    ResultFileWriter &putDouble(double value);
    ResultFileWriter &putLongs(std::span<const int32_t> values);
    ResultFileWriter &putDoubles(std::span<const double> values);
    // A text field: CP932 byte count, then the bytes (none for an empty text).
    ResultFileWriter &putText(const QString &text);

    // Records, in file order.
    ResultFileWriter &header(const QString &title, int32_t version = 100,
                             QByteArrayView signature = "QVD10");
    ResultFileWriter &items(const std::vector<Item> &items);
    ResultFileWriter &meshCounts(int32_t nodeCount, int32_t elementCount);
    // X and Y of each node in turn.
    ResultFileWriter &nodes(std::span<const double> xy);
    // One element: its node count, then its 1-based node numbers.
    ResultFileWriter &element(std::span<const int32_t> nodeNumbers);
    ResultFileWriter &element(std::initializer_list<int32_t> nodeNumbers);
    ResultFileWriter &reserved();
    // The head of a step record: time and name (empty: no name), then the element states.
    ResultFileWriter &stepHead(double time, const QString &name, std::span<const int32_t> states);
    // One item block: the value count, then the values.
    ResultFileWriter &block(std::span<const double> values);
    ResultFileWriter &block(std::initializer_list<double> values);

    // Bytes written so far (in memory only).
    const QByteArray &bytes() const { return m_buffer; }
    // Flushes and closes the file; false when a write failed.
    bool finish();

    // The 174-byte example: one unnamed element item of group 0, three nodes, one
    // triangle, step "first" at time 1 (value 5 on the element) and an unnamed step at
    // time 2 with the element absent.
    static QByteArray workedExample();
    static QByteArray build(const Result &result);
    // Writes bytes to path; false on failure.
    static bool save(const QString &path, const QByteArray &bytes);

private:
    void flushIfLarge();

    QByteArray m_buffer;
    QFile m_file;
    bool m_streaming = false;
    bool m_ok = true;
};
