// Values of other programs (or put by hand) in the keys the settings savers write: each
// stays where it is, goes with its label, or is copied to the hive's ".kept" before it goes.
// The hives are written as text, as a user's editor would leave them.
#include "core/AppSettings.h"
#include "core/mdApplicationSettings.h"
#include "platform/registry/Hive.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HiveReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace {

const QString kSettings = QStringLiteral("HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings");
const QString kGraph = kSettings + QStringLiteral("\\Graph");
const QString kLabels = kSettings + QStringLiteral("\\Labels");

// A series style's value as the hive file writes it.
QByteArray styleHex(int32_t color)
{
    QByteArray hex = "hex:";
    for (const int32_t field : {0, color, 1, color}) {
        for (int byte = 0; byte < 4; ++byte)
            hex += QByteArray::number((field >> (8 * byte)) & 0xFF, 16).rightJustified(2, '0') + ',';
    }
    hex.chop(1);
    return hex;
}

// One key below "Settings" and its lines.
using Section = std::pair<const char *, QByteArray>;

// A hive file holding the sections given.
void writeHive(const QList<Section> &sections)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n";
    for (const auto &[key, lines] : sections)
        text += "\n[" + kSettings.toUtf8() + '\\' + key + "]\n" + lines;
    testsupport::WriteFileBytes(registry::hivePath(), text);
}

// A hive file as the independent reader sees it; empty when there is no file.
QJsonObject readHive(const QString &file)
{
    return QFile::exists(file) ? ReadHiveWithPython(file) : QJsonObject();
}

// The values of key in a hive read so: "name=text" for a text, "name=<kind>" for any other
// value.
QStringList valuesIn(const QJsonObject &hive, const QString &key)
{
    QStringList values;
    for (const QJsonValue &entry : hive[key].toArray()) {
        const QJsonArray e = entry.toArray(); // [name, kind, value]
        values.append(e[0].toString() + u'='
                      + (e[1].toString() == u"sz" ? e[2].toString() : u'<' + e[1].toString() + u'>'));
    }
    return values;
}

QString keptFile()
{
    return registry::hivePath() + QStringLiteral(".kept");
}

AppSettings loaded()
{
    AppSettings s;
    mdApplication::LoadSettings(s);
    return s;
}

class SettingsForeignValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("user.reg")).toLocal8Bit());
    }

    // A hive of its own for each case of a table.
    void nextHive()
    {
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("case-%1.reg").arg(++m_hives)).toLocal8Bit());
    }

    QTemporaryDir m_dir;
    int m_hives = 0;
};

} // namespace

