// Registry access through clsRegEdit: opening and closing keys, typed values in and out,
// enumeration, deletion, and a close that cannot write.
#include "core/clsRegEdit.h"
#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Exercises clsRegEdit against a hive file in a temporary folder that belongs to one test alone. A
// test opens a key below this path, which creates it when missing, changes it, and reads it back
// through the same object, mostly after closing and opening again. Values are set, read and
// enumerated on the open key, whereas checking and deleting take a root and path of their own.
// Closing is the step that must reach the file, so it is also the step that can raise an error.
const QString kKey = QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Test");

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and no key
// open. Members are destroyed in reverse order: m_reg goes first, while its folder still exists.
class RegEditTest : public ::testing::Test
{
protected:
    // The variable is set after m_reg has been constructed but before a test calls it, so the hive
    // path has to be looked up on use.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("user.reg"));
        qputenv("VELORN_REGISTRY", m_path.toLocal8Bit());
    }

    // The error number a call raises, 0 when it raises none.
    template<class F>
    static int32_t errorOf(F call)
    {
        try {
            call();
        } catch (const vb::Error &e) {
            // Only vb::Error is turned into a number; another exception type passes through and
            // fails the test.
            return e.number();
        }
        return 0;
    }

    QTemporaryDir m_dir;
    QString m_path;
    clsRegEdit m_reg;
};

TEST_F(RegEditTest, OpenCreatesTheKeyAndReadsItsCounts)
{
    EXPECT_EQ(m_reg.hCurrentKey(), 0);
    EXPECT_FALSE(m_reg.CheckRegKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    EXPECT_NE(m_reg.hCurrentKey(), 0);
    EXPECT_EQ(m_reg.NumberOfSubKeys(), 0);
    EXPECT_EQ(m_reg.NumberOfValues(), 0);
    EXPECT_EQ(m_reg.ClassName(), QStringLiteral("<Unknown>"));
    EXPECT_TRUE(m_reg.SetRegValue(QStringLiteral("a"), REG_DWORD, 1));
    EXPECT_TRUE(m_reg.SetRegValue(QStringLiteral("b"), REG_DWORD, 2));
    m_reg.CloseRegKey();
    EXPECT_EQ(m_reg.hCurrentKey(), 0);
    m_reg.CloseRegKey(); // nothing open: nothing happens

    // Opening Sub also leaves it as a child of the test key. The upper-case path then finds the
    // same key, with 1 subkey and 2 values, instead of making an empty second one.
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Sub")));
    // Opening another key closes the first.
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey.toUpper()));
    EXPECT_EQ(m_reg.NumberOfSubKeys(), 1);
    EXPECT_EQ(m_reg.NumberOfValues(), 2);
    EXPECT_TRUE(m_reg.CheckRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\sub")));
    // A check closes whatever key was open, even when it answers true, so a caller must open its
    // key again afterwards.
    EXPECT_EQ(m_reg.hCurrentKey(), 0);
    // The counts stay from the last open.
    EXPECT_EQ(m_reg.NumberOfValues(), 2);

    // Another root and a path with an empty part between two backslashes are both refused, and no
    // key is left open.
    EXPECT_FALSE(m_reg.OpenRegKey(0x80000002, kKey));
    EXPECT_FALSE(m_reg.OpenRegKey(HKEY_CURRENT_USER, QStringLiteral("a\\\\b")));
    EXPECT_EQ(m_reg.hCurrentKey(), 0);
}

