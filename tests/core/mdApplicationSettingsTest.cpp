// The settings in the registry hive: the key "Settings" and its subkeys, round trips,
// value conversions, label subkeys and the hive file as an independent reader sees it.
#include "core/AppSettings.h"
#include "core/clsRegEdit.h"
#include "core/mdApplicationSettingSubkeys.h"
#include "core/mdApplicationSettings.h"
#include "model/ResultModel.h"
#include "platform/registry/Hive.h"
#include "platform/vb/Runtime.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileStamp.h"
#include "tests/support/HiveReader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

#include <tuple>
#include <utility>

namespace {

const QString kProduct = QStringLiteral("Software\\Project Quarn\\velorn\\1.0");
const QString kSettings = kProduct + QStringLiteral("\\Settings");
const QString kGraph = kSettings + QStringLiteral("\\Graph");
const QString kLabels = kSettings + QStringLiteral("\\Labels");

using Value = std::tuple<QString, int32_t, QVariant>;

void setValues(const QString &key, std::initializer_list<Value> values)
{
    clsRegEdit reg;
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, key));
    for (const auto &[name, type, value] : values)
        ASSERT_TRUE(reg.SetRegValue(name, type, value)) << name.toStdString();
    reg.CloseRegKey();
}

QByteArray longs(std::initializer_list<int32_t> fields)
{
    QByteArray bytes;
    for (int32_t f : fields) {
        const int32_t le = qToLittleEndian(f);
        bytes.append(reinterpret_cast<const char *>(&le), 4);
    }
    return bytes;
}

bool keyExists(const QString &key)
{
    clsRegEdit reg;
    return reg.CheckRegKey(HKEY_CURRENT_USER, key);
}

QStringList subKeys(const QString &key)
{
    clsRegEdit reg;
    QStringList names;
    if (!reg.CheckRegKey(HKEY_CURRENT_USER, key) || !reg.OpenRegKey(HKEY_CURRENT_USER, key))
        return names;
    QString name;
    for (int32_t i = 0; reg.EnumRegSubKey(i, name); ++i)
        names.append(name);
    return names;
}

QVariant valueOf(const QString &key, const QString &name, int32_t *type = nullptr)
{
    clsRegEdit reg;
    int32_t t = 0;
    QVariant v;
    if (reg.CheckRegKey(HKEY_CURRENT_USER, key) && reg.OpenRegKey(HKEY_CURRENT_USER, key))
        reg.GetRegValue(name, t, v);
    if (type)
        *type = t;
    return v;
}

// A record that differs from the defaults in every program setting.
AppSettings sampleSettings()
{
    AppSettings s;
    mdApplication::InitAppSettings(s);
    s.AutoInstall = false;
    s.AutoSave = false;
    s.RestoreLastFile = true;
    s.RestoreWindowStatus = false;
    s.Toolbar = false;
    s.Statusbar = true;
    s.Help = QStringLiteral("/srv/help \"docs\"\\/");
    s.WindowState = 2;
    s.WindowPos = {120, -45, 9000, 6000};
    s.ScaleMode = 1;
    s.Mesh = false;
    s.Page.Printer = QStringLiteral("プリンタ 1");
    s.Page.PaperSize = 8;
    s.Page.Orientation = 1;
    s.Page.Margin = {10, 20, 30, 40};
    s.Page.Frame = false;
    s.Page.FrameSize = 7;
    s.Option.Lines[2] = {4, 3, 0x123456};
    s.Option.Fonts[3] = QStringLiteral("\"ＭＳ ゴシック\", 10.5,0x000000ff,B");
    s.Option.RealFormat = QStringLiteral("0.00E-0");
    s.SlideShow = {250, false, true, false, 12, false, false, true, false, true};
    s.Graph.PlotLegend = false;
    s.Graph.PlotScale = false;
    s.Graph.LegendPosition = 5;
    s.Graph.DotSize = 15;
    s.Graph.LineSize = 4;
    s.Graph.Labels[4] = QStringLiteral("縦軸 %item%");
    s.Graph.Fonts[1] = QStringLiteral("Arial, 8");
    s.Graph.LegendCount = 3;
    s.Graph.Legends = {{0, 0xFF, 1, 0xFF00}, {1, 0x10, 2, 0x20}, {5, -1, 4, 0}};
    s.Page.LabelCount = 2;
    s.Page.Labels = {{QStringLiteral("%title% & <page>"), true, 17, QStringLiteral("Arial, 9")},
                     {QStringLiteral("フッタ"), false, 3, QString()}};
    return s;
}

void expectProgramSettingsEqual(const AppSettings &a, const AppSettings &b)
{
    EXPECT_EQ(a.AutoInstall, b.AutoInstall);
    EXPECT_EQ(a.AutoSave, b.AutoSave);
    EXPECT_EQ(a.RestoreLastFile, b.RestoreLastFile);
    EXPECT_EQ(a.RestoreWindowStatus, b.RestoreWindowStatus);
    EXPECT_EQ(a.Toolbar, b.Toolbar);
    EXPECT_EQ(a.Statusbar, b.Statusbar);
    EXPECT_EQ(a.Help, b.Help);
    EXPECT_EQ(a.WindowState, b.WindowState);
    EXPECT_EQ(a.WindowPos.Left, b.WindowPos.Left);
    EXPECT_EQ(a.WindowPos.Top, b.WindowPos.Top);
    EXPECT_EQ(a.WindowPos.Right, b.WindowPos.Right);
    EXPECT_EQ(a.WindowPos.Bottom, b.WindowPos.Bottom);
    EXPECT_EQ(a.ScaleMode, b.ScaleMode);
    EXPECT_EQ(a.Mesh, b.Mesh);
    EXPECT_EQ(a.Page.Printer, b.Page.Printer);
    EXPECT_EQ(a.Page.PaperSize, b.Page.PaperSize);
    EXPECT_EQ(a.Page.Orientation, b.Page.Orientation);
    EXPECT_EQ(a.Page.Margin.Left, b.Page.Margin.Left);
    EXPECT_EQ(a.Page.Margin.Bottom, b.Page.Margin.Bottom);
    EXPECT_EQ(a.Page.Frame, b.Page.Frame);
    EXPECT_EQ(a.Page.FrameSize, b.Page.FrameSize);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.Option.Lines[i].Width, b.Option.Lines[i].Width) << i;
        EXPECT_EQ(a.Option.Lines[i].Style, b.Option.Lines[i].Style) << i;
        EXPECT_EQ(a.Option.Lines[i].Color, b.Option.Lines[i].Color) << i;
        EXPECT_EQ(a.Option.Fonts[i], b.Option.Fonts[i]) << i;
    }
    EXPECT_EQ(a.Option.RealFormat, b.Option.RealFormat);
    const SlideShowSettings &x = a.SlideShow;
    const SlideShowSettings &y = b.SlideShow;
    EXPECT_EQ(std::tie(x.Interval, x.AtFirst, x.RestoreStep, x.AutomaticContourValue, x.ContourDivide,
                       x.PaintHeader, x.HeaderStep, x.HeaderTime, x.HeaderContour, x.HeaderVector),
              std::tie(y.Interval, y.AtFirst, y.RestoreStep, y.AutomaticContourValue, y.ContourDivide,
                       y.PaintHeader, y.HeaderStep, y.HeaderTime, y.HeaderContour, y.HeaderVector));
    const GraphSettings &g = a.Graph;
    const GraphSettings &h = b.Graph;
    EXPECT_EQ(std::tie(g.PlotLegend, g.PlotScale, g.PlotGrid, g.LegendPosition, g.DotSize, g.LineSize,
                       g.LegendCount),
              std::tie(h.PlotLegend, h.PlotScale, h.PlotGrid, h.LegendPosition, h.DotSize, h.LineSize,
                       h.LegendCount));
    EXPECT_EQ(g.Labels, h.Labels);
    EXPECT_EQ(g.Fonts, h.Fonts);
    ASSERT_EQ(g.Legends.size(), h.Legends.size());
    for (qsizetype i = 0; i < g.Legends.size(); ++i) {
        EXPECT_EQ(std::tie(g.Legends[i].LineStyle, g.Legends[i].LineColor, g.Legends[i].DotStyle,
                           g.Legends[i].DotColor),
                  std::tie(h.Legends[i].LineStyle, h.Legends[i].LineColor, h.Legends[i].DotStyle,
                           h.Legends[i].DotColor))
            << i;
    }
    ASSERT_EQ(a.Page.LabelCount, b.Page.LabelCount);
    ASSERT_EQ(a.Page.Labels.size(), b.Page.Labels.size());
    for (qsizetype i = 0; i < a.Page.Labels.size(); ++i) {
        const PrintLabel &p = a.Page.Labels[i];
        const PrintLabel &q = b.Page.Labels[i];
        EXPECT_EQ(std::tie(p.Text, p.Print, p.Position, p.Font), std::tie(q.Text, q.Print, q.Position, q.Font))
            << i;
    }
}

