// Hostile and foreign hive files: deep and wide hives, what other programs wrote (UTF-16,
// comments, other roots, deletions, bytes that are no UTF-8), and paths that are no
// regular file.
#include "tests/support/FileBytes.h"
#include "tests/support/FileStamp.h"
#include "tests/support/FileSizeLimit.h"
#include "HiveTestSupport.h"

#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryKey.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace registry;
using testsupport::FileBytes;

namespace {

const QString kOwnKey = QStringLiteral("Software\\Project Quarn\\velorn\\1.0");

class HiveHostileTest : public HiveTest
{
protected:
    void SetUp() override
    {
        HiveTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    }

    // What every start does: one value of the program's own key written.
    void writeOwnValue(const QString &text = QStringLiteral("/opt/velorn")) const
    {
        auto key = RegistryKey::open(kOwnKey, RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        key->setValue(QString(), RegValue::fromString(text));
        ASSERT_TRUE(key->close());
    }

    // The file of lines kept aside, as a hive.
    HiveKey keptAside() const { return parseHive(FileBytes(m_path + QStringLiteral(".kept"))); }

    // The lines kept with the key at path of root; none when there is no such key.
    static QByteArrayList keptLinesOf(const HiveKey &root, const QStringList &path)
    {
        const HiveKey *key = root.find(path);
        return key ? key->keptLines() : QByteArrayList();
    }

    // Every key of the hive with its values, as "path: name=type:hex" lines.
    static QStringList dump(const HiveKey &root)
    {
        QStringList lines;
        std::vector<std::pair<const HiveKey *, QString>> pending{{&root, QString()}};
        while (!pending.empty()) {
            const auto [key, path] = pending.back();
            pending.pop_back();
            lines << path;
            for (const NamedValue &v : key->values())
                lines << path + QStringLiteral(": ") + v.name + u'=' + QString::number(v.value.type) + u':'
                             + QString::fromLatin1(v.value.data.toHex());
            const auto subs = key->subKeys();
            for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub)
                pending.emplace_back(*sub, path + u'\\' + (*sub)->name());
        }
        return lines;
    }
};

// A section of depth names below the root, each name "k", holding one value.
QByteArray deepSection(qsizetype depth)
{
    QByteArray path = "[HKEY_CURRENT_USER";
    path.reserve(20 + 2 * depth);
    for (qsizetype i = 0; i < depth; ++i)
        path += "\\k";
    return path + "]\n\"deep\"=dword:00000001\n";
}

TEST_F(HiveHostileTest, DeepKeysAreRefusedPastTheLimitAndNeverMultiplied)
{
    for (const qsizetype depth : {qsizetype(5000), kMaxKeyDepth, kMaxKeyDepth + 1, qsizetype(50000)}) {
        SCOPED_TRACE(depth);
        const QByteArray deep = deepSection(depth);
        const QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Before]\n"
                                "\"b\"=dword:00000002\n\n"
                                + deep + "\n[HKEY_CURRENT_USER\\After]\n\"a\"=dword:00000003\n";
        writeFileText(text);
        writeOwnValue();

        const auto root = readHive();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->find({"Before"})->value(u"b")->dword(), 2u);
        EXPECT_EQ(root->find({"After"})->value(u"a")->dword(), 3u);
        const QByteArray written = fileText();
        EXPECT_LT(written.size(), text.size() + 200);
        const QStringList path(qsizetype(std::min(depth, kMaxKeyDepth)), QStringLiteral("k"));
        const HiveKey *key = root->find(path);
        if (depth <= kMaxKeyDepth) {
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->value(u"deep")->dword(), 1u);
        } else {
            // Refused, and kept as it stood for whoever wrote it.
            EXPECT_EQ(key, nullptr);
            EXPECT_TRUE(written.contains(deep));
            EXPECT_FALSE(RegistryKey::open(QStringList(depth, QStringLiteral("k")).join(u'\\'),
                                           RegistryKey::Mode::Create));
        }
    }
}

