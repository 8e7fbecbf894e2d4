// The page-label saver over random hives, records of what was read and labels: label
// subkeys missing, extra, numbered out of order or not as labels, half written or holding
// values added by hand; a record read from another hive; a count past the labels. Each save
// leaves a hive that loads, the labels the merge makes of the three lists, none written in
// part, and every value added by hand in the hive or in its ".kept".
#include "core/AppSettings.h"
#include "core/ListMerge.h"
#include "core/clsRegEdit.h"
#include "core/mdApplicationSettingSubkeys.h"
#include "platform/registry/Hive.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <optional>
#include <random>

namespace {

const QByteArray kLabels = "[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings\\Labels";

// Few labels, so that lists share many: equal labels are what the merge aligns by.
const QList<PrintLabel> kPool{{},
                              {QStringLiteral("A"), true, 1, QStringLiteral("Arial, 9")},
                              {QStringLiteral("A"), false, 1, QStringLiteral("Arial, 9")},
                              {QStringLiteral("B"), false, 2, QString()},
                              {QStringLiteral("ラベル"), true, 17, QStringLiteral("ＭＳ ゴシック, 10")}};

class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}

    // 0 to n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    bool oneIn(int n) { return below(n) == 0; }

    QList<PrintLabel> labels()
    {
        QList<PrintLabel> list;
        for (int n = below(7); n > 0; --n)
            list.append(kPool[below(int(kPool.size()))]);
        return list;
    }

    // Each label kept, removed or changed, and labels inserted anywhere.
    QList<PrintLabel> changed(const QList<PrintLabel> &list)
    {
        QList<PrintLabel> result;
        for (qsizetype i = 0; i <= list.size(); ++i) {
            while (oneIn(6))
                result.append(kPool[below(int(kPool.size()))]);
            if (i == list.size())
                break;
            const int fate = below(7);
            if (fate == 0)
                continue;
            result.append(fate == 1 ? kPool[below(int(kPool.size()))] : list[i]);
        }
        return result;
    }

private:
    std::mt19937 m_engine;
};

QByteArray quoted(const QString &text)
{
    return '"' + text.toUtf8() + '"';
}

QByteArray dword(int32_t n)
{
    return "dword:" + QByteArray::number(uint32_t(n), 16).rightJustified(8, '0');
}

// The lines of a label's subkey as a hand or another program may leave them: the label
// whole, some of its values, or values of another type than the loader reads.
QByteArray labelLines(Random &random, const PrintLabel &label)
{
    QByteArray lines;
    const int shape = random.below(4);
    const auto maybe = [&] { return shape != 1 || random.oneIn(2); };
    if (maybe())
        lines += "\"Print\"=" + (shape == 2 ? quoted(label.Print ? "1" : "x") : dword(label.Print)) + '\n';
    if (maybe())
        lines += "\"Text\"=" + quoted(label.Text) + '\n';
    if (maybe())
        lines += "\"Font\"=" + quoted(label.Font) + '\n';
    if (maybe())
        lines += "\"Position\"=" + (shape == 3 ? quoted("12a") : dword(label.Position)) + '\n';
    return lines;
}

// A name of a subkey of "Labels": mostly a label's, "Item-<n>" in any case with n out of
// order, missing or beyond the count; else one the loader takes for no label.
QByteArray subkeyName(Random &random)
{
    static const QByteArrayList others{"Item-0",  "Item-01", "Item-",  "Item-1234567890",
                                       "Items-1", "Other",   "Item-+1", "Item-1x"};
    if (random.oneIn(6))
        return others[random.below(int(others.size()))];
    static const QByteArrayList prefixes{"Item-", "Item-", "Item-", "ITEM-", "item-"};
    const int n = random.oneIn(10) ? 999999999 : 1 + random.below(8);
    return prefixes[random.below(int(prefixes.size()))] + QByteArray::number(n);
}