AppSettings loaded()
{
    AppSettings s;
    mdApplication::LoadSettings(s);
    return s;
}

QByteArray hiveBytes()
{
    QFile file(registry::hivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString hkcu(const QString &key)
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + key;
}

// The hive file as the independent reader of the test tools sees it:
// {key: {"order": [names], "values": {name: {"type": kind, "value": data}}}}.
QJsonObject hiveAsPythonSeesIt()
{
    const QJsonObject sections = ReadHiveWithPython(registry::hivePath());
    QJsonObject keys;
    for (auto section = sections.begin(); section != sections.end(); ++section) {
        QJsonArray order;
        QJsonObject values;
        for (const QJsonValue &entry : section.value().toArray()) {
            const QJsonArray e = entry.toArray(); // [name, kind, value]
            const QString kind = e[1].toString();
            order.append(e[0]);
            values[e[0].toString()] = QJsonObject{
                {QStringLiteral("type"), kind == u"hex" ? QStringLiteral("binary") : kind},
                {QStringLiteral("value"), e[2]}};
        }
        keys[section.key()] = QJsonObject{{QStringLiteral("order"), order}, {QStringLiteral("values"), values}};
    }
    return keys;
}

testsupport::FileStamp hiveStamp()
{
    return testsupport::FileStampOf(registry::hivePath());
}

QStringList valueNames(const QString &key)
{
    clsRegEdit reg;
    QStringList names;
    if (!reg.CheckRegKey(HKEY_CURRENT_USER, key) || !reg.OpenRegKey(HKEY_CURRENT_USER, key))
        return names;
    QString name;
    int32_t type = 0;
    QVariant value;
    for (int32_t i = 0; reg.EnumRegValue(i, name, type, value); ++i)
        names.append(name);
    return names;
}

// Stores styles as the values "Legend-0", ... of the key "Graph", as an earlier run did.
void storeStyles(const QList<LegendStyle> &styles)
{
    clsRegEdit reg;
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, kGraph));
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const LegendStyle &l = styles[i];
        ASSERT_TRUE(reg.SetRegValue(QStringLiteral("Legend-%1").arg(i), REG_BINARY,
                                    longs({l.LineStyle, l.LineColor, l.DotStyle, l.DotColor})));
    }
    reg.CloseRegKey();
}

// Runs the disabled test of this program named test in a process of its own, with the
// environment variables given, and expects it to pass.
void runChildTest(const char *test, const QList<std::pair<QString, QString>> &variables)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SettingsRegistry.") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

const LegendStyle kStyle2{2, 0x222222, 3, 0x222222};
const LegendStyle kStyle5{5, 0x555555, 4, 0x555555};
const LegendStyle kAddedStyle{1, 0x111111, 1, 0x111111};
const PrintLabel kLabelA{QStringLiteral("A"), true, 1, QStringLiteral("Arial, 9")};
const PrintLabel kLabelB{QStringLiteral("B"), false, 2, QString()};

// Series styles named by characters: "1" to "9" and "0" the ten default styles, a letter
// a style of its own.
QList<LegendStyle> styles(const QByteArray &names)
{
    const QList<LegendStyle> defaults = mdApplication::DefaultLegends();
    QList<LegendStyle> list;
    for (const char c : names) {
        if (c >= '0' && c <= '9')
            list.append(defaults[(c - '0' + 9) % 10]);
        else
            list.append({c % 5, 0x010101 * c, c % 3, c});
    }
    return list;
}

// Page labels named by letters: the letter is the text; a capital is its small letter's
// label with its text and print switch changed.
QList<PrintLabel> labels(const QByteArray &names)
{
    QList<PrintLabel> list;
    for (const char c : names) {
        const int k = QChar::toLower(c) - 'a';
        list.append({QString(QLatin1Char(c)), c >= 'a', k % 18, QStringLiteral("Arial, %1").arg(8 + k)});
    }
    return list;
}

// Makes the change named, as a user of one instance would: the other instance of the tests
// of two instances (DISABLED_OtherInstance) makes it from its name. "styles=..." and
// "labels=..." set the whole list (see styles and labels).
void makeChange(const QByteArray &change, AppSettings &s)
{
    if (change.startsWith("styles=")) {
        s.Graph.Legends = styles(change.mid(7));
        s.Graph.LegendCount = int32_t(s.Graph.Legends.size());
    } else if (change.startsWith("labels=")) {
        s.Page.Labels = labels(change.mid(7));
        s.Page.LabelCount = int32_t(s.Page.Labels.size());
    } else if (change == "tool bar off") {
        s.Toolbar = false;
    } else if (change == "graph and labels") {
        s.Graph.DotSize = 33;
        s.Graph.Legends[1] = {2, 0x222222, 3, 0x333333};
        s.Page.Labels[0].Text = QStringLiteral("theirs");
    } else if (change == "series 2") {
        s.Graph.Legends[1] = kStyle2;
    } else if (change == "series 5") {
        s.Graph.Legends[4] = kStyle5;
    } else if (change == "add series") {
        s.Graph.Legends.append(kAddedStyle);
        ++s.Graph.LegendCount;
    } else if (change == "delete label 1") {
        s.Page.Labels.removeFirst();
        --s.Page.LabelCount;
    } else if (change == "edit label 2") {
        s.Page.Labels[1].Text = QStringLiteral("edited");
    } else if (change == "add label A" || change == "add label B") {
        s.Page.Labels.append(change.endsWith('A') ? kLabelA : kLabelB);
        ++s.Page.LabelCount;
    } else {
        FAIL() << "no change named " << change.constData();
    }
}