TEST_F(HiveHostileTest, WideHivesReadAndWriteInLinearTime)
{
    constexpr int kCount = 50000;
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Wide]\n";
    for (int i = 0; i < kCount; ++i)
        text += "\"Value " + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + '\n';
    for (int i = 0; i < kCount; ++i)
        text += "\n[HKEY_CURRENT_USER\\Wide\\Key " + QByteArray::number(i) + "]\n";
    writeFileText(text);

    auto key = RegistryKey::open(QStringLiteral("wide"), RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->values().size(), kCount);
    EXPECT_EQ(key->subKeyNames().size(), kCount);
    EXPECT_EQ(key->value(u"VALUE 49999")->dword(), 49999u);
    EXPECT_EQ(key->subKeyNames().at(123), QStringLiteral("Key 123"));
    // Every sub-key removed one after the other, in one write.
    {
        WriteBatch batch;
        for (int i = 0; i < kCount; i += 2)
            ASSERT_TRUE(deleteKey(QStringLiteral("Wide\\KEY %1").arg(i)));
        ASSERT_TRUE(batch.commit());
    }
    key->setValue(QStringLiteral("value 7"), RegValue::fromDword(70));
    ASSERT_TRUE(key->close());

    const auto reread = RegistryKey::open(QStringLiteral("Wide"), RegistryKey::Mode::OpenExisting);
    EXPECT_EQ(reread->values().at(7).name, QStringLiteral("Value 7"));
    EXPECT_EQ(reread->values().at(7).value.dword(), 70u);
    ASSERT_EQ(reread->subKeyNames().size(), kCount / 2);
    EXPECT_EQ(reread->subKeyNames().front(), QStringLiteral("Key 1"));
    EXPECT_EQ(reread->subKeyNames().back(), QStringLiteral("Key 49999"));
}

// What the registry editor exports: UTF-16LE after a byte-order mark, CRLF line ends. It
// is written back so.
TEST_F(HiveHostileTest, Utf16HiveIsReadWholeAndRewrittenWithEveryValue)
{
    const QString exported = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other Vendor\\Tool]\r\n"
        "\"Name\"=\"日本語の値\"\r\n"
        "\"Count\"=dword:0000002a\r\n"
        "\"Blob\"=hex:01,02,03,\\\r\n  04,05\r\n"
        "@=\"default\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\r\n"
        "\"Auto Save\"=dword:00000001\r\n");
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    writeFileText("\xFF\xFE" + QByteArray(toUtf16.encode(exported)));
    const auto before = readHive();
    ASSERT_TRUE(before);
    const QStringList values = dump(*before);
    EXPECT_EQ(values.size(), 13); // nine keys, five values
    EXPECT_EQ(before->find({"Software", "Other Vendor", "Tool"})->value(u"name")->utf16(),
              QStringLiteral("日本語の値") + QChar(0));

    writeOwnValue();
    const auto after = readHive();
    ASSERT_TRUE(after);
    QStringList expected = values;
    expected.insert(expected.indexOf(QStringLiteral("\\Software\\Project Quarn\\velorn\\1.0")) + 1,
                    QStringLiteral("\\Software\\Project Quarn\\velorn\\1.0: =1:") + QString::fromLatin1(
                        RegValue::fromString(QStringLiteral("/opt/velorn")).data.toHex()));
    EXPECT_EQ(dump(*after), expected);
    const QByteArray written = fileText();
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    EXPECT_TRUE(QString(QStringDecoder(QStringConverter::Utf16LE).decode(written.sliced(2)))
                    .contains(QStringLiteral("\"Name\"=\"日本語の値\"\n")));
}