TEST_F(RegEditTest, ValuesOfEveryTypeReadBackWhole)
{
    const QString longName = QString(3000, u'n');
    // 3000 characters of two bytes each in CP932 make 6000 bytes; with the terminator the reported
    // size is 6001.
    const QString longText = QStringLiteral("長い").repeated(1500);
    // A list is stored as one byte per element, so these sixteen numbers become 16 bytes.
    QVariantList record;
    for (int i = 1; i <= 16; ++i)
        record << i;
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Text"), REG_SZ, QStringLiteral("日本語 \"x\" \\")));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Mesh"), REG_DWORD, -1));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Window Pos"), REG_BINARY, record));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Margin"), REG_BINARY, QByteArray(8, '\x05')));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Big"), REG_BINARY, QByteArray(5000, '\x07')));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Empty"), REG_BINARY, QByteArray()));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("Multi"), REG_MULTI_SZ, QStringList({"a", "b"})));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("None"), REG_NONE, QVariant()));
    ASSERT_TRUE(m_reg.SetRegValue(longName, REG_SZ, longText));
    m_reg.CloseRegKey();
    {
        // These two types are stored through RegistryKey because SetRegValue refuses them. The
        // direct key is closed before m_reg opens the same path, so its values are in the hive by
        // then.
        auto key = registry::RegistryKey::open(kKey, registry::RegistryKey::Mode::OpenExisting);
        key->setValue(QStringLiteral("Expand"), registry::RegValue::fromString(QStringLiteral("%A%"), registry::REG_EXPAND_SZ));
        key->setValue(QStringLiteral("Big Endian"), registry::RegValue::fromBinary(QByteArray("\x00\x00\x01\x02", 4), registry::REG_DWORD_BIG_ENDIAN));
        ASSERT_TRUE(key->close());
    }

    struct Expected
    {
        QString name;
        int32_t type;
        QVariant value;
        int32_t bytes;
    };
    // EnumRegValue hands short binary data back in a zero-filled buffer of 2001 bytes. The true
    // length comes only through the byte count: 16 here, with 1985 zeros behind it. Data of 5000
    // bytes gets a buffer of 5001.
    QByteArray windowPos(2001, '\0');
    for (int i = 0; i < 16; ++i)
        windowPos[i] = static_cast<char>(i + 1);
    QByteArray margin(2001, '\0');
    margin.replace(0, 8, QByteArray(8, '\x05'));
    QByteArray big(5001, '\0');
    big.replace(0, 5000, QByteArray(5000, '\x07'));
    // The rows stand in the order of writing, which is the order of enumeration. Text sizes
    // include terminators: "%A%" takes 3 + 1 = 4 bytes, and the list a, b takes 2 + 2 + 1 = 5.
    // Empty binary data and REG_NONE read as the number 0 with size 0. The big-endian bytes 00 00
    // 01 02 read as 0x0102, which is 258.
    const Expected expected[] = {
        {"Text", REG_SZ, QStringLiteral("日本語 \"x\" \\"), text::ansiLength(QStringLiteral("日本語 \"x\" \\")) + 1},
        {"Mesh", REG_DWORD, int32_t(-1), 4},
        {"Window Pos", REG_BINARY, windowPos, 16},
        {"Margin", REG_BINARY, margin, 8},
        {"Big", REG_BINARY, big, 5000},
        {"Empty", REG_BINARY, int32_t(0), 0},
        {"Multi", REG_MULTI_SZ, QStringList({"a", "b"}), 5},
        {"None", REG_NONE, int32_t(0), 0},
        {longName, REG_SZ, longText, 6001},
        {"Expand", REG_EXPAND_SZ, QStringLiteral("%A%"), 4},
        {"Big Endian", REG_DWORD_BIG_ENDIAN, int32_t(0x0102), 4},
    };
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    // An assertion, because the loop below uses the same index for the table.
    ASSERT_EQ(m_reg.NumberOfValues(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < m_reg.NumberOfValues(); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name.left(20).toStdString());
        QString name;
        int32_t type = -1;
        QVariant value;
        int32_t bytes = -1;
        ASSERT_TRUE(m_reg.EnumRegValue(i, name, type, value, &bytes));
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(value, e.value);
        // QVariant treats equal numbers of different types as equal, so the type is compared
        // separately.
        EXPECT_EQ(value.typeId(), e.value.typeId());
        EXPECT_EQ(bytes, e.bytes);
    }

    // GetRegValue: any letter case, 1001-byte binary buffers, REG_EXPAND_SZ as REG_SZ.
    int32_t type = -1;
    QVariant value;
    ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("WINDOW POS"), type, value));
    EXPECT_EQ(type, REG_BINARY);
    // The 16 stored bytes come first and zeros fill the rest of the 1001.
    EXPECT_EQ(value.toByteArray(), windowPos.left(1001));
    ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("big"), type, value));
    // Data larger than the usual buffer is not cut: 5000 bytes come back in 5001.
    EXPECT_EQ(value.toByteArray(), big);
    ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("Expand"), type, value));
    EXPECT_EQ(type, REG_SZ);
    // A missing value resets both outputs to 0, so nothing from the previous call remains in them.
    EXPECT_FALSE(m_reg.GetRegValue(QStringLiteral("missing"), type, value));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(value, QVariant(int32_t(0)));
}