// Another instance of the program on this test's hive: it starts, makes the change named
// (see makeChange) and closes.
void runOtherInstance(const char *change)
{
    runChildTest("DISABLED_OtherInstance", {{QStringLiteral("VELORN_TEST_SHARED_HIVE"), registry::hivePath()},
                                            {QStringLiteral("VELORN_TEST_CHANGE"), QLatin1String(change)}});
}

// Every test with a hive of its own.
class SettingsRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("user.reg")).toLocal8Bit());
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsRegistry, FirstStartKeepsTheDefaults)
{
    AppSettings defaults;
    mdApplication::InitAppSettings(defaults);
    const AppSettings s = loaded();
    expectProgramSettingsEqual(s, defaults);
    // A second start finds what it would write and writes nothing.
    const testsupport::FileStamp first = hiveStamp();
    loaded();
    EXPECT_EQ(hiveStamp(), first);
    EXPECT_TRUE(keyExists(kSettings));
    EXPECT_TRUE(keyExists(kGraph));
    EXPECT_TRUE(keyExists(kLabels));
    EXPECT_TRUE(subKeys(kLabels).isEmpty()); // and no label of its own
    int32_t type = 0;
    EXPECT_EQ(valueOf(kProduct, QString(), &type).toString(),
              vb::AppPath().chopped(1)); // the program folder without its "/"
    EXPECT_EQ(type, REG_SZ);
}

TEST_F(SettingsRegistry, SaveAndLoadRoundTrip)
{
    const AppSettings saved = sampleSettings();
    mdApplication::SaveSettings(saved);
    expectProgramSettingsEqual(loaded(), saved);

    int32_t type = 0;
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Mesh"), &type).toInt(), 0);
    AppSettings meshOn = saved;
    meshOn.Mesh = true;
    mdApplication::SaveSettings(meshOn);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Mesh"), &type).toInt(), -1);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Statusbar")).toInt(), 1);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Toolbar")).toInt(), 0);
    EXPECT_TRUE(loaded().Mesh);
}

// The child half of the test below, run only by it: reads the hive a parent process wrote.
TEST_F(SettingsRegistry, DISABLED_ChildProcessReadsTheHive)
{
    const QByteArray source = qgetenv("VELORN_TEST_HIVE_SOURCE");
    ASSERT_FALSE(source.isEmpty()) << "started by SecondProcessReadsTheSavedSettings";
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(source), registry::hivePath()));
    expectProgramSettingsEqual(loaded(), sampleSettings());
}

TEST_F(SettingsRegistry, SecondProcessReadsTheSavedSettings)
{
    mdApplication::SaveSettings(sampleSettings());
    runChildTest("DISABLED_ChildProcessReadsTheHive",
                 {{QStringLiteral("VELORN_TEST_HIVE_SOURCE"), registry::hivePath()}});
}

// The other instance of the tests of two instances, run only by them (runOtherInstance).
TEST_F(SettingsRegistry, DISABLED_OtherInstance)
{
    const QByteArray hive = qgetenv("VELORN_TEST_SHARED_HIVE");
    ASSERT_FALSE(hive.isEmpty()) << "started by runOtherInstance";
    qputenv("VELORN_REGISTRY", hive);
    AppSettings s = loaded();
    makeChange(qgetenv("VELORN_TEST_CHANGE"), s);
    ASSERT_FALSE(HasFatalFailure());
    mdApplication::SaveSettings(s);
}

// Two instances on a hive that holds no settings yet. A switches the tool bar off and
// closes; B, which changed nothing, closes after it and writes nothing: the tool bar stays
// off. A stored its change only, not the help folder found beside the program, which is
// stored when chosen in the options.
TEST_F(SettingsRegistry, AnInstanceThatChangedNothingKeepsAnothersChangeOnANewHive)
{
    AppSettings mine = loaded();
    runOtherInstance("tool bar off");
    EXPECT_EQ(valueNames(kSettings), QStringList{QStringLiteral("Toolbar")});
    EXPECT_TRUE(valueNames(kGraph).isEmpty());
    EXPECT_TRUE(subKeys(kLabels).isEmpty());
    const testsupport::FileStamp before = hiveStamp();
    mdApplication::SaveSettings(mine);
    EXPECT_EQ(hiveStamp(), before);

    mine.Help = QStringLiteral("/chosen/help/");
    mdApplication::SaveSettings(mine);
    EXPECT_EQ(valueNames(kSettings), (QStringList{QStringLiteral("Toolbar"), QStringLiteral("Help")}));
    const AppSettings back = loaded();
    EXPECT_FALSE(back.Toolbar);
    EXPECT_EQ(back.Help, u"/chosen/help/");
}

// Two instances changing different values of "Graph" (series styles among them) and of
// labels keep both.
TEST_F(SettingsRegistry, TwoInstancesChangingDifferentGraphAndLabelValuesKeepBoth)
{
    const AppSettings earlier = sampleSettings();
    mdApplication::SaveSettings(earlier);
    AppSettings mine = loaded();
    ASSERT_EQ(mine.Graph.Legends.size(), 3);
    ASSERT_EQ(mine.Page.Labels.size(), 2);
    runOtherInstance("graph and labels");
    mine.Graph.LineSize = 9;
    mine.Graph.Legends[2] = {4, 0x444444, 1, 0x555555};
    mine.Page.Labels[1].Text = QStringLiteral("mine");
    mdApplication::SaveSettings(mine);

    const AppSettings back = loaded();
    EXPECT_EQ(back.Graph.DotSize, 33);
    EXPECT_EQ(back.Graph.LineSize, 9);
    ASSERT_EQ(back.Graph.LegendCount, 3);
    EXPECT_EQ(back.Graph.Legends,
              (QList<LegendStyle>{earlier.Graph.Legends[0], {2, 0x222222, 3, 0x333333}, {4, 0x444444, 1, 0x555555}}));
    ASSERT_EQ(back.Page.LabelCount, 2);
    EXPECT_EQ(back.Page.Labels[0].Text, u"theirs");
    EXPECT_EQ(back.Page.Labels[0].Font, earlier.Page.Labels[0].Font);
    EXPECT_EQ(back.Page.Labels[1].Text, u"mine");
}

