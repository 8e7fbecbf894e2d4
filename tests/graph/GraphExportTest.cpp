// A graph's CSV text: both graph kinds exactly, with either separator, hidden series,
// quotes and empty graphs; the saved file read back by Python's csv module, and a failed
// save that keeps the old file and says so.
#include "graph/GraphExport.h"
#include "graph/clsPlot.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/UnwritableFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// The quotes and the comma make this title a test of the quoting: in the file each inner quote is
// doubled, so it reads "変位 ""最大"", X", and a reader of the CSV must get this very string back.
const QString kTitle = QStringLiteral("変位 \"最大\", X");

// A time history of picks 1 and 5 over three steps: times 0, 0.5, 1.
void historyOfTwoNodes(clsPlot &plot)
{
    plot.setGraphTitle(kTitle);
    plot.setScaleLabel(0, QStringLiteral("時間"));
    plot.setScaleLabel(1, QStringLiteral("変位"));
    // The second row spans the exponents: 1e-7 must come out as 1.00000E-7, and -123456.7 is
    // rounded to six significant digits as -1.23457E5.
    const float values[2][3] = {{12.5f, -0.5f, 0}, {1e-7f, -123456.7f, 3}};
    // Series count from 1 and the C++ array from 0, hence values[i - 1] below.
    for (int32_t i = 1; i <= 2; ++i) {
        for (int32_t j = 0; j < 3; ++j)
            plot.DataAdd(i, 0.5f * float(j), values[i - 1][j]);
    }
    plot.setDataLabel(1, QStringLiteral("節点 1"));
    plot.setDataLabel(2, QStringLiteral("節点 5"));
    // Only the legend of series 2 is hidden. The expected texts still hold its column, so a hidden
    // legend must not drop the series from the export.
    plot.setDataLegendHidden(2, true);
}

// A distribution of two steps along picks at 0, 1.5 and 3.
void distributionOfTwoSteps(clsPlot &plot)
{
    plot.setGraphTitle(QStringLiteral("分布"));
    plot.setScaleLabel(0, QStringLiteral("距離"));
    plot.setScaleLabel(1, QStringLiteral("応力"));
    for (int32_t i = 1; i <= 2; ++i) {
        // The value i * 10 + j names its own series and point: 22 is the third point of series 2,
        // so swapped rows or columns show at once.
        for (int32_t j = 0; j < 3; ++j)
            plot.DataAdd(i, 1.5f * float(j), float(i * 10 + j));
    }
    plot.setDataLabel(1, QStringLiteral("STEP 1"));
    plot.setDataLabel(2, QStringLiteral("STEP 2"));
    plot.setDataLegendHidden(1, true);
}

// The rows Python's csv module reads from the file; fails the test when it refuses it.
QJsonArray readWithPython(const QString &path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // A gtest ASSERT returns without a value and would not compile in a function returning
    // QJsonArray. The checks here therefore only record a failure, and the run goes on.
    EXPECT_FALSE(python.isEmpty()) << "python3 is needed";
    QProcess process;
    process.start(python, {QStringLiteral(VELORN_SOURCE_DIR "/tests/support/tools/read_csv.py"), path});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Output that is no JSON array gives an empty array here, which the caller's row count then
    // catches.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

} // namespace

TEST(GraphCsvText, TimeHistoryWithEitherSeparator)
{
    clsPlot plot;
    historyOfTwoNodes(plot);
    // Kind 0 writes one row for each time, with a column for each series. The label row starts
    // with an empty field above the times, and no line break follows the last row.
    EXPECT_EQ(GraphCsvText(plot, 0, QStringLiteral(",")),
              QStringLiteral("HISTORY,\"変位 \"\"最大\"\", X\",\"時間\",\"変位\"\r\n"
                             ",\"節点 1\",\"節点 5\"\r\n"
                             "0.00000E0,1.25000E1,1.00000E-7\r\n"
                             "5.00000E-1,-5.00000E-1,-1.23457E5\r\n"
                             "1.00000E0,0.00000E0,3.00000E0"));
    // Only the separator changes. The comma inside the title stays, and the quotes stay as well.
    EXPECT_EQ(GraphCsvText(plot, 0, QStringLiteral("\t")),
              QStringLiteral("HISTORY\t\"変位 \"\"最大\"\", X\"\t\"時間\"\t\"変位\"\r\n"
                             "\t\"節点 1\"\t\"節点 5\"\r\n"
                             "0.00000E0\t1.25000E1\t1.00000E-7\r\n"
                             "5.00000E-1\t-5.00000E-1\t-1.23457E5\r\n"
                             "1.00000E0\t0.00000E0\t3.00000E0"));
}

TEST(GraphCsvText, DistributionInEitherOrientation)
{
    clsPlot plot;
    distributionOfTwoSteps(plot);
    // Each series takes two rows: its label with the positions, then an empty field with the
    // values below them. The first word is left out because it is all that the orientation
    // changes.
    const QString body = QStringLiteral(",\"分布\",\"距離\",\"応力\"\r\n"
                                        "\"STEP 1\",0.00000E0,1.50000E0,3.00000E0\r\n"
                                        ",1.00000E1,1.10000E1,1.20000E1\r\n"
                                        "\"STEP 2\",0.00000E0,1.50000E0,3.00000E0\r\n"
                                        ",2.00000E1,2.10000E1,2.20000E1");
    EXPECT_EQ(GraphCsvText(plot, 1, QStringLiteral(",")), QStringLiteral("HORIZONTAL") + body);
    plot.setOrientation(3);
    EXPECT_EQ(GraphCsvText(plot, 1, QStringLiteral(",")), QStringLiteral("VERTICAL") + body);
}