TEST_F(RegEditTest, EnumerationEndsAndFailures)
{
    QString name = QStringLiteral("kept");
    int32_t type = 9;
    QVariant value = 5;
    int32_t bytes = 77;
    // Without an open key the call answers false but still clears the type, from 9 to 0.
    EXPECT_FALSE(m_reg.EnumRegValue(0, name, type, value, &bytes)); // no key open
    EXPECT_EQ(type, 0);

    // Opening is enough to create the subkeys. Zeta is made first and is listed first below, where
    // a sort without regard to case would put alpha ahead.
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Zeta")));
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\alpha")));
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("x"), REG_SZ, QStringLiteral("text")));
    // With a single value, index 1 is just past the end. A failed call clears type and value yet
    // leaves the name and the byte count as the caller had them.
    for (int32_t index : {1, -1}) {
        type = 9;
        value = 5;
        EXPECT_FALSE(m_reg.EnumRegValue(index, name, type, value, &bytes));
        EXPECT_EQ(type, 0);
        EXPECT_EQ(value, QVariant(int32_t(0)));
        EXPECT_EQ(name, QStringLiteral("kept"));
        EXPECT_EQ(bytes, 77);
    }

    QString sub = QStringLiteral("old");
    ASSERT_TRUE(m_reg.EnumRegSubKey(0, sub));
    EXPECT_EQ(sub, QStringLiteral("Zeta"));
    ASSERT_TRUE(m_reg.EnumRegSubKey(1, sub));
    EXPECT_EQ(sub, QStringLiteral("alpha"));
    // Unlike EnumRegValue, a failed EnumRegSubKey empties the name it was given.
    for (int32_t index : {2, -1}) {
        sub = QStringLiteral("old");
        EXPECT_FALSE(m_reg.EnumRegSubKey(index, sub));
        EXPECT_TRUE(sub.isEmpty());
    }
}

TEST_F(RegEditTest, SetRegValueConvertsWithoutWrapping)
{
    EXPECT_FALSE(m_reg.SetRegValue(QStringLiteral("x"), REG_DWORD, 1)); // no key open
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));

    // One conversion to a 32-bit number; the meaning of out depends on raises.
    struct DwordCase
    {
        QVariant in;
        int32_t out; // the stored number, or the error number raised
        bool raises;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and -3.5 gives -4. True is stored as -1, and
    // blanks around a number are ignored. Input that is no number raises 13; a number outside the
    // signed 32-bit range raises 6, so 0xFFFFFFFF is refused and does not turn into -1.
    const DwordCase dwords[] = {
        {QStringLiteral(" 12 "), 12, false},
        {2.5, 2, false},
        {-3.5, -4, false},
        {true, -1, false},
        {QVariant::fromValue(uint32_t(0x7FFFFFFF)), 0x7FFFFFFF, false},
        {QStringLiteral("abc"), 13, true},
        {3e9, 6, true},
        {std::numeric_limits<double>::quiet_NaN(), 6, true},
        {QVariant::fromValue(qint64(1) << 40), 6, true},
        {QVariant::fromValue(uint32_t(0xFFFFFFFF)), 6, true},
        {QStringLiteral("1e12"), 6, true},
        {QStringList({"1"}), 13, true},
    };
    for (const DwordCase &c : dwords) {
        SCOPED_TRACE(c.in.toString().toStdString());
        if (c.raises) {
            EXPECT_EQ(errorOf([&] { m_reg.SetRegValue(QStringLiteral("n"), REG_DWORD, c.in); }), c.out);
            continue;
        }
        ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("n"), REG_DWORD, c.in));
        int32_t type = 0;
        QVariant value;
        ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("n"), type, value));
        EXPECT_EQ(value.toInt(), c.out);
    }

    // Elements are rounded like numbers above, so 1.5 becomes 2. Each must then fit a byte: 256
    // and -1 raise 6, and a value that is not a byte array or list, such as text, raises 13.
    EXPECT_TRUE(m_reg.SetRegValue(QStringLiteral("b"), REG_BINARY, QVariantList({0, 255, 1.5})));
    int32_t type = 0;
    QVariant value;
    ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("b"), type, value));
    // The fourth byte is already padding from the read buffer.
    EXPECT_EQ(value.toByteArray().left(4), QByteArray("\x00\xff\x02\x00", 4));
    EXPECT_EQ(errorOf([&] { m_reg.SetRegValue(QStringLiteral("b"), REG_BINARY, QVariantList({256})); }), 6);
    EXPECT_EQ(errorOf([&] { m_reg.SetRegValue(QStringLiteral("b"), REG_BINARY, QVariantList({-1})); }), 6);
    EXPECT_EQ(errorOf([&] { m_reg.SetRegValue(QStringLiteral("b"), REG_BINARY, QStringLiteral("x")); }), 13);

    // Types that cannot be written answer false and raise nothing, unlike values that cannot be
    // converted.
    for (int32_t unwritable : {REG_EXPAND_SZ, REG_DWORD_BIG_ENDIAN, REG_LINK, 8, -1})
        EXPECT_FALSE(m_reg.SetRegValue(QStringLiteral("u"), unwritable, QStringLiteral("1")));
    EXPECT_FALSE(m_reg.SetRegValue(QStringLiteral("line\nbreak"), REG_SZ, QStringLiteral("1")));
}