// Two instances change series styles, on a hive that holds none yet (both start from the
// defaults) and on one that holds them: the later close keeps what the earlier one changed,
// an added series with it.
TEST_F(SettingsRegistry, SeriesStylesOfTwoInstancesMerge)
{
    const struct
    {
        bool stored;
        const char *mine;
        const char *theirs; // closes first
    } cases[] = {
        {false, "series 2", "series 5"},
        {false, "series 5", "series 2"},
        {false, "add series", "series 5"},
        {true, "add series", "series 5"},
        {true, "series 5", "add series"},
    };
    int hive = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? "stored styles, " : "no styles, ") << c.mine << " here, "
                                        << c.theirs << " there");
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("styles-%1.reg").arg(++hive)).toLocal8Bit());
        if (c.stored)
            storeStyles(mdApplication::DefaultLegends());
        AppSettings mine = loaded();
        makeChange(c.mine, mine);
        runOtherInstance(c.theirs);
        mdApplication::SaveSettings(mine);

        AppSettings expected;
        mdApplication::InitAppSettings(expected);
        makeChange(c.theirs, expected);
        makeChange(c.mine, expected);
        const GraphSettings back = loaded().Graph;
        EXPECT_EQ(back.Legends, expected.Graph.Legends);
        EXPECT_EQ(valueOf(kGraph, QStringLiteral("Legends")).toInt(), expected.Graph.LegendCount);
    }
}

// Two instances change the page labels, in either order of their closes: the later close
// keeps the earlier one's change and does not make again a label it removed; labels added
// on both sides are all kept. Every label is stored whole.
TEST_F(SettingsRegistry, LabelsOfTwoInstancesMerge)
{
    const QList<PrintLabel> sample = sampleSettings().Page.Labels;
    PrintLabel edited = sample[1];
    edited.Text = QStringLiteral("edited");
    const struct
    {
        const char *mine;
        const char *theirs; // closes first
        QList<PrintLabel> merged;
    } cases[] = {
        {"edit label 2", "delete label 1", {edited}},
        {"delete label 1", "edit label 2", {edited}},
        {"add label A", "add label B", {sample[0], sample[1], kLabelB, kLabelA}},
    };
    int hive = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine << " here, " << c.theirs << " there");
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("labels-%1.reg").arg(++hive)).toLocal8Bit());
        mdApplication::SaveSettings(sampleSettings());
        AppSettings mine = loaded();
        makeChange(c.mine, mine);
        runOtherInstance(c.theirs);
        mdApplication::SaveSettings(mine);

        EXPECT_EQ(loaded().Page.Labels, c.merged);
        QStringList items = subKeys(kLabels);
        items.sort();
        QStringList expectedItems;
        for (qsizetype i = 0; i < c.merged.size(); ++i)
            expectedItems.append(QStringLiteral("Item-%1").arg(i + 1));
        EXPECT_EQ(items, expectedItems);
        for (const QString &item : std::as_const(items)) {
            QStringList names = valueNames(kLabels + u'\\' + item);
            names.sort();
            EXPECT_EQ(names, (QStringList{"Font", "Position", "Print", "Text"})) << item.toStdString();
        }
    }
}

// Series styles stored by one instance alone (no other change) and by two: one alone stores
// exactly what it holds, whatever it swapped, copied, added or removed; two merge slot by
// slot. On a hive that holds no styles yet (the defaults count) and on one that holds them.
TEST_F(SettingsRegistry, SeriesStylesAreStoredExactlyAndMergeSlotBySlot)
{
    const struct
    {
        const char *mine;
        const char *theirs; // closes first; none: this instance alone
        const char *merged;
    } cases[] = {
        {"2134567890", nullptr, "2134567890"},
        {"2334567890", nullptr, "2334567890"},
        {"3124567890", nullptr, "3124567890"},
        {"134567890", nullptr, "134567890"},
        {"1234567890x", nullptr, "1234567890x"},
        {"2134567890", "12345B7890", "21345B7890"},
        {"A234567890", "B234567890", "A234567890"},
        {"A234567890", "1243567890", "A243567890"},
        {"1234567890x", "12345B7890y", "12345B7890x"},
    };
    int hive = 0;
    for (const bool stored : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << (stored ? "stored styles, " : "no styles, ") << c.mine << " here, "
                                            << (c.theirs ? c.theirs : "nothing") << " there");
            qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("slots-%1.reg").arg(++hive)).toLocal8Bit());
            if (stored)
                storeStyles(mdApplication::DefaultLegends());
            AppSettings mine = loaded();
            makeChange(QByteArray("styles=") + c.mine, mine);
            if (c.theirs)
                runOtherInstance((QByteArray("styles=") + c.theirs).constData());
            mdApplication::SaveSettings(mine);
            // A second save of an instance that changed nothing more stores nothing new.
            const testsupport::FileStamp before = hiveStamp();
            mdApplication::SaveSettings(mine);
            EXPECT_EQ(hiveStamp(), before);

            const GraphSettings back = loaded().Graph;
            EXPECT_EQ(back.Legends, styles(c.merged));
            EXPECT_EQ(valueOf(kGraph, QStringLiteral("Legends")).toInt(), int(qstrlen(c.merged)));
        }
    }
}

// Two instances A and B change the three series styles of a hive, in both orders of their
// closes: each style stays with its series, the same style added by both is stored once,
// and a style one removed and the other changed stays changed.
TEST_F(SettingsRegistry, SeriesStylesOfTwoInstancesStayWithTheirSeries)
{
    const struct
    {
        const char *a;
        const char *b;
        const char *aThenB;
        const char *bThenA;
    } cases[] = {
        {"12", "123x", "123x", "123x"},
        {"123x", "123x", "123x", "123x"},
        {"123x", "123y", "123y", "123x"},
        {"12", "12z", "12z", "12z"},
    };
    int hive = 0;
    for (const auto &c : cases) {
        for (const bool aFirst : {true, false}) {
            const char *earlier = aFirst ? c.a : c.b;
            const char *later = aFirst ? c.b : c.a;
            SCOPED_TRACE(testing::Message() << "123: " << earlier << " closes, then " << later);
            qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("series-%1.reg").arg(++hive)).toLocal8Bit());
            AppSettings first = loaded();
            makeChange("styles=123", first);
            mdApplication::SaveSettings(first);
            AppSettings mine = loaded();
            makeChange(QByteArray("styles=") + later, mine);
            runOtherInstance((QByteArray("styles=") + earlier).constData());
            mdApplication::SaveSettings(mine);

            const char *merged = aFirst ? c.aThenB : c.bThenA;
            EXPECT_EQ(loaded().Graph.Legends, styles(merged));
            EXPECT_EQ(valueOf(kGraph, QStringLiteral("Legends")).toInt(), int(qstrlen(merged)));
        }
    }
}

