// The result properties window on a small result file and on a million nodes.
#include "dialogs/frmProperties.h"

#include "core/mdApplicationPropertyFile.h"
#include "dialogs/PropertyListModel.h"
#include "model/ResultModel.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/ProgressWatch.h"
#include "tests/support/ResultFileWriter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Writes a result file with 2 items, 6 nodes, 5 elements and 2 steps, opens it into model and
// collects message box texts in messages. The row numbers and counts in the tests follow from
// these figures.
class PropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The second dot tells the full name from the base name: the window title and the proposed
        // file name use only "run".
        path = dir.path() + QStringLiteral("/run.old.qvd");
        ResultFileWriter w;
        // Version 102 is shown as 1.02. The -1 makes Stress an item of the nodes, and the 0 makes
        // Strain one of the elements.
        w.header(QStringLiteral("平板の解析"), 102).items({{QStringLiteral("Stress"), -1, 0}, {QStringLiteral("Strain"), 0, 0}});
        // Twelve numbers are six x, y pairs: node 1 is (1.5, -0.25) and node 2 is (0.1234567, 2).
        w.meshCounts(6, 5).nodes(std::vector<double>{1.5, -0.25, 0.1234567, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // The elements are triangles given by node numbers counted from 1. The last repeats the
        // first and must still be listed as a record of its own.
        for (auto element : {std::vector<int32_t>{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {1, 2, 3}})
            w.element(element);
        w.reserved();
        // One state for each of the five elements.
        const std::vector<int32_t> states(5, 0);
        for (const auto &[time, name] : {std::pair{2.0, "S1"}, {0.123456789, "second"}}) {
            w.stepHead(time, QString::fromLatin1(name), states);
            // One block for each item, in item order: six node values for Stress, then five
            // element values for Strain.
            w.block({1, 2, 3, 4, 5, 6}).block({1, 2, 3, 4, 5});
        }
        ASSERT_TRUE(ResultFileWriter::save(path, w.bytes()));
        ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, model));
        // Answering here keeps a message box from opening and blocking the test.
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            messages << request.prompt;
            return vb::vbOK;
        });
    }

    void TearDown() override
    {
        // The handler holds this, so it must be gone before the fixture is destroyed.
        vb::setMsgBoxHandler(nullptr);
        mdVelornResultModel::CloseResultFile(model);
    }

public:
    // Gives each row as its two columns joined by a bar. The records under a section have an empty
    // first column, so their texts begin with the bar.
    static QStringList rows(const PropertyListModel &list)
    {
        QStringList texts;
        for (int row = 0; row < list.rowCount(); ++row)
            texts << list.text(row, 0) + u'|' + list.text(row, 1);
        return texts;
    }

    // A double-click with the left button on the row's first cell: press, release, then
    // the second press as a double-click.
    static void doubleClick(QTreeView *view, int row)
    {
        // visualRect gives a place in the viewport, so the row has to be scrolled into view before
        // its centre can be clicked.
        view->scrollTo(view->model()->index(row, 0));
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

protected:
    QTemporaryDir dir;
    QString path;
    ResultModel model;
    QStringList messages;
};

TEST_F(PropertiesTest, FixedRowsAndSectionHeadersAtLoad)
{
    frmProperties window(model, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("プロパティ - run"));
    const PropertyListModel &list = window.list();
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("項目"));
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("内容"));
    EXPECT_EQ(rows(list), (QStringList{
                              "パス|" + dir.path(),
                              "ファイル名|run.old.qvd",
                              "プレフィックス|QVD10",
                              "バージョン|1.02",
                              "解析タイトル|平板の解析",
                              "アイテム|2",
                              "節点|6",
                              "要素|5",
                              "ステップ|2",
                          }));
    // Only the four section headers, rows 5 to 8, carry an icon; the file's own details above them
    // have none.
    for (int row = 0; row < list.rowCount(); ++row)
        EXPECT_EQ(list.data(list.index(row, 0), Qt::DecorationRole).isValid(), row >= 5) << row;
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("保存(&S)..."));
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("閉じる"));
}