// Values in the key "Graph" under names like the series styles': those the loader takes for
// no style stay where they are; a value under a slot's name that a style is now written to,
// and a style under a name of no slot when the styles are written anew, are copied aside
// first. The styles read back are the ones saved.
TEST_F(SettingsForeignValues, GraphValuesThatAreNoStylesOfTheProgramAreKeptOrCopiedAside)
{
    const struct
    {
        const char *name;
        QByteArray graph; // the key's lines
        bool started;     // the settings were read before the save
        std::function<void(GraphSettings &)> change;
        QStringList stored; // the key's values after the save, "Legends" and others aside
        QStringList kept;
    } cases[] = {
        {"a style added over a note at its slot",
         "\"Legend-0\"=" + styleHex(0x11) + "\n\"Legend-Note\"=\"a note\"\n\"Leg-Author\"=\"someone\"\n\"Legend-1\"="
             + styleHex(0x22) + "\n\"Legend-2\"=\"not a style\"\n\"Legends\"=dword:00000002\n",
         true,
         [](GraphSettings &g) {
             g.Legends.append({3, 0x33, 2, 0x33});
             g.LegendCount = 3;
         },
         {"Legend-0=<hex>", "Legend-Note=a note", "Leg-Author=someone", "Legend-1=<hex>", "Legend-2=<hex>"},
         {"Legend-2=not a style"}},
        {"styles written anew",
         "\"leg-x\"=" + styleHex(0x11) + "\n\"Legend-Note\"=\"a note\"\n\"Legend-0\"=\"a note at slot 0\"\n",
         true, [](GraphSettings &g) { g.Legends[0].DotColor = 0x99; },
         {"Legend-Note=a note", "Legend-0=<hex>"}, {"leg-x=<hex>", "Legend-0=a note at slot 0"}},
        {"a first save",
         "\"Legend-Note\"=\"a note\"\n\"Legend-0\"=" + styleHex(0x11) + "\n\"Leg-Author\"=dword:00000007\n", false,
         [](GraphSettings &g) {
             g.Legends.resize(2);
             g.LegendCount = 2;
         },
         {"Legend-Note=a note", "Legend-0=<hex>", "Leg-Author=<dword>", "Legend-1=<hex>"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nextHive();
        writeHive({{"Graph", c.graph}});
        AppSettings mine;
        if (c.started)
            mine = loaded();
        else
            mdApplication::InitAppSettings(mine);
        c.change(mine.Graph);
        mdApplication::SaveSettings(mine);

        // The values named as styles are: a "-" in a name beginning "leg".
        static const QRegularExpression styleName(QStringLiteral("^leg[^=]*-"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList stored = valuesIn(readHive(registry::hivePath()), kGraph);
        stored.removeIf([](const QString &v) { return !styleName.match(v).hasMatch(); });
        EXPECT_EQ(stored, c.stored) << stored.join(u"; ").toStdString();
        const QStringList kept = valuesIn(readHive(keptFile()), kGraph);
        EXPECT_EQ(kept, c.kept) << kept.join(u"; ").toStdString();
        EXPECT_EQ(loaded().Graph.Legends, mine.Graph.Legends);
    }
}

// A value added by hand to a label's subkey ("Comment" beside the label "Logo") goes with
// its label, also when another instance changed the labels since this one read them, and
// is copied aside when its label goes; it never stays on another label.
TEST_F(SettingsForeignValues, AValueAddedToALabelsKeyGoesWithItsLabel)
{
    const QList<Section> read{{"Labels\\Item-1", "\"Text\"=\"Page\"\n"},
                              {"Labels\\Item-2", "\"Text\"=\"Logo\"\n\"Comment\"=\"by hand\"\n"},
                              {"Labels\\Item-3", "\"Text\"=\"Date\"\n"}};
    const struct
    {
        const char *name;
        std::function<void(QList<PrintLabel> &)> change;
        QList<Section> theirs; // the labels another instance stored meanwhile; empty: none
        QStringList stored; // each label's subkey in order: its text, and the comment it holds
        bool keptAside;
    } cases[] = {
        {"an earlier label deleted", [](QList<PrintLabel> &l) { l.removeFirst(); }, {},
         {"Logo by hand", "Date"}, false},
        {"the label deleted", [](QList<PrintLabel> &l) { l.removeAt(1); }, {}, {"Page", "Date"}, true},
        {"the label edited", [](QList<PrintLabel> &l) { l[1].Text = QStringLiteral("Logo 2"); }, {},
         {"Page", "Logo 2 by hand", "Date"}, false},
        // Which label became which is a guess here: the value is copied aside.
        {"the label deleted, the next one edited",
         [](QList<PrintLabel> &l) {
             l.removeAt(1);
             l[1].Text = QStringLiteral("Date 2");
         },
         {}, {"Page", "Date 2"}, true},
        {"an earlier label deleted, the label edited",
         [](QList<PrintLabel> &l) {
             l.removeFirst();
             l[0].Text = QStringLiteral("Logo 2");
         },
         {}, {"Logo 2", "Date"}, true},
        {"the label and the next one edited",
         [](QList<PrintLabel> &l) {
             l[1].Text = QStringLiteral("Logo 2");
             l[2].Text = QStringLiteral("Date 2");
         },
         {}, {"Page", "Logo 2", "Date 2"}, true},
        {"a label inserted before",
         [](QList<PrintLabel> &l) { l.prepend(PrintLabel{QStringLiteral("New"), true, 1, QString()}); }, {},
         {"New", "Page", "Logo by hand", "Date"}, false},
        {"an earlier label deleted here, a later one edited there",
         [](QList<PrintLabel> &l) { l.removeFirst(); },
         {read[0], read[1], {"Labels\\Item-3", "\"Text\"=\"Date 2\"\n"}},
         {"Logo by hand", "Date 2"}, false},
        {"a label inserted there, a later one deleted here",
         [](QList<PrintLabel> &l) { l.removeLast(); },
         {{"Labels\\Item-1", "\"Text\"=\"New\"\n"},
          {"Labels\\Item-2", "\"Text\"=\"Page\"\n"},
          {"Labels\\Item-3", "\"Text\"=\"Logo\"\n\"Comment\"=\"by hand\"\n"},
          {"Labels\\Item-4", "\"Text\"=\"Date\"\n"}},
         {"New", "Page", "Logo by hand"}, false},
        // Which of theirs' labels is which is a guess, but theirs' run stands whole: the label
        // there keeps its subkey.
        {"an earlier label edited here, deleted there and the label edited",
         [](QList<PrintLabel> &l) { l[0].Text = QStringLiteral("Page 2"); },
         {{"Labels\\Item-1", "\"Text\"=\"Logo 2\"\n\"Comment\"=\"by hand\"\n"}, {"Labels\\Item-2", "\"Text\"=\"Date\"\n"}},
         {"Logo 2 by hand", "Date"}, false},
        {"an earlier label deleted and the label edited here, the label edited there",
         [](QList<PrintLabel> &l) {
             l.removeFirst();
             l[0].Text = QStringLiteral("Logo 2");
         },
         {read[0], {"Labels\\Item-2", "\"Text\"=\"Logo 3\"\n\"Comment\"=\"by hand\"\n"}, read[2]},
         {"Logo 2", "Date"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nextHive();
        writeHive(read);
        AppSettings mine = loaded();
        c.change(mine.Page.Labels);
        mine.Page.LabelCount = int32_t(mine.Page.Labels.size());
        if (!c.theirs.isEmpty())
            writeHive(c.theirs);
        mdApplication::SaveSettings(mine);

        const QJsonObject hive = readHive(registry::hivePath());
        QStringList stored;
        for (qsizetype i = 1; i <= c.stored.size() + 1; ++i) {
            const QStringList values = valuesIn(hive, kLabels + QStringLiteral("\\Item-%1").arg(i));
            QStringList shown;
            for (const QString &v : values) {
                if (v.startsWith(u"Text=") || v.startsWith(u"Comment="))
                    shown.append(v.section(u'=', 1));
            }
            if (!values.isEmpty())
                stored.append(shown.join(u' '));
        }
        EXPECT_EQ(stored, c.stored) << stored.join(u"; ").toStdString();
        EXPECT_EQ(valuesIn(readHive(keptFile()), kLabels + QStringLiteral("\\Item-2")),
                  c.keptAside ? QStringList{QStringLiteral("Comment=by hand")} : QStringList());
    }
}