// Page labels stored by one instance alone and by two, which merge as text lines do.
TEST_F(SettingsRegistry, LabelsAreStoredExactlyAndMergeAsLinesDo)
{
    const struct
    {
        const char *base;
        const char *mine;
        const char *theirs; // closes first; none: this instance alone
        const char *merged;
    } cases[] = {
        {"abc", "bac", nullptr, "bac"},
        {"abc", "cab", nullptr, "cab"},
        {"abc", "aC", nullptr, "aC"},
        {"abc", "Cba", nullptr, "Cba"},
        {"abc", "", nullptr, ""},
        {"abc", "abc", "ac", "ac"},
        {"abc", "aC", "ac", "aC"},
        {"abc", "abd", "ab", "abd"},
        {"a", "d", "", "d"},
        {"ab", "abx", "abx", "abx"},
        {"abc", "bc", "abZ", "bZ"},
        {"abc", "Abc", "abcd", "Abcd"},
        {"abc", "bac", "abcd", "bacd"},
        {"a", "axyz", "ay", "ayxz"},
        {"a", "ay", "axyz", "axyz"},
        {"ab", "axyb", "ayxb", "ayxb"},
    };
    int hive = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << ": " << c.mine << " here, " << (c.theirs ? c.theirs : "nothing")
                                        << " there");
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("lines-%1.reg").arg(++hive)).toLocal8Bit());
        AppSettings first = loaded();
        makeChange(QByteArray("labels=") + c.base, first);
        mdApplication::SaveSettings(first);
        AppSettings mine = loaded();
        makeChange(QByteArray("labels=") + c.mine, mine);
        if (c.theirs)
            runOtherInstance((QByteArray("labels=") + c.theirs).constData());
        mdApplication::SaveSettings(mine);

        EXPECT_EQ(loaded().Page.Labels, labels(c.merged));
        EXPECT_EQ(subKeys(kLabels).size(), qsizetype(qstrlen(c.merged)));
    }
}

TEST_F(SettingsRegistry, HiveThatCannotBeWrittenIsStillReadWhole)
{
    mdApplication::SaveSettings(sampleSettings());
    const QByteArray before = hiveBytes();
    {
        // The product key's default value, which a start writes when it is missing, cannot
        // be written.
        const FileSizeLimit noWrites(0);
        expectProgramSettingsEqual(loaded(), sampleSettings());
    }
    EXPECT_EQ(hiveBytes(), before);
}

TEST_F(SettingsRegistry, FailedSaveLeavesTheHiveAsItWas)
{
    mdApplication::SaveSettings(sampleSettings());
    const QByteArray before = hiveBytes();
    // New texts for every label and one label more: a save one key at a time would
    // fit the first labels and fail on the last.
    AppSettings changed = sampleSettings();
    changed.Graph.LegendCount = 1;
    changed.Graph.Legends.resize(1);
    changed.Page.Labels.append({QStringLiteral("third"), true, 1, QString()});
    changed.Page.LabelCount = 3;
    for (PrintLabel &label : changed.Page.Labels)
        label.Text = QString(40, u'x');
    {
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        mdApplication::SaveSettings(changed);
    }
    EXPECT_EQ(hiveBytes(), before);
    // Nothing of the failed save counts as stored: saved again, all of it is written.
    mdApplication::SaveSettings(changed);
    expectProgramSettingsEqual(loaded(), changed);
}

TEST_F(SettingsRegistry, HiveFileStructure)
{
    mdApplication::SaveSettings(sampleSettings());
    const QJsonObject keys = hiveAsPythonSeesIt();
    const QJsonObject settings = keys[hkcu(kSettings)].toObject();
    const QStringList order = {
        "Auto Install", "Auto Save", "Restore Last File", "Restore Window Status", "Toolbar",
        "Statusbar", "Help", "Window State", "Window Pos", "Scale Mode", "Mesh", "Printer",
        "Paper Size", "Orientation", "Margin", "Frame", "Frame Size", "Line-1", "Line-2",
        "Line-3", "Line-4", "Font-1", "Font-2", "Font-3", "Font-4", "Real Format",
        "SS Interval", "SS At First", "SS Restore Step", "SS Automatic Contour Value",
        "SS Contour Divide", "SS Paint Header", "SS Header Step", "SS Header Time",
        "SS Header Contour", "SS Header Vector"};
    QStringList written;
    for (const QJsonValue &v : settings[u"order"].toArray())
        written.append(v.toString());
    EXPECT_EQ(written, order);
    const QJsonObject values = settings[u"values"].toObject();
    auto value = [&](const QJsonObject &vs, const char *name) { return vs[QLatin1String(name)].toObject(); };
    EXPECT_EQ(value(values, "Mesh")[u"type"].toString(), u"dword");
    EXPECT_EQ(value(values, "Auto Install")[u"value"].toInt(), 0);
    EXPECT_EQ(value(values, "Window Pos")[u"type"].toString(), u"binary");
    const QJsonArray pos = value(values, "Window Pos")[u"value"].toArray();
    ASSERT_EQ(pos.size(), 16);
    EXPECT_EQ(pos[0].toInt(), 120);
    EXPECT_EQ(pos[4].toInt(), 0xD3); // -45 little-endian
    EXPECT_EQ(pos[7].toInt(), 0xFF);
    EXPECT_EQ(value(values, "Line-3")[u"value"].toArray().size(), 12);
    EXPECT_EQ(value(values, "Printer")[u"value"].toString(), QStringLiteral("プリンタ 1"));
    EXPECT_EQ(value(values, "Help")[u"value"].toString(), QStringLiteral("/srv/help \"docs\"\\/"));

    const QJsonObject graph = keys[hkcu(kGraph)].toObject()[u"values"].toObject();
    EXPECT_EQ(value(graph, "Legends")[u"value"].toInt(), 3);
    EXPECT_EQ(value(graph, "Legend-2")[u"value"].toArray().size(), 16);
    EXPECT_TRUE(value(graph, "Legend-3").isEmpty());
    EXPECT_EQ(value(graph, "Label-4")[u"value"].toString(), QStringLiteral("縦軸 %item%"));
    const QJsonObject item1 =
        keys[hkcu(kLabels + QStringLiteral("\\Item-1"))].toObject()[u"values"].toObject();
    EXPECT_EQ(value(item1, "Text")[u"value"].toString(), u"%title% & <page>");
    EXPECT_EQ(value(item1, "Position")[u"value"].toInt(), 17);
    EXPECT_TRUE(keys.contains(hkcu(kLabels + QStringLiteral("\\Item-2"))));
    EXPECT_FALSE(keys.contains(hkcu(kLabels + QStringLiteral("\\Item-3"))));
}