TEST(GraphCsvText, GraphsWithoutSeriesAndOtherKinds)
{
    clsPlot plot;
    // Without series, kind 1 ends right after its heading, while kind 0 still writes the line
    // break that leads to its now empty label row.
    EXPECT_EQ(GraphCsvText(plot, 1, QStringLiteral(",")), QStringLiteral("HORIZONTAL,\"\",\"\",\"\""));
    EXPECT_EQ(GraphCsvText(plot, 0, QStringLiteral(",")), QStringLiteral("HISTORY,\"\",\"\",\"\"\r\n"));
    // The plot is filled first, so the empty results below come from the kinds 2 and -1 and not
    // from a lack of data.
    historyOfTwoNodes(plot);
    EXPECT_EQ(GraphCsvText(plot, 2, QStringLiteral(",")), QString());
    EXPECT_EQ(GraphCsvText(plot, -1, QStringLiteral(",")), QString());

    // A series shorter than the first leaves its fields empty, nothing is read beyond it.
    plot.DataRemove(2, 3);
    // The separator before the missing value remains, so the last row still has three fields.
    EXPECT_TRUE(GraphCsvText(plot, 0, QStringLiteral(",")).endsWith(QStringLiteral("\r\n1.00000E0,0.00000E0,")));
}

TEST(GraphCsvFile, PythonReadsEveryValueAndText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    clsPlot plot;
    historyOfTwoNodes(plot);
    ASSERT_TRUE(SaveGraphCsvFile(path, GraphCsvText(plot, 0, QStringLiteral(","))));

    const QJsonArray rows = readWithPython(path);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              QVariantList({QStringLiteral("HISTORY"), kTitle, QStringLiteral("時間"), QStringLiteral("変位")}));
    EXPECT_EQ(rows[1].toArray().toVariantList(),
              QVariantList({QString(), QStringLiteral("節点 1"), QStringLiteral("節点 5")}));
    for (int32_t j = 1; j <= 3; ++j) {
        // Two rows, heading and labels, precede the data and j counts from 1: step 1 is rows[2],
        // step 3 is rows[4].
        const QJsonArray row = rows[j + 1].toArray();
        ASSERT_EQ(row.size(), 3);
        // The times 0, 0.5 and 1 survive six digits unchanged, so they can be compared exactly,
        // unlike the values.
        EXPECT_EQ(row[0].toString().toFloat(), plot.DataBase(1, j));
        for (int32_t i = 1; i <= 2; ++i) {
            // Six significant digits: equal to a relative 5e-6.
            const double expected = plot.DataPlot(i, j);
            // For -123456.7 the file says -123457, off by about 0.3 where 0.62 is allowed. For an
            // expected 0 the tolerance is 0 too, so the text must read back as exactly zero.
            EXPECT_NEAR(row[i].toString().toDouble(), expected, std::abs(expected) * 5e-6) << i << "," << j;
        }
    }
}

TEST(GraphCsvFile, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.csv"));
    {
        // The block closes the file, and so flushes it, before the saves below try to replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    QStringList messages;
    QList<int> styles;
    // The handler answers in place of a real message box, which would wait for a user, and keeps
    // each text and style for the checks.
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        styles.append(request.buttons);
        return vb::vbOK;
    });
    clsPlot plot;
    // A data row takes at least 19 characters, so a thousand of them are far beyond the 100-byte
    // limit set below.
    for (int i = 1; i <= 1000; ++i)
        plot.DataAdd(1, float(i), float(i));
    const QString text = GraphCsvText(plot, 0, QStringLiteral(","));
    // What the user reads: what failed, the file and the system's reason.
    const auto told = [&](int error) {
        return QStringLiteral("CSVファイルへ書き込むことができません。\r\n") + path + QStringLiteral("\r\n")
               + QString::fromLocal8Bit(std::strerror(error));
    };
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(SaveGraphCsvFile(path, text));
    }
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("old\r\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], told(EFBIG));
    {
        UnwritableFolder folder(dir.path());
        // Where the folder could not be made unwritable, this half is skipped and just the message
        // of the first failure is checked.
        if (folder.done()) {
            EXPECT_FALSE(SaveGraphCsvFile(path, text));
            EXPECT_EQ(testsupport::FileBytes(path), QByteArray("old\r\n"));
            // An immutable folder (as root) refuses with EPERM, one without write permission with EACCES.
            ASSERT_EQ(messages.size(), 2);
            EXPECT_TRUE(messages[1] == told(EPERM) || messages[1] == told(EACCES)) << messages[1].toStdString();
        }
    }
    // The handler holds references to the local lists, so it is removed before they go out of
    // scope.
    vb::setMsgBoxHandler(nullptr);
    // The mask 0xF0 keeps the icon bits of the style and drops the button choice in the low four:
    // 17, critical with OK and Cancel, gives 16, which is vbCritical.
    for (const int style : styles)
        EXPECT_EQ(style & 0xF0, vb::vbCritical);
}