// Whether the loader reads a subkey of "Labels" as a label.
bool isLabelName(const QString &name)
{
    static const QRegularExpression label(QStringLiteral("^item-[1-9][0-9]{0,8}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return label.match(name).hasMatch();
}

// A random hive text of label subkeys; tags receives the texts of the values added by hand.
QByteArray randomHive(Random &random, int round, QByteArrayList &tags)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n";
    const auto tag = [&] {
        tags.append("by hand " + QByteArray::number(round) + '.' + QByteArray::number(tags.size()));
        return "\"Note\"=" + quoted(QString::fromUtf8(tags.back())) + '\n';
    };
    if (!random.oneIn(5)) {
        text += '\n' + kLabels + "]\n";
        if (random.oneIn(3))
            text += "\"Count\"=" + dword(random.below(9) - 1) + '\n' + tag();
    }
    QSet<QByteArray> names;
    for (int n = random.below(8); n > 0; --n) {
        const QByteArray name = subkeyName(random);
        if (names.contains(name.toLower()))
            continue;
        names.insert(name.toLower());
        text += '\n' + kLabels + '\\' + name + "]\n";
        if (!isLabelName(QString::fromLatin1(name))) {
            text += tag();
            continue;
        }
        text += labelLines(random, kPool[random.below(int(kPool.size()))]);
        if (random.oneIn(4))
            text += tag();
        if (random.oneIn(6))
            text += '\n' + kLabels + '\\' + name + "\\Extra]\n" + tag();
    }
    return text;
}

// The names of the subkeys of "Labels" in the hive now; nullopt when it cannot be read.
std::optional<QStringList> labelsSubkeys()
{
    const std::optional<registry::HiveKey> hive = registry::readHive();
    if (!hive)
        return std::nullopt;
    QStringList names;
    const registry::HiveKey *labels = hive->find(
        {"Software", "Project Quarn", "velorn", "1.0", "Settings", "Labels"});
    for (const registry::HiveKey *key : labels ? labels->subKeys() : std::vector<const registry::HiveKey *>{})
        names.append(key->name());
    return names;
}

QList<PrintLabel> loadedLabels()
{
    clsRegEdit reg;
    AppSettings settings;
    mdApplication::LoadLabelSettings(reg, settings, nullptr);
    return settings.Page.Labels;
}

std::string shown(const QList<PrintLabel> &labels)
{
    QStringList texts;
    for (const PrintLabel &l : labels)
        texts.append(QStringLiteral("%1/%2/%3/%4").arg(l.Text).arg(l.Print).arg(l.Position).arg(l.Font));
    return ('[' + texts.join(u", ") + ']').toStdString();
}

// Each round saves into a hive of its own; the hive named before is named again after.
class LabelSaveRandomHives : public testing::Test
{
protected:
    void TearDown() override { qputenv("VELORN_REGISTRY", m_hive); }

    const QByteArray m_hive = qgetenv("VELORN_REGISTRY");
    QTemporaryDir m_dir;
};

TEST_F(LabelSaveRandomHives, EverySaveLeavesWhatTheMergeMakes)
{
    ASSERT_TRUE(m_dir.isValid());
    Random random(20261215);
    for (int round = 0; round < 400 && !HasFailure(); ++round) {
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("user-%1.reg").arg(round)).toLocal8Bit());
        QByteArrayList tags;
        const QByteArray hive = randomHive(random, round, tags);
        testsupport::WriteFileBytes(registry::hivePath(), hive);
        const QList<PrintLabel> theirs = loadedLabels();
        const std::optional<QStringList> before = labelsSubkeys();
        ASSERT_TRUE(before) << hive.constData();

        // What this instance read: nothing, this hive's labels, a change of them, another
        // hive's; its labels: what it read, a change of that, or others.
        const int readShape = random.below(5);
        const QList<PrintLabel> read = readShape == 1   ? theirs
                                       : readShape == 2 ? random.changed(theirs)
                                       : readShape == 3 ? random.labels()
                                                        : QList<PrintLabel>();
        const QList<PrintLabel> &start = readShape == 0 ? theirs : read;
        const int mineShape = random.below(5);
        const QList<PrintLabel> mine = mineShape == 0 ? start : mineShape == 4 ? random.labels() : random.changed(start);
        // The labels past the count are not printed; a count may pass the list.
        AppSettings settings;
        settings.Page.Labels = mine;
        settings.Page.LabelCount = int32_t(mine.size());
        if (random.oneIn(4))
            settings.Page.Labels.append(random.labels());
        else if (random.oneIn(3))
            settings.Page.LabelCount += 1 + random.below(3);
        else if (mine.isEmpty() && random.oneIn(2))
            settings.Page.LabelCount = -1;

        SCOPED_TRACE(testing::Message() << "round " << round << "\n" << hive.constData() << "read "
                                        << (readShape ? shown(read) : "none") << "\nmine " << shown(mine));
        clsRegEdit reg;
        registry::WriteBatch batch;
        const mdApplication::StoredLabels base =
            mdApplication::SaveLabelSettings(reg, settings, readShape ? &read : nullptr);
        ASSERT_TRUE(batch.commit());
        EXPECT_EQ(shown(base), shown(mine));

        const std::optional<QStringList> after = labelsSubkeys();
        ASSERT_TRUE(after) << "the hive no longer loads";
        const QList<PrintLabel> back = loadedLabels();
        const bool unchanged = readShape && read == mine;
        const QList<PrintLabel> expected = !readShape ? mine : unchanged ? theirs : listMerge::mergeAsLines(read, mine, theirs);
        EXPECT_EQ(shown(back), shown(expected));
        for (const PrintLabel &label : back)
            EXPECT_TRUE(mine.contains(label) || theirs.contains(label)) << "a label written in part";
        if (unchanged) {
            EXPECT_EQ(testsupport::FileBytes(registry::hivePath()), hive);
        }

        // The labels' subkeys are "Item-1" to "Item-<count>"; the others stay.
        QStringList labelKeys;
        for (const QString &name : *after) {
            if (isLabelName(name))
                labelKeys.append(name.toLower());
        }
        labelKeys.sort();
        QStringList numbered;
        for (qsizetype i = 1; i <= back.size(); ++i)
            numbered.append(QStringLiteral("item-%1").arg(i));
        numbered.sort();
        if (!unchanged) {
            EXPECT_EQ(labelKeys, numbered);
        }
        for (const QString &name : *before)
            EXPECT_TRUE(isLabelName(name) || after->contains(name)) << name.toStdString();

        const QByteArray kept = testsupport::FileBytes(registry::hivePath() + QStringLiteral(".kept"));
        const QByteArray now = testsupport::FileBytes(registry::hivePath());
        for (const QByteArray &tag : tags)
            EXPECT_TRUE(now.contains(tag) || kept.contains(tag)) << "lost: " << tag.constData();
    }
}

} // namespace