TEST_F(SettingsRegistry, ValueConversions)
{
    setValues(kSettings, {
        {"SCALE MODE", REG_DWORD, 5},
        {"auto save", REG_SZ, "yes"},
        {"Restore Last File", REG_SZ, "2"},
        {"Toolbar", REG_SZ, "0"},
        {"Mesh", REG_DWORD, 1},
        {"line-2", REG_BINARY, longs({9, 2, 0xABCDEF})},
        {"Font-0", REG_SZ, "ignored"},
        {"Font-5", REG_SZ, "ignored"},
        {"Line-9", REG_BINARY, longs({7, 7, 7})},
        {"Font-4", REG_DWORD, 12},
        {"Font-2.5", REG_SZ, "third"},          // 2.5 - 1 to even: entry 2
        {"SS Interval", REG_SZ, "fast"},
        {"SS Contour Divide", REG_SZ, " 2.5 "},
        {"SS Header Time", REG_SZ, "1x"},
        {"Frame Size", REG_SZ, "fast"},
        {"Paper Size", REG_SZ, "-1e10"},     // does not fit a Long
        {"Window State", REG_SZ, "1e20"},    // likewise
        {"Frame", REG_SZ, "1e30"},           // likewise, as a Boolean
        {"Orientation", REG_SZ, "1.5"},      // halves to even
        {"Margin", REG_BINARY, longs({1, 2})},
        {"Window Pos", REG_BINARY, longs({10, 20})},
        {"Auto Install", REG_BINARY, longs({0})}, // another type: ignored
        {"Printer", REG_DWORD, 42},
        {"Help", REG_SZ, "/elsewhere/"},
        {"Unknown", REG_DWORD, 1},
    });
    AppSettings s;
    s.WindowPos = {1, 2, 3, 4};
    mdApplication::LoadSettings(s);
    EXPECT_EQ(s.ScaleMode, 1);
    EXPECT_FALSE(s.AutoSave);
    EXPECT_TRUE(s.RestoreLastFile);
    EXPECT_FALSE(s.Toolbar);
    EXPECT_TRUE(s.Mesh);
    EXPECT_EQ(s.Option.Lines[1].Width, 9);
    EXPECT_EQ(s.Option.Lines[1].Color, 0xABCDEF);
    EXPECT_EQ(s.Option.Lines[0].Width, 1); // the defaults stay for the others
    EXPECT_EQ(s.Option.Lines[3].Width, 5);
    EXPECT_EQ(s.Option.Fonts[0], u"Arial, 11");
    EXPECT_EQ(s.Option.Fonts[3], u"12");
    EXPECT_EQ(s.Option.Fonts[2], u"third");
    EXPECT_EQ(s.SlideShow.Interval, 500);
    EXPECT_EQ(s.SlideShow.ContourDivide, 2);
    EXPECT_FALSE(s.SlideShow.HeaderTime);
    EXPECT_EQ(s.Page.FrameSize, 0);
    EXPECT_EQ(s.Page.PaperSize, 9);
    EXPECT_EQ(s.WindowState, -1);
    EXPECT_TRUE(s.Page.Frame);
    EXPECT_EQ(s.Page.Orientation, 2);
    EXPECT_EQ(s.Page.Margin.Left, 1);
    EXPECT_EQ(s.Page.Margin.Top, 2);
    EXPECT_EQ(s.Page.Margin.Right, 200);
    EXPECT_EQ(s.Page.Margin.Bottom, 200);
    EXPECT_EQ(s.WindowPos.Left, 10);
    EXPECT_EQ(s.WindowPos.Top, 20);
    EXPECT_EQ(s.WindowPos.Right, 0);
    EXPECT_EQ(s.WindowPos.Bottom, 0);
    EXPECT_TRUE(s.AutoInstall);
    EXPECT_EQ(s.Page.Printer, u"42");
    EXPECT_EQ(s.Help, u"/elsewhere/");

    setValues(kSettings, {{"Scale Mode", REG_DWORD, -3}, {"auto save", REG_SZ, "0"}});
    EXPECT_EQ(loaded().ScaleMode, 0);
    EXPECT_FALSE(loaded().AutoSave);
    setValues(kSettings, {{"Scale Mode", REG_SZ, "1.5"}, {"auto save", REG_SZ, "2"}});
    EXPECT_EQ(loaded().ScaleMode, 1);
    EXPECT_TRUE(loaded().AutoSave);
    setValues(kSettings, {{"Scale Mode", REG_SZ, "1e20"}, {"Margin", REG_BINARY, longs({5, 6, 7, 8, 9})}});
    EXPECT_EQ(loaded().ScaleMode, 1); // clamped before rounding
    EXPECT_EQ(loaded().Page.Margin.Bottom, 8);
}

// A number beyond the range of a double does not fit any field: the defaults stay.
TEST_F(SettingsRegistry, NumbersBeyondTheRangeOfADoubleLeaveTheDefaults)
{
    AppSettings defaults;
    mdApplication::InitAppSettings(defaults);
    for (const char *text : {"1e400", "-1E+400", " 1e99999 "}) {
        SCOPED_TRACE(text);
        setValues(kSettings, {{"SS Interval", REG_SZ, text},
                              {"Frame Size", REG_SZ, text},
                              {"Window State", REG_SZ, text},
                              {"SS Contour Divide", REG_SZ, text},
                              {"Frame", REG_SZ, text},
                              {"Auto Save", REG_SZ, text}});
        expectProgramSettingsEqual(loaded(), defaults);
    }
}

TEST_F(SettingsRegistry, GraphSeriesStyles)
{
    AppSettings s = sampleSettings();
    s.Graph.LegendCount = 5;
    s.Graph.Legends.resize(5);
    s.Graph.Legends[4] = {3, 0x55, 2, 0x66};
    mdApplication::SaveSettings(sampleSettings()); // three styles first
    mdApplication::SaveSettings(s);
    EXPECT_EQ(valueOf(kGraph, QStringLiteral("Legends")).toInt(), 5);
    int32_t type = 0;
    valueOf(kGraph, QStringLiteral("Legend-5"), &type);
    EXPECT_EQ(type, REG_NONE);
    const AppSettings back = loaded();
    ASSERT_EQ(back.Graph.LegendCount, 5);
    ASSERT_EQ(back.Graph.Legends.size(), 5);
    EXPECT_EQ(back.Graph.Legends[4].LineColor, 0x55);
    EXPECT_EQ(back.Graph.Legends[4].DotColor, 0x66);

    // Styles take the order of the values, not their numbers; a short value leaves zeros.
    clsRegEdit reg;
    ASSERT_TRUE(reg.DeleteRegKey(HKEY_CURRENT_USER, kGraph));
    setValues(kGraph, {
        {"Legend-7", REG_BINARY, longs({1, 0x11})},
        {"legend-0", REG_BINARY, longs({2, 0x22, 3, 0x33, 99})},
        {"Font-4", REG_SZ, "x"},
        {"Label-5", REG_SZ, "x"},
        {"FON-1", REG_SZ, "Courier, 7"},
        {"Dot Size", REG_DWORD, 0},
        {"Line Size", REG_DWORD, -4},
        {"Legends", REG_DWORD, 9},
    });
    const GraphSettings g = loaded().Graph;
    ASSERT_EQ(g.LegendCount, 2);
    ASSERT_EQ(g.Legends.size(), 2);
    EXPECT_EQ(g.Legends[0].LineStyle, 1);
    EXPECT_EQ(g.Legends[0].LineColor, 0x11);
    EXPECT_EQ(g.Legends[0].DotColor, 0);
    EXPECT_EQ(g.Legends[1].DotColor, 0x33);
    EXPECT_EQ(g.Fonts[1], u"Courier, 7");
    EXPECT_EQ(g.Fonts[3], QStringLiteral("\"ＭＳ Ｐゴシック\",9"));
    EXPECT_EQ(g.Labels[4], u"%item%");
    EXPECT_EQ(g.DotSize, 1);
    EXPECT_EQ(g.LineSize, 1);

    // Without any "Legend-" value the ten default styles stay.
    ASSERT_TRUE(reg.DeleteRegKey(HKEY_CURRENT_USER, kGraph));
    setValues(kGraph, {{"Plot Grid", REG_DWORD, 0}});
    const GraphSettings d = loaded().Graph;
    EXPECT_FALSE(d.PlotGrid);
    EXPECT_EQ(d.LegendCount, 10);
    EXPECT_EQ(d.Legends.size(), 10);
}