TEST_F(RegEditTest, DeletingKeysAndValues)
{
    // Opening a deep path creates the keys on the way, so Graph now exists with Deep below it.
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Graph\\Deep")));
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Other")));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("keep"), REG_DWORD, 1));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("drop"), REG_DWORD, 2));
    // While a key is open nothing is deleted.
    EXPECT_FALSE(m_reg.DeleteRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Graph")));
    m_reg.CloseRegKey();
    EXPECT_TRUE(m_reg.CheckRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Graph\\Deep")));
    EXPECT_FALSE(m_reg.DeleteRegKey(HKEY_CURRENT_USER, QString()));
    // The key goes together with its subkey, and letter case does not matter; a second attempt
    // finds nothing and answers false.
    EXPECT_TRUE(m_reg.DeleteRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\graph")));
    EXPECT_FALSE(m_reg.CheckRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Graph")));
    EXPECT_FALSE(m_reg.DeleteRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Graph")));

    // DeleteRegValue works on its own key and leaves the open one alone.
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    // This value is set but not yet closed when DeleteRegValue changes another key. Both changes
    // must survive the close, which the reads at the end confirm: pending is there, and Other
    // holds only keep.
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("pending"), REG_DWORD, 3));
    EXPECT_TRUE(m_reg.DeleteRegValue(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Other"), QStringLiteral("DROP")));
    EXPECT_FALSE(m_reg.DeleteRegValue(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Other"), QStringLiteral("drop")));
    EXPECT_FALSE(m_reg.DeleteRegValue(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Missing"), QStringLiteral("x")));
    EXPECT_FALSE(m_reg.DeleteRegValue(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Other"), QString()));
    EXPECT_NE(m_reg.hCurrentKey(), 0);
    m_reg.CloseRegKey();
    EXPECT_FALSE(m_reg.CheckRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Missing")));

    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    int32_t type = 0;
    QVariant value;
    EXPECT_TRUE(m_reg.GetRegValue(QStringLiteral("pending"), type, value));
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Other")));
    EXPECT_EQ(m_reg.NumberOfValues(), 1);
    EXPECT_TRUE(m_reg.GetRegValue(QStringLiteral("keep"), type, value));
}

TEST_F(RegEditTest, RefusedCloseRaises600001AndKeepsTheKey)
{
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("v"), REG_DWORD, 7));
    // Remembered to show that the very same key stays open after the refusal.
    const int32_t handle = m_reg.hCurrentKey();
    // A folder where the hive file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(m_path + QStringLiteral("/blocked")));

    try {
        m_reg.CloseRegKey();
        FAIL() << "the close did not fail";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 600001);
        EXPECT_EQ(e.description(), QStringLiteral("ﾚｼﾞｽﾄﾘｷｰを閉じられません。"));
    }
    // A refused close loses nothing: the key stays open with its unsaved value, so the caller can
    // try again.
    EXPECT_EQ(m_reg.hCurrentKey(), handle);
    // Opening closes the current key first, so it meets the same error and does not get as far as
    // the new key.
    EXPECT_EQ(errorOf([&] { m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey); }), 600001);

    // With the obstacle gone, a plain second close writes the value 7 that was set before the
    // failure.
    ASSERT_TRUE(QDir(m_path).removeRecursively());
    m_reg.CloseRegKey();
    EXPECT_EQ(m_reg.hCurrentKey(), 0);
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    int32_t type = 0;
    QVariant value;
    ASSERT_TRUE(m_reg.GetRegValue(QStringLiteral("v"), type, value));
    EXPECT_EQ(value.toInt(), 7);
}

TEST_F(RegEditTest, ClosingRunsNoPendingEvents)
{
    bool ran = false;
    // A zero timer runs only when events are processed, so it would reveal a close that lets other
    // code run in the middle of its work.
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(m_reg.OpenRegKey(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(m_reg.SetRegValue(QStringLiteral("v"), REG_DWORD, 1));
    m_reg.CloseRegKey();
    EXPECT_FALSE(ran);
    // Shows that the timer was due all along and that only the missing event processing held it
    // back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