TEST_F(PropertiesTest, DoubleClickedHeadersOpenTheirRecordsInOrder)
{
    frmProperties window(model, nullptr);
    window.show();
    QTreeView *view = window.view();
    PropertyListModel &list = window.list();
    const QIcon closed = list.data(list.index(6, 0), Qt::DecorationRole).value<QIcon>();

    for (int header : {8, 7, 6, 5}) // last first, so the rows above stay put
        doubleClick(view, header);
    const QStringList opened = rows(list);
    // Values are rounded for display: the coordinate 0.1234567 becomes 0.12346, while 1.5 is
    // filled up to 1.500. A step's time of 2 is shown as 2.0.
    EXPECT_EQ(opened.mid(5), (QStringList{
                                 "アイテム|2",
                                 "|Stress ( 節点対象 )",
                                 "|Strain ( 要素対象 )",
                                 "節点|6",
                                 "|1 : 1.500, -0.250",
                                 "|2 : 0.12346, 2.000",
                                 "|3 : 3.000, 4.000",
                                 "|4 : 5.000, 6.000",
                                 "|5 : 7.000, 8.000",
                                 "|6 : 9.000, 10.000",
                                 "要素|5",
                                 "|1 : 1 - 2 - 3",
                                 "|2 : 2 - 3 - 4",
                                 "|3 : 3 - 4 - 5",
                                 "|4 : 4 - 5 - 6",
                                 "|5 : 1 - 2 - 3",
                                 "ステップ|2",
                                 "|1 : S1 ( 2.0 )",
                                 "|2 : second ( 0.12346 )",
                             }));
    // With everything open, row 5 heads the items, 8 the nodes, 15 the elements and 21 the steps.
    // Row 9 is thus the first node and row 22 the first step. Keys count from 0, though the shown
    // numbers start at 1, and a header has an empty key.
    EXPECT_EQ(list.data(list.index(9, 0), PropertyListModel::KeyRole).toString(), QStringLiteral("node-0"));
    EXPECT_EQ(list.data(list.index(22, 0), PropertyListModel::KeyRole).toString(), QStringLiteral("step-0"));
    EXPECT_EQ(list.data(list.index(8, 0), PropertyListModel::KeyRole).toString(), QString());

    // Records and fixed rows do nothing; the nodes close and open again alike.
    doubleClick(view, 10);
    doubleClick(view, 1);
    EXPECT_EQ(rows(list), opened);
    doubleClick(view, 8);
    // Closing the nodes takes out their six records, so the header of the elements moves up from
    // row 15 to row 9.
    EXPECT_EQ(list.rowCount(), opened.size() - 6);
    EXPECT_EQ(list.text(9, 0), QStringLiteral("要素"));
    // QIcon has no comparison operator, so the cache keys tell whether two icons are the same one.
    EXPECT_EQ(list.data(list.index(8, 0), Qt::DecorationRole).value<QIcon>().cacheKey(), closed.cacheKey());
    doubleClick(view, 8);
    EXPECT_EQ(rows(list), opened);
    EXPECT_NE(list.data(list.index(8, 0), Qt::DecorationRole).value<QIcon>().cacheKey(), closed.cacheKey());
}

TEST_F(PropertiesTest, NumbersTakeTheUsersDecimalSeparator)
{
    // A default-constructed QLocale is the current default, kept here to be put back. The default
    // is shared by the whole process, so later tests would otherwise see German numbers.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmProperties window(model, nullptr);
    PropertyListModel &list = window.list();
    list.toggle(PropertyListModel::Steps);
    list.toggle(PropertyListModel::Nodes);
    // The texts are fetched while German is still the default. The six nodes are rows 7 to 12, the
    // elements' header is 13 and the steps' header 14, so row 16 is the second step.
    const QStringList texts{list.text(3, 1), list.text(7, 1), list.text(16, 1)};
    QLocale::setDefault(previous);
    EXPECT_EQ(texts, (QStringList{"1,02", "1 : 1,500, -0,250", "2 : second ( 0,12346 )"}));
}