// Comments, other roots, deletions and lines the reader cannot take in stay as they were
// through any number of saves, and so does a section that followed a deleted key.
TEST_F(HiveHostileTest, ForeignLinesAreKeptByteForByte)
{
    const QByteArray kept[] = {
        "; written by hand",
        "[HKEY_LOCAL_MACHINE\\Software\\Other]",
        "\"Elsewhere\"=dword:00000001",
        "[-HKEY_CURRENT_USER\\Software\\Gone]",
        "\"Deleted\"=-",
        "\"Latin1\"=\"caf\xE9\"",
        QByteArray("\"Nul\"=\"a\0b\"", 11),
        "garbage \x01\x02",
        "\"Wrapped odd\"=hex:01,\\\n  zz",
        "[HKEY_CURRENT_USER\\Software\\Bad\xFFName]",
        "\"UnderBad\"=dword:00000005",
        "[HKEY_USERS\\After Deleted]",
    };
    const QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n" + kept[0] + "\r\n\r\n" + kept[1] + "\r\n"
                            + kept[2] + "\r\n\r\n" + kept[3] + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mine]\r\n"
                            + "\"Own\"=dword:00000001\r\n" + kept[4] + "\r\n" + kept[5] + "\r\n" + kept[6]
                            + "\r\n" + kept[7] + "\r\n" + kept[8] + "\r\n\r\n" + kept[9] + "\r\n" + kept[10]
                            + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\r\n; doomed\r\n\r\n" + kept[11]
                            + "\r\n\"Deep\"=dword:00000002\r\n";
    writeFileText(text);

    writeOwnValue();
    const QByteArray once = fileText();
    for (const QByteArray &line : kept)
        EXPECT_TRUE(once.contains(line + "\r\n")) << line.toHex().constData();
    const auto root = readHive();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find({"Software", "Mine"})->values().size(), 1);
    EXPECT_EQ(root->find({"Software", "Other"}), nullptr);

    // The same save again changes nothing.
    writeOwnValue();
    EXPECT_EQ(fileText(), once);
    // A deleted key leaves the sections that followed it; the lines of its own section go
    // with it, copied aside first.
    ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
    EXPECT_TRUE(fileText().contains(kept[11] + "\r\n\"Deep\"=dword:00000002\r\n"));
    EXPECT_FALSE(fileText().contains("; doomed"));
    EXPECT_EQ(keptLinesOf(keptAside(), {"Software", "Mine", "Doomed"}), QByteArrayList{"; doomed\r"});
}

// Each save that drops lines of other programs adds them to the file kept aside, which
// stays a hive file; the values the program reads go with their key.
TEST_F(HiveHostileTest, EverySaveThatDropsLinesKeepsThemAside)
{
    writeFileText("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mine]\r\n"
                  "\"Own\"=dword:00000001\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mine\\First]\r\n"
                  "\"Read\"=dword:00000002\r\n; first other\r\n");
    ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\First")));
    // Another program adds a key, which this one deletes in turn, in one write with another
    // deletion that drops nothing.
    writeFileText(fileText() + "[HKEY_CURRENT_USER\\Software\\Mine\\Second]\n; second other\n\"Odd\"=hex:zz\n"
                  "[HKEY_CURRENT_USER\\Software\\Mine\\Second\\Below]\n; below\\\n");
    {
        WriteBatch batch;
        ASSERT_TRUE(deleteKey(QStringLiteral("software\\mine\\second")));
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine")));
        ASSERT_TRUE(batch.commit());
    }
    EXPECT_FALSE(fileText().contains("Mine"));

    const QByteArray text = FileBytes(m_path + QStringLiteral(".kept"));
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Mine\\First]\n"))
        << text.constData();
    const HiveKey aside = keptAside();
    EXPECT_EQ(dump(aside), (QStringList{"", "\\Software", "\\Software\\Mine", "\\Software\\Mine\\First",
                                        "\\Software\\Mine\\Second", "\\Software\\Mine\\Second\\Below"}));
    EXPECT_EQ(keptLinesOf(aside, {"Software", "Mine", "First"}), QByteArrayList{"; first other\r"});
    EXPECT_EQ(keptLinesOf(aside, {"Software", "Mine", "Second"}), (QByteArrayList{"; second other", "\"Odd\"=hex:zz"}));
    EXPECT_EQ(keptLinesOf(aside, {"Software", "Mine", "Second", "Below"}), QByteArrayList{"; below\\\n"});
}