TEST_F(SettingsRegistry, LabelsFollowTheItemNumbers)
{
    setValues(kLabels + QStringLiteral("\\Item-3"), {{"Text", REG_SZ, "third"}, {"Note", REG_SZ, "by hand"}});
    setValues(kLabels + QStringLiteral("\\Other"), {{"Text", REG_SZ, "foreign"}});
    setValues(kLabels + QStringLiteral("\\Item-10"), {{"Text", REG_SZ, "tenth"}, {"Print", REG_SZ, "yes"}});
    setValues(kLabels + QStringLiteral("\\item-1"), {{"Text", REG_SZ, "first"}, {"Print", REG_DWORD, 1},
                                                     {"Position", REG_SZ, "4"}, {"Font", REG_SZ, "Arial, 9"}});
    setValues(kLabels + QStringLiteral("\\Item-x"), {{"Text", REG_SZ, "foreign"}});
    setValues(kLabels + QStringLiteral("\\Item-01"), {{"Text", REG_SZ, "foreign"}});

    AppSettings s = loaded();
    ASSERT_EQ(s.Page.LabelCount, 3);
    ASSERT_EQ(s.Page.Labels.size(), 3);
    EXPECT_EQ(s.Page.Labels[0].Text, u"first");
    EXPECT_TRUE(s.Page.Labels[0].Print);
    EXPECT_EQ(s.Page.Labels[0].Position, 4);
    EXPECT_EQ(s.Page.Labels[0].Font, u"Arial, 9");
    EXPECT_EQ(s.Page.Labels[1].Text, u"third");
    EXPECT_FALSE(s.Page.Labels[1].Print);
    EXPECT_TRUE(s.Page.Labels[1].Font.isEmpty());
    EXPECT_EQ(s.Page.Labels[2].Text, u"tenth");
    EXPECT_FALSE(s.Page.Labels[2].Print); // "yes" is no whole number
    // Reading created nothing.
    EXPECT_EQ(subKeys(kLabels).size(), 6);

    // The user deletes the first label; the others are numbered anew, each subkey going
    // with its label with what was added to it by hand. Keys that are no labels stay.
    s.Page.Labels.removeFirst();
    s.Page.LabelCount = 2;
    mdApplication::SaveSettings(s);
    QStringList keys = subKeys(kLabels);
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Item-01", "Item-1", "Item-2", "Item-x", "Other"}));
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-1"), QStringLiteral("Note")).toString(), u"by hand");
    EXPECT_FALSE(QFile::exists(registry::hivePath() + QStringLiteral(".kept")));
    const AppSettings back = loaded();
    ASSERT_EQ(back.Page.LabelCount, 2);
    EXPECT_EQ(back.Page.Labels[0].Text, u"third");
    EXPECT_EQ(back.Page.Labels[1].Text, u"tenth");
}

TEST_F(SettingsRegistry, ForeignLabelKeysAddNoLabels)
{
    setValues(kLabels + QStringLiteral("\\A"), {{"Text", REG_SZ, "a"}});
    setValues(kLabels + QStringLiteral("\\B"), {{"Text", REG_SZ, "b"}});
    const AppSettings s = loaded();
    EXPECT_EQ(s.Page.LabelCount, 0);
    EXPECT_TRUE(s.Page.Labels.isEmpty());
    EXPECT_EQ(subKeys(kLabels), (QStringList{"A", "B"}));
}

TEST_F(SettingsRegistry, LongValuesHideNothingAfterThem)
{
    const QString longText(5000, u'あ');
    setValues(kLabels + QStringLiteral("\\Item-1"),
              {{"Text", REG_SZ, longText}, {"Font", REG_SZ, "Arial, 9"}, {"Position", REG_DWORD, 5}});
    setValues(kSettings, {{"Real Format", REG_SZ, QString(3000, u'0')}, {"Frame Size", REG_DWORD, 9}});
    const AppSettings s = loaded();
    ASSERT_EQ(s.Page.LabelCount, 1);
    EXPECT_EQ(s.Page.Labels[0].Text, longText);
    EXPECT_EQ(s.Page.Labels[0].Font, u"Arial, 9");
    EXPECT_EQ(s.Page.Labels[0].Position, 5);
    EXPECT_EQ(s.Page.FrameSize, 9);
}

TEST_F(SettingsRegistry, DrawingDefaults)
{
    AppSettings s = sampleSettings();
    s.Displacement = {false, 350, 3, true};
    s.Vector.Legend = false;
    s.Vector.Fiducial = 1;
    s.Vector.Scale = 80;
    s.Contour.Legend = false;
    s.Contour.Reverse = true;
    s.Contour.ColorIndex = 5;
    s.Contour.Divide = 12;
    s.Contour.Colors = {0x0000FF, 0x00FF00, 0xFF0000};
    mdApplication::SaveDrawSettings(s);

    AppSettings r;
    ResultModel model;
    mdApplication::ResetDrawSettings(r, model);
    EXPECT_FALSE(r.Displacement.Legend);
    EXPECT_TRUE(r.Displacement.Original);
    EXPECT_EQ(r.Displacement.Fiducial, 3);
    EXPECT_EQ(r.Displacement.Scale, 350);
    EXPECT_FALSE(r.Vector.Legend);
    EXPECT_EQ(r.Vector.Fiducial, 1);
    EXPECT_EQ(r.Vector.Scale, 80);
    EXPECT_FALSE(r.Contour.Legend);
    EXPECT_TRUE(r.Contour.Reverse);
    EXPECT_EQ(r.Contour.ColorIndex, 5);
    EXPECT_EQ(r.Contour.Divide, 12);
    EXPECT_EQ(r.Contour.Colors, s.Contour.Colors);
    EXPECT_TRUE(r.Contour.Automatic);

    setValues(kSettings + QStringLiteral("\\Vector"), {{"Fiducial", REG_DWORD, 3}, {"Scale", REG_DWORD, -5}});
    setValues(kSettings + QStringLiteral("\\Contour"), {{"Color", REG_DWORD, 9}, {"Divide", REG_DWORD, -4}});
    setValues(kSettings + QStringLiteral("\\Displacement"), {{"Fiducial", REG_SZ, "-1"}});
    mdApplication::ResetDrawSettings(r, model);
    EXPECT_EQ(r.Vector.Fiducial, 2);
    EXPECT_EQ(r.Vector.Scale, 0);
    EXPECT_EQ(r.Contour.ColorIndex, 5);
    EXPECT_EQ(r.Contour.Divide, 0);
    EXPECT_EQ(r.Displacement.Fiducial, 0);
}

TEST_F(SettingsRegistry, LoadingDrawingDefaultsCreatesNoKeys)
{
    AppSettings s;
    s.Contour.Reverse = true;
    ResultModel model;
    mdApplication::ResetDrawSettings(s, model);
    EXPECT_TRUE(s.Contour.Reverse); // no "Reverse" stored: kept
    EXPECT_EQ(s.Contour.Divide, 20);
    EXPECT_FALSE(keyExists(kSettings + QStringLiteral("\\Contour")));
    EXPECT_FALSE(keyExists(kSettings + QStringLiteral("\\Vector")));
    EXPECT_FALSE(QFile::exists(registry::hivePath()));
}