TEST_F(PropertiesTest, LineElementsOnlyAreNamedInTheElementRow)
{
    // Set before the window is made, so that the list is built from the changed model.
    model.LineElementsOnly = true;
    frmProperties window(model, nullptr);
    EXPECT_EQ(window.list().text(7, 1), QStringLiteral("5 [ 線要素のみ ]"));
}

TEST_F(PropertiesTest, SaveNeverReplacesTheResultOrItsPropertyFile)
{
    const QString property = mdApplication::PropertyFilePath(path);
    ASSERT_TRUE(ResultFileWriter::save(property, "<QVDPROPERTY/>"));
    const QString link = dir.path() + QStringLiteral("/link.txt");
    // On Unix this makes a symbolic link, a path with another name and ending that leads to the
    // result file.
    ASSERT_TRUE(QFile::link(path, link));
    QFile result(path);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QByteArray bytes = result.readAll();
    result.close();

    frmProperties window(model, nullptr);
    // Four spellings of two files. The link and the "./" path differ from the stored path as text,
    // so comparing strings alone would let them through.
    for (const QString &target : {path, property, link, dir.path() + QStringLiteral("/./run.old.qvd")}) {
        messages.clear();
        EXPECT_FALSE(window.SaveList(target));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("計算結果ファイルとそのプロパティファイルには保存できません。")));
    }
    // The refusal must come before the target is opened for writing: both files still have their
    // old contents.
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), bytes);
    QFile kept(property);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<QVDPROPERTY/>"));

    // A folder that does not exist: reported, nothing written.
    messages.clear();
    // This target is allowed but cannot be created, so the message is the general one for a failed
    // save, not the refusal above.
    EXPECT_FALSE(window.SaveList(dir.path() + QStringLiteral("/missing/out.txt")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ファイルを保存することができません。")));
}

TEST_F(PropertiesTest, SavedListReadsBackAsShown)
{
    // A comma, quotes and a tab are the characters that could break a row in one of the two
    // formats.
    model.Title = QStringLiteral("a, \"quoted\"\ttitle");
    frmProperties window(model, nullptr);
    window.list().toggle(PropertyListModel::Steps);
    const QString text = dir.path() + QStringLiteral("/list.txt");
    ASSERT_TRUE(window.SaveList(text));
    QFile saved(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split(u'\n');
    // The 11 rows are the 9 fixed ones and 2 opened steps. Splitting after the last line end adds
    // one empty string.
    ASSERT_EQ(lines.size(), 1 + 11 + 1); // column names, the rows, the final line end
    EXPECT_EQ(lines[0], QStringLiteral("項目\t内容"));
    // In the text format a tab separates the columns, so the one inside the title is written as a
    // space. The commas and quotes stay as they are.
    EXPECT_EQ(lines[5], QStringLiteral("解析タイトル\ta, \"quoted\" title"));
    EXPECT_EQ(lines[10], QStringLiteral("\t1 : S1 ( 2.0 )"));

    // Comma-separated values, read back by Python's csv module.
    const QString csv = dir.path() + QStringLiteral("/list.CSV");
    // The ending chooses the format whatever its case: .CSV gives comma-separated values.
    ASSERT_TRUE(window.SaveList(csv));
    QProcess python;
    // An independent reader checks the quoting. Record 0 holds the column names, so rows[5] is the
    // title and rows[11] the second step. Here the tab in the title survives, since the field is
    // quoted or separated by commas only.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                                 "print(len(rows), rows[5][1], rows[11][1], sep='|')"),
                  csv});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("12|a, \"quoted\"\ttitle|2 : second ( 0.12346 )"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PropertiesTest, SaveDialogProposesTheResultNameAndCancelIsSilent)
{
    frmProperties window(model, nullptr);
    QString folder, name;
    // Queued before the click, because the click stays inside the dialog's own event loop until
    // the dialog closes; the timer fires in that loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        // fileNameEdit is the name of the line edit in Qt's own file dialog, so this lookup relies
        // on the dialog not being the platform's native one.
        name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
    window.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(name, QStringLiteral("run"));
    EXPECT_TRUE(messages.isEmpty());
}

// A result of nodes only, held in memory, nodes on a grid 1000 wide.
ResultModel gridNodes(int32_t nodes)
{
    ResultModel model;
    model.Path = QStringLiteral("/data/large.qvd");
    auto shape = std::make_shared<ResultMeshShape>();
    shape->Nodes.resize(size_t(nodes));
    // Node n lies at (n % 1000 * 0.5, n / 1000 * 0.25) with whole-number division, so the last of
    // a million, n = 999999, is at (499.5, 249.75).
    for (int32_t n = 0; n < nodes; ++n)
        shape->Nodes[size_t(n)] = ResultNode{float(n % 1000) * 0.5f, float(n / 1000) * 0.25f};
    // The count is set beside the array and has to match its size. Elements, items and steps are
    // left at their defaults, and the list shows 0 elements.
    model.Mesh.NodeCount = nodes;
    model.Mesh.Shape = shape;
    return model;
}

TEST(PropertiesLarge, AMillionNodesOpenAndCloseAsOneBlock)
{
    constexpr int32_t nodes = 1'000'000;
    const ResultModel model = gridNodes(nodes);

    frmProperties window(model, nullptr);
    window.show();
    QTreeView *view = window.view();
    PropertiesTest::doubleClick(view, 6);
    // Going to the end and painting the window makes the view really lay out and draw the last
    // rows, not just count them.
    view->scrollToBottom();
    QApplication::processEvents();
    static_cast<void>(window.grab());
    ASSERT_EQ(window.list().rowCount(), 9 + nodes);
    // Row 6 is the header of the nodes, so record n is in row 7 + n and the last one in row 7 +
    // nodes - 1.
    EXPECT_EQ(window.list().text(7 + nodes - 1, 1), QStringLiteral("1000000 : 499.500, 249.750"));

    // doubleClick scrolls back up to the header before it clicks.
    PropertiesTest::doubleClick(view, 6);
    EXPECT_EQ(window.list().rowCount(), 9);
}

// A long list is written under the progress window. Cancelled, it leaves the old file as
// it was; run to its end, it writes the whole list.
TEST(PropertiesLarge, SavingALongListShowsProgressAndCancels)
{
    constexpr int32_t nodes = 50'000;
    const ResultModel model = gridNodes(nodes);
    frmProperties window(model, nullptr);
    window.list().toggle(PropertyListModel::Nodes);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(ResultFileWriter::save(target, "old list\n"));

    // The watcher refers to this variable, so the same watcher cancels the first save and lets the
    // second run to its end.
    bool cancel = true;
    QString label;
    // Held in an optional so that the watching can be ended with reset before the checks, without
    // a block of its own.
    auto watch = std::make_optional<testsupport::ProgressWatch>([&](QProgressDialog &progress) {
        label = progress.labelText();
        if (cancel)
            testsupport::ProgressWatch::Cancel(progress);
    });
    // A cancelled save counts as not saved and returns false, just like a failed one.
    EXPECT_FALSE(window.SaveList(target));
    const QString cancelledLabel = label;
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old list\n"));
    old.close();

    cancel = false;
    label.clear();
    EXPECT_TRUE(window.SaveList(target));
    watch.reset();
    EXPECT_TRUE(cancelledLabel.startsWith(QStringLiteral("一覧を保存しています。 ("))) << cancelledLabel.toStdString();
    // The total counts all rows of the list: 9 fixed ones and 50000 nodes.
    EXPECT_TRUE(label.endsWith(QStringLiteral(" / 50009)"))) << label.toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 9 + nodes + 1); // column names, the rows, the final line end
    EXPECT_EQ(lines[8], QStringLiteral("\t1 : 0.000, 0.000"));
    // The last node is n = 49999: 999 * 0.5 = 499.5 and 49 * 0.25 = 12.25.
    EXPECT_EQ(lines[7 + nodes], QStringLiteral("\t50000 : 499.500, 12.250"));
    // The row after the nodes shows that the list was written past the opened section.
    EXPECT_EQ(lines[8 + nodes], QStringLiteral("要素\t0"));
}

} // namespace