// When the lines a save would drop cannot be copied aside (a full disk), nothing is dropped:
// the hive and the file kept aside stay as they were, and the failure names the kept copy.
TEST_F(HiveHostileTest, SaveThatCannotKeepDroppedLinesDropsNothing)
{
    QByteArray doomed = "[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\n";
    for (int i = 0; i < 800; ++i)
        doomed += "; line " + QByteArray::number(i) + " of another program\n";
    const QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Mine]\n"
                            "\"Own\"=dword:00000001\n\n" + doomed;
    const QString keptPath = m_path + QStringLiteral(".kept");
    for (const bool keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore);
        if (keptBefore) {
            // An earlier save kept lines aside already: the new ones would follow them.
            writeFileText(text + "[HKEY_CURRENT_USER\\Software\\Earlier]\n; earlier\n");
            ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Earlier")));
        }
        writeFileText(text);
        const QByteArray keptText = FileBytes(keptPath);
        ASSERT_EQ(QFileInfo::exists(keptPath), keptBefore);
        {
            // Room for the smaller hive and a part of the lines.
            const FileSizeLimit limit(rlim_t(keptText.size() + 1000));
            WriteBatch batch;
            EXPECT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
            WriteFailure failure;
            EXPECT_FALSE(batch.commit(&failure));
            EXPECT_EQ(failure, (WriteFailure{keptPath, WriteFailure::Stage::Keep, EFBIG}));
        }
        EXPECT_EQ(fileText(), text);
        EXPECT_EQ(QFileInfo::exists(keptPath), keptBefore);
        EXPECT_EQ(FileBytes(keptPath), keptText);
        ASSERT_TRUE(RegistryKey::open(QStringLiteral("Software\\Mine\\Doomed"), RegistryKey::Mode::OpenExisting));
    }
}

// A save whose hive write fails after its dropped lines were kept aside is tried again as a
// whole: the kept copy holds them once however often, and the lines are said to be kept
// only once the hive no longer holds them.
TEST_F(HiveHostileTest, DroppedLinesAreKeptOnceThroughFailedWrites)
{
    // Far more in the hive than is kept aside, so that only the hive's write runs out of room.
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Mine]\n";
    for (int i = 0; i < 100; ++i)
        text += "; line " + QByteArray::number(i) + " of another program\n";
    text += "\n[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\n; doomed\n";
    writeFileText(text);
    const QString keptPath = m_path + QStringLiteral(".kept");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Warnings warnings;
        WriteBatch batch;
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
        const FileSizeLimit limit(1000);
        WriteFailure failure;
        EXPECT_FALSE(batch.commit(&failure));
        EXPECT_EQ(failure, (WriteFailure{m_path, WriteFailure::Stage::Write, EFBIG}));
        EXPECT_FALSE(warnings.text().contains(QStringLiteral("are kept in"))) << warnings.text().toStdString();
    }
    EXPECT_EQ(fileText(), text);
    {
        const Warnings warnings;
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
        EXPECT_TRUE(warnings.text().contains(QStringLiteral("are kept in ") + keptPath))
            << warnings.text().toStdString();
    }
    EXPECT_EQ(FileBytes(keptPath),
              QByteArray("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\n; doomed\n\n"));
}

// A kept copy that the registry editor saved (UTF-16LE after its byte-order mark, CRLF line
// ends) is added to in that form, so that its reader sees the old sections and the new ones;
// a section it holds already is not added again.
TEST_F(HiveHostileTest, KeptCopyInUtf16IsAddedToInUtf16)
{
    const QString earlier = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\Earlier]\r\n; earlier 日本\r\n");
    const QString keptPath = m_path + QStringLiteral(".kept");
    const QByteArray earlierUtf16 = QStringEncoder(QStringConverter::Utf16LE).encode(earlier);
    testsupport::WriteFileBytes(keptPath, "\xFF\xFE" + earlierUtf16);
    const QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Mine]\n"
                            "\"Own\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\n; doomed 設定\n";
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        writeFileText(text);
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
        const QByteArray bytes = FileBytes(keptPath);
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
        QStringDecoder fromUtf16(QStringConverter::Utf16LE);
        const QString kept = fromUtf16.decode(bytes.sliced(2));
        EXPECT_FALSE(fromUtf16.hasError());
        EXPECT_EQ(kept,
                  earlier + QStringLiteral("[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\r\n; doomed 設定\r\n\r\n"));
        const HiveKey aside = keptAside();
        EXPECT_EQ(keptLinesOf(aside, {"Software", "Earlier"}), QByteArrayList{"; earlier 日本\r"});
        EXPECT_EQ(keptLinesOf(aside, {"Software", "Mine", "Doomed"}), QByteArrayList{"; doomed 設定\r"});
    }
}