// Two instances on one hive: a save writes what this one changed since it read the hive,
// value by value, so what the other changed meanwhile survives.
TEST_F(SettingsRegistry, ASaveKeepsWhatAnotherInstanceChangedMeanwhile)
{
    mdApplication::SaveSettings(sampleSettings());
    AppSettings mine = loaded();
    ASSERT_EQ(mine.Page.Labels.size(), 2);
    // The other instance: the tool bar on, a graph choice and a label text of its own.
    setValues(kSettings, {{"Toolbar", REG_DWORD, 1}});
    setValues(kGraph, {{"Plot Grid", REG_DWORD, 0}});
    setValues(kLabels + QStringLiteral("\\Item-1"), {{"Text", REG_SZ, "theirs"}});
    mine.Mesh = true;
    mine.Page.FrameSize = 9;
    mdApplication::SaveSettings(mine);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Toolbar")).toInt(), 1);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Mesh")).toInt(), -1);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Frame Size")).toInt(), 9);
    EXPECT_EQ(valueOf(kGraph, QStringLiteral("Plot Grid")).toInt(), 0);
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-1"), QStringLiteral("Text")).toString(), u"theirs");

    // A value another program removed, which this instance did not change, stays removed
    // (it reads as its default); the graph and the labels this instance changed take
    // only its changed values.
    clsRegEdit reg;
    ASSERT_TRUE(reg.DeleteRegValue(HKEY_CURRENT_USER, kSettings, QStringLiteral("Auto Save")));
    mine.Page.Labels[1].Text = QStringLiteral("mine");
    mine.Graph.DotSize = 22;
    mdApplication::SaveSettings(mine);
    int32_t type = 0;
    valueOf(kSettings, QStringLiteral("Auto Save"), &type);
    EXPECT_EQ(type, REG_NONE);
    EXPECT_EQ(valueOf(kSettings, QStringLiteral("Toolbar")).toInt(), 1);
    EXPECT_EQ(valueOf(kGraph, QStringLiteral("Plot Grid")).toInt(), 0);
    EXPECT_EQ(valueOf(kGraph, QStringLiteral("Dot Size")).toInt(), 22);
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-1"), QStringLiteral("Text")).toString(), u"theirs");
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-2"), QStringLiteral("Text")).toString(), u"mine");
}

// Labels added, changed or removed here: a label changed here is written whole into its
// subkey, also over another instance's change of it (this save is the later one); an added
// label (even an empty one) goes into a subkey of its own, a removed one takes its subkey
// along. A value of another name in a changed label's subkey stays with it where which
// label became which is certain (a label changed alone); where it is a guess (a label
// changed and one added beside it in one save), it is copied aside to ".kept".
TEST_F(SettingsRegistry, LabelsAddedChangedOrRemovedHere)
{
    mdApplication::SaveSettings(sampleSettings());
    AppSettings mine = loaded();
    ASSERT_EQ(mine.Page.Labels.size(), 2);
    setValues(kLabels + QStringLiteral("\\Item-2"), {{"Font", REG_SZ, "Theirs, 8"}, {"Note", REG_SZ, "kept"}});
    mine.Page.Labels[1].Text = QStringLiteral("mine");
    mine.Page.Labels.append(PrintLabel{});
    mine.Page.LabelCount = 3;
    mdApplication::SaveSettings(mine);
    AppSettings back = loaded();
    ASSERT_EQ(back.Page.LabelCount, 3);
    EXPECT_EQ(back.Page.Labels, mine.Page.Labels);
    int32_t type = 0;
    valueOf(kLabels + QStringLiteral("\\Item-2"), QStringLiteral("Note"), &type);
    EXPECT_EQ(type, REG_NONE);
    QFile kept(registry::hivePath() + QStringLiteral(".kept"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("\"Note\"=\"kept\"\n"));

    setValues(kLabels + QStringLiteral("\\Item-2"), {{"Note", REG_SZ, "by hand"}});
    back.Page.Labels[1].Text = QStringLiteral("mine again");
    mdApplication::SaveSettings(back);
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-2"), QStringLiteral("Note")).toString(), u"by hand");

    back.Page.Labels.removeFirst();
    back.Page.LabelCount = 2;
    mdApplication::SaveSettings(back);
    QStringList keys = subKeys(kLabels);
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Item-1", "Item-2"}));
    const AppSettings last = loaded();
    ASSERT_EQ(last.Page.LabelCount, 2);
    EXPECT_EQ(last.Page.Labels, back.Page.Labels);
    EXPECT_EQ(valueOf(kLabels + QStringLiteral("\\Item-1"), QStringLiteral("Note")).toString(), u"by hand");
}

// A number of series styles changed here leaves no style after the last; styles the hive
// held under other names (the loader takes them in their order) are written anew once
// one changes, and left as they are while none does.
TEST_F(SettingsRegistry, SeriesStylesChangedHereLeaveNoStaleStyle)
{
    AppSettings five = sampleSettings();
    five.Graph.LegendCount = 5;
    five.Graph.Legends = {{0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 1, 3}, {0, 4, 1, 4}, {0, 5, 1, 5}};
    mdApplication::SaveSettings(five);
    AppSettings mine = loaded();
    mine.Graph.LegendCount = 2;
    mine.Graph.Legends.resize(2);
    mdApplication::SaveSettings(mine);
    EXPECT_EQ(valueOf(kGraph, QStringLiteral("Legends")).toInt(), 2);
    for (const char *name : {"Legend-2", "Legend-3", "Legend-4"}) {
        int32_t type = 0;
        valueOf(kGraph, QLatin1String(name), &type);
        EXPECT_EQ(type, REG_NONE) << name;
    }
    EXPECT_EQ(loaded().Graph.Legends, mine.Graph.Legends);

    clsRegEdit reg;
    ASSERT_TRUE(reg.DeleteRegKey(HKEY_CURRENT_USER, kGraph));
    setValues(kGraph, {{"Legend-7", REG_BINARY, longs({1, 0x11, 0, 0})},
                       {"Plot Grid", REG_DWORD, 0},
                       {"leg-x", REG_BINARY, longs({2, 0x22, 0, 0})}});
    mine = loaded();
    ASSERT_EQ(mine.Graph.Legends.size(), 2);
    const testsupport::FileStamp before = hiveStamp();
    mdApplication::SaveSettings(mine);
    EXPECT_EQ(hiveStamp(), before);
    mine.Graph.Legends[1].DotColor = 0x99;
    mdApplication::SaveSettings(mine);
    QStringList styles = valueNames(kGraph).filter(QStringLiteral("leg"), Qt::CaseInsensitive);
    styles.removeAll(QStringLiteral("Legends"));
    EXPECT_EQ(styles, (QStringList{"Legend-0", "Legend-1"}));
    const GraphSettings back = loaded().Graph;
    EXPECT_EQ(back.Legends, mine.Graph.Legends);
    EXPECT_FALSE(back.PlotGrid);
}