// Kept lines that end in a backslash, stand before or after the root's section or end in
// two carriage returns read back the same once written: a second save changes nothing.
TEST(HiveKeptLines, ReadTheSameOnceWrittenBack)
{
    const QByteArray texts[] = {
        "[HKEY_CURRENT_USER]\n\"a\"=dword:00000001\njunk\\",
        "; first\n[HKEY_LOCAL_MACHINE\\X]\n\"b\"=dword:1\n[HKEY_CURRENT_USER]\n\"a\"=dword:1\n",
        "[HKEY_CURRENT_USER\\A]\n; c\\\n\n\n\nSub]\n",
        "[HKEY_CURRENT_USER\\A]\nx\\\r\n[HKEY_CURRENT_USER\\B]\n",
        "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\\n\n  02\nodd\r\r\n",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.constData());
        const QByteArray once = formatHive(parseHive(text));
        EXPECT_EQ(formatHive(parseHive(once)), once);
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith('[') && !line.startsWith('"') && !line.trimmed().isEmpty()) {
                EXPECT_TRUE(once.contains(line)) << line.constData();
            }
        }
    }
}

// A pipe or a folder in the hive's place, or a file too large to be a hive, is an
// unreadable hive: nothing opens, nothing is written, nothing waits.
TEST_F(HiveHostileTest, HiveThatIsNoRegularFileIsUnreadable)
{
    const QByteArray path = QFile::encodeName(m_path);
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // Should a read wait for a writer, this one ends the wait, and the test fails instead
    // of hanging.
    std::atomic<bool> done = false;
    std::thread unblock([&] {
        for (int wait = 0; wait < 100 && !done; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = done ? -1 : ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    EXPECT_FALSE(RegistryKey::open(kOwnKey, RegistryKey::Mode::Create));
    EXPECT_FALSE(readHive());
    done = true;
    unblock.join();
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    ASSERT_EQ(::unlink(path.constData()), 0);
    QFile big(m_path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n");
    ASSERT_TRUE(big.resize(qint64(64) * 1024 * 1024 + 1));
    big.close();
    EXPECT_FALSE(RegistryKey::open(QStringLiteral("A"), RegistryKey::Mode::OpenExisting));
    EXPECT_FALSE(updateHive([](HiveKey &) { return true; }));
    EXPECT_EQ(QFileInfo(m_path).size(), qint64(64) * 1024 * 1024 + 1);
}

// A save never writes a hive larger than one that can be read (64 MiB): up to the bound the
// file is written and read back; one byte past it the save fails and says so, and the file
// stays as it was, still readable.
TEST_F(HiveHostileTest, ASaveNeverWritesAHivePastTheSizeItCanRead)
{
    constexpr qint64 kBound = qint64(64) * 1024 * 1024;
    const QString big = QStringLiteral("Software\\Big");
    const auto save = [&](qsizetype length, WriteFailure *failure) {
        WriteBatch batch;
        auto key = RegistryKey::open(big, RegistryKey::Mode::Create);
        EXPECT_TRUE(key);
        if (key) {
            key->setValue(QStringLiteral("Text"), RegValue::fromString(QString(length, u'x')));
            EXPECT_TRUE(key->close());
        }
        return batch.commit(failure);
    };
    WriteFailure failure;
    ASSERT_TRUE(save(1000, &failure));
    const qsizetype fits = qsizetype(kBound - (QFileInfo(m_path).size() - 1000));
    ASSERT_TRUE(save(fits, &failure)) << testing::PrintToString(failure);
    ASSERT_EQ(QFileInfo(m_path).size(), kBound);
    auto key = RegistryKey::open(big, RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->value(u"Text")->utf16().size(), fits + 1); // with its NUL

    const testsupport::FileStamp before = testsupport::FileStampOf(m_path);
    EXPECT_FALSE(save(fits + 1, &failure));
    EXPECT_EQ(failure, (WriteFailure{m_path, WriteFailure::Stage::TooLarge, 0}));
    EXPECT_EQ(testsupport::FileStampOf(m_path), before);
    EXPECT_EQ(QFileInfo(m_path).size(), kBound);
    EXPECT_EQ(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"user.reg"});
    EXPECT_TRUE(readHive());
}

} // namespace
