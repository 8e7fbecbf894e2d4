// The hive file: every value type through the file and back, the text it holds, names
// matched without regard to case, and hand-edited or damaged files.
#include "HiveTestSupport.h"

#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/ValueList.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace registry;

namespace {

// Paths given to RegistryKey::open leave out the root: this one comes out in the file as
// [HKEY_CURRENT_USER\Software\Velorn Test\Types].
const QString kTypesKey = QStringLiteral("Software\\Velorn Test\\Types");

// One list serves as both input and expected result. The round-trip test compares it whole with
// what is read back, so names, types, data and order must all survive the file.
QList<NamedValue> everyType()
{
    // Forty bytes are more than one line of hex holds, so the written value has to wrap. The cast
    // keeps the low eight bits: i = 37 gives 259, which is stored as 3.
    QByteArray binary;
    for (int i = 0; i < 40; ++i)
        binary.append(static_cast<char>(i * 7));
    // The empty name is the key's default value, written as @. "Short Dword" carries type
    // REG_DWORD with two bytes instead of four, and "Other" a type number with no keyword of its
    // own, so both need the general hex(type) form.
    return {
        {QString(), RegValue::fromString(QStringLiteral("default"))},
        {QStringLiteral("Text"), RegValue::fromString(QStringLiteral("C:\\Program Files\\\"q\" 日本語 \\"))},
        {QStringLiteral("Empty"), RegValue::fromString(QString())},
        {QStringLiteral("Lines"), RegValue::fromString(QStringLiteral("a\r\nb"))},
        {QStringLiteral("Expand"), RegValue::fromString(QStringLiteral("%HOME%/x"), REG_EXPAND_SZ)},
        {QStringLiteral("Binary"), RegValue::fromBinary(binary)},
        {QStringLiteral("Empty Binary"), RegValue::fromBinary({})},
        {QStringLiteral("Dword"), RegValue::fromDword(0xFFFFFFFEu)},
        {QStringLiteral("Short Dword"), RegValue::fromBinary(QByteArray("\x01\x02", 2), REG_DWORD)},
        {QStringLiteral("Multi"), RegValue::fromMultiString({QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("日本")})},
        {QStringLiteral("None"), RegValue::fromBinary({}, REG_NONE)},
        {QStringLiteral("Other"), RegValue::fromBinary(QByteArray("\x01\x02\x03", 3), 0x11)},
        {QStringLiteral("Name \"quoted\" \\ back"), RegValue::fromDword(10)},
    };
}

TEST_F(HiveTest, EveryTypeRoundTripsThroughTheFile)
{
    {
        auto key = RegistryKey::open(kTypesKey, RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        for (const NamedValue &v : everyType())
            ASSERT_TRUE(key->setValue(v.name, v.value));
        // The key is closed before the file is looked at, so the text below is what a finished
        // write leaves on disk.
        ASSERT_TRUE(key->close());
    }
    const QByteArray text = fileText();
    // Keys without values of their own are made again by the sections below them.
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Velorn Test\\Types]\n"));
    // A string with a line break cannot stand in quotes on one line, so "Lines" becomes hex(1):
    // UTF-16LE units with their NUL, 'a' as 61,00 and CR as 0d,00. In "Multi" each string ends in
    // 00,00 and one more 00,00 ends the list; U+65E5 is e5,65. The "Binary" text stops just after
    // the wrap, which follows 21 bytes (20 * 7 = 0x8c); the comparison with everyType() covers its
    // remaining bytes.
    for (const char *line : {
             "[HKEY_CURRENT_USER\\Software\\Velorn Test\\Types]\n@=\"default\"\n",
             "\"Text\"=\"C:\\\\Program Files\\\\\\\"q\\\" 日本語 \\\\\"\n",
             "\"Empty\"=\"\"\n",
             "\"Lines\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\n",
             "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2f,00,78,00,00,00\n",
             "\"Binary\"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,\\\n  93,",
             "\"Empty Binary\"=hex:\n",
             "\"Dword\"=dword:fffffffe\n",
             "\"Short Dword\"=hex(4):01,02\n",
             "\"Multi\"=hex(7):61,00,00,00,62,00,20,00,63,00,00,00,e5,65,2c,67,00,00,00,00\n",
             "\"None\"=hex(0):\n",
             "\"Other\"=hex(11):01,02,03\n",
             "\"Name \\\"quoted\\\" \\\\ back\"=dword:0000000a\n",
         }) {
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.constData();
    }

    const auto reread = RegistryKey::open(kTypesKey, RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->values(), everyType());
    // Formatting what was parsed must give the same bytes, or every save would alter a file in
    // which nothing had changed.
    EXPECT_EQ(formatHive(parseHive(text)), text);
}

TEST_F(HiveTest, NamesMatchWithoutCaseAndKeepFirstCaseAndOrder)
{
    {
        auto key = RegistryKey::open(QStringLiteral("Software\\Velorn Test"), RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        key->setValue(QStringLiteral("Zeta"), RegValue::fromDword(1));
        key->setValue(QStringLiteral("alpha"), RegValue::fromDword(2));
        key->setValue(QStringLiteral("Mid"), RegValue::fromDword(3));
        // This sets the existing "Zeta" in place: its number becomes 4, while its spelling and its
        // first position stay.
        key->setValue(QStringLiteral("ZETA"), RegValue::fromDword(4));
        // The first removal finds "Mid" through another case; the second returns false because the
        // value is gone by then.
        EXPECT_TRUE(key->deleteValue(QStringLiteral("MID")));
        EXPECT_FALSE(key->deleteValue(QStringLiteral("Mid")));
        // After the removal no earlier spelling is left to keep, so the value is new: it goes to
        // the end and is named "mid".
        key->setValue(QStringLiteral("mid"), RegValue::fromDword(5));
        ASSERT_TRUE(key->close());
    }
    // The parent path differs in case from the one created above, and "ZETA\Deeper" must go below
    // the existing "Zeta". Neither it nor the second "alpha" may add another sub-key, which leaves
    // three names.
    for (const char *sub : {"Zeta", "alpha", "Mid", "ZETA\\Deeper", "alpha"}) {
        auto key = RegistryKey::open(QStringLiteral("software\\VELORN TEST\\") + QLatin1String(sub),
                                     RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->close());
    }

    const auto key = RegistryKey::open(QStringLiteral("SOFTWARE\\velorn test"), RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    QStringList names;
    for (const NamedValue &v : key->values())
        names << v.name + u'=' + QString::number(v.value.dword());
    EXPECT_EQ(names, QStringList({"Zeta=4", "alpha=2", "mid=5"}));
    EXPECT_EQ(key->subKeyNames(), QStringList({"Zeta", "alpha", "Mid"}));
    ASSERT_NE(key->value(u"ALPHA"), nullptr);
    EXPECT_EQ(key->value(u"ALPHA")->dword(), 2u);
    EXPECT_TRUE(RegistryKey::open(QStringLiteral("Software\\Velorn Test\\zeta\\deeper"),
                                  RegistryKey::Mode::OpenExisting));
    // The section line has the spelling of the first creation, not that of the later "ZETA\Deeper"
    // path.
    EXPECT_TRUE(fileText().contains("[HKEY_CURRENT_USER\\Software\\Velorn Test\\Zeta\\Deeper]\n"));
}

// Values removed in one pass leave the others in their order, each still found by its name
// in any case, set in place and removed on its own.
TEST(ValueList, RemovingInOnePassKeepsTheOthersFound)
{
    ValueList list;
    uint32_t n = 0;
    for (const char *name : {"a", "B", "c", "D", "e"})
        list.set(QString::fromLatin1(name), RegValue::fromDword(++n));
    // The predicate is given names as they were stored, so its plain comparison has to use "B" and
    // "D" exactly. The result is the number of values removed.
    EXPECT_EQ(list.removeIf([](const QString &name) { return name == u"B" || name == u"D"; }), 2);
    EXPECT_EQ(list.removeIf([](const QString &) { return false; }), 0);
    EXPECT_EQ(list.value(u"b"), nullptr);
    // "e" has moved from fifth to third place by now. Setting it through "E" must still reach it
    // and change 5 to 9, rather than append a second value; "f" is new and goes last.
    list.set(QStringLiteral("E"), RegValue::fromDword(9));
    list.set(QStringLiteral("f"), RegValue::fromDword(6));
    EXPECT_TRUE(list.remove(u"A"));
    QStringList names;
    for (const NamedValue &v : list.items())
        names << v.name + u'=' + QString::number(v.value.dword());
    EXPECT_EQ(names, QStringList({"c=3", "e=9", "f=6"}));
    ASSERT_NE(list.value(u"C"), nullptr);
    EXPECT_EQ(list.value(u"C")->dword(), 3u);
    ASSERT_NE(list.value(u"F"), nullptr);
    EXPECT_EQ(list.value(u"F")->dword(), 6u);
}

TEST_F(HiveTest, HandEditedFileIsReadAndDamagedLinesSkipped)
{
    // The file is written directly here, not through a key, so its folder has to be made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    // The text opens with a UTF-8 byte-order mark and uses CRLF line ends. Four values of Hand are
    // readable: "Path", "Wrapped" across its indented second line, "Upper" with its keyword in
    // capitals, and "Spaced" with blanks around the equals sign.
    writeFileText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                  "; a comment\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
                  "\"Path\"=\"C:\\\\data\\\\\"\r\n"
                  "\"Wrapped\"=hex:01,02,\\\r\n"
                  "    03,04\r\n"
                  "\"Upper\"=DWORD:0000FFFF\r\n"
                  "\"Bad dword\"=dword:xyz\r\n"
                  "\"Bad hex\"=hex:1g,02\r\n"
                  "\"Unclosed\"=\"text\r\n"
                  "no equals sign\r\n"
                  "\"Deleted\"=-\r\n"
                  "\"Spaced\" = \"ok\"\r\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                  "\"Elsewhere\"=dword:00000001\r\n"
                  "[HKEY_CURRENT_USER\\Software\\\\Empty name]\r\n"
                  "\"Lost\"=dword:00000001\r\n"
                  "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Hand\\Sub]\r\n"
                  "@=\"sub default\"\r\n");

    auto key = RegistryKey::open(QStringLiteral("Software\\Hand"), RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    QStringList names;
    for (const NamedValue &v : key->values())
        names << v.name;
    // The exact list also proves that "Elsewhere" and "Lost" did not fall to Hand: a value below a
    // section that is not taken in must not join the last key that was.
    EXPECT_EQ(names, QStringList({"Path", "Wrapped", "Upper", "Spaced"}));
    // utf16() includes the terminating NUL of the string, hence the added QChar(0).
    EXPECT_EQ(key->value(u"Path")->utf16(), QStringLiteral("C:\\data\\") + QChar(0));
    EXPECT_EQ(key->value(u"Wrapped")->data, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(key->value(u"Upper")->dword(), 0xFFFFu);
    EXPECT_EQ(key->subKeyNames(), QStringList({"Sub"}));

    // Edited on disk again: the next open sees the change.
    writeFileText(fileText().replace("0000FFFF", "00000007"));
    EXPECT_EQ(RegistryKey::open(QStringLiteral("Software\\Hand"), RegistryKey::Mode::OpenExisting)
                  ->value(u"upper")->dword(), 7u);

    // A write keeps every readable part of the hand-made file.
    ASSERT_TRUE(key->setValue(QStringLiteral("Added"), RegValue::fromDword(1)));
    ASSERT_TRUE(key->close());
    const auto root = readHive();
    ASSERT_TRUE(root);
    const HiveKey *hand = root->find({"Software", "Hand"});
    ASSERT_NE(hand, nullptr);
    // The four readable values and "Added".
    EXPECT_EQ(hand->values().size(), 5);
    EXPECT_EQ(hand->value(u"Upper")->dword(), 7u);
    EXPECT_NE(root->find({"Software", "Hand", "Sub"}), nullptr);
    // Sections of another root do not become keys of this tree, so Software\Other is not found
    // although the file names it under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(root->find({"Software", "Other"}), nullptr);
}

TEST_F(HiveTest, BinaryGarbageDoesNotCrash)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QByteArray garbage;
    // 251 is prime and does not divide 7919, so each run of 251 bytes holds every value from 0 to
    // 250 once, among them line ends, quotes, brackets and backslashes. The bytes are the same in
    // each run of the test.
    for (int i = 0; i < 20000; ++i)
        garbage.append(static_cast<char>((i * 7919) % 251));
    // A sound section stands first, then the garbage, then syntax cut short in various places. The
    // broken "x"=hex(:01 near the end must not replace the earlier "x", which is still 1.
    writeFileText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n"
                  + garbage + "\n[\n]\n[]\n\\\n\"\n@\n@=\n\"x\"=hex(:01\n\"y\"=hex(zz):01\n");
    const auto key = RegistryKey::open(QStringLiteral("A"), RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    ASSERT_NE(key->value(u"x"), nullptr);
    EXPECT_EQ(key->value(u"x")->dword(), 1u);
}

TEST_F(HiveTest, InvalidNamesAreRefused)
{
    // The first three paths each contain an empty name: in the middle, at the start and at the
    // end. The fourth has a line feed, which would break the section line of a file read line by
    // line.
    for (const char *path : {"a\\\\b", "\\a", "a\\", "a\nb"})
        EXPECT_FALSE(RegistryKey::open(QString::fromUtf8(path), RegistryKey::Mode::Create)) << path;
    auto key = RegistryKey::open(QStringLiteral("a"), RegistryKey::Mode::Create);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->setValue(QStringLiteral("line\nbreak"), RegValue::fromDword(1)));
    // An empty path names no key below the root, and deleting it is refused.
    EXPECT_FALSE(deleteKey(QString()));
}

TEST_F(HiveTest, DeleteKeyRemovesSubKeys)
{
    // Creating the first path also makes Software, V and Graph on the way; Keep then joins Graph
    // under the same V.
    for (const char *path : {"Software\\V\\Graph\\Deep", "Software\\V\\Keep"}) {
        auto key = RegistryKey::open(QString::fromUtf8(path), RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("v"), RegValue::fromDword(1));
        ASSERT_TRUE(key->close());
    }
    EXPECT_TRUE(deleteKey(QStringLiteral("software\\v\\GRAPH")));
    // The key went with the first call, so a second deletion finds nothing and returns false.
    EXPECT_FALSE(deleteKey(QStringLiteral("Software\\V\\Graph")));
    EXPECT_FALSE(RegistryKey::open(QStringLiteral("Software\\V\\Graph\\Deep"), RegistryKey::Mode::OpenExisting));
    EXPECT_TRUE(RegistryKey::open(QStringLiteral("Software\\V\\Keep"), RegistryKey::Mode::OpenExisting));
}

// A UTF-16LE file (as the registry editor exports one) may hold units that are half of no
// pair: in a string, a name, a comment or a line of another root. Each comes back out
// exactly: the file is written in UTF-16LE again, such a string as hex(1), and what is
// written reads back the same. In a UTF-8 file the bytes that stand for such a unit in the
// reader's text are no UTF-8: their line is kept byte for byte.
TEST(HiveFormat, Utf16UnitsOfNoPairComeBackOut)
{
    // The first of the high surrogates and the last of the low ones, the two ends of the range.
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDFFF));
    const struct
    {
        // The line put into the file, under the section of the key Other.
        QString line;
        // The line expected after a save. Only string data changes form: in "Lone", 0xD800 becomes
        // 00,d8 between 61,00 and 62,00. Names, comments and section lines have no hex form and
        // keep the unit itself. Low before high makes no pair either, while a true pair stays
        // quoted text.
        QString written;
    } cases[] = {
        {QStringLiteral("\"Lone\"=\"a") + high + QStringLiteral("b\""),
         QStringLiteral("\"Lone\"=hex(1):61,00,00,d8,62,00,00,00")},
        {QStringLiteral("\"Reversed\"=\"") + low + high + u'"', QStringLiteral("\"Reversed\"=hex(1):ff,df,00,d8,00,00")},
        {QStringLiteral("\"Pair\"=\"😀\""), QStringLiteral("\"Pair\"=\"😀\"")},
        {u'"' + high + QStringLiteral("\"=dword:00000001"), u'"' + high + QStringLiteral("\"=dword:00000001")},
        {QStringLiteral("; note ") + low + QStringLiteral(" kept"), QStringLiteral("; note ") + low + QStringLiteral(" kept")},
        {QStringLiteral("\"Unread\"=hex:") + high, QStringLiteral("\"Unread\"=hex:") + high},
        {QStringLiteral("[HKEY_CURRENT_USER\\Key") + high + u']', QStringLiteral("[HKEY_CURRENT_USER\\Key") + high + u']'},
        {QStringLiteral("[HKEY_LOCAL_MACHINE\\") + low + u']', QStringLiteral("[HKEY_LOCAL_MACHINE\\") + low + u']'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        const QString text =
            QStringLiteral("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Other]\n") + c.line + u'\n';
        // The encoder writes no byte-order mark by default, so it is put in front by hand;
        // sliced(2) takes it off again before decoding.
        const QByteArray file = "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(text);
        const HiveKey read = parseHive(file);
        const QByteArray written = formatHive(read);
        ASSERT_TRUE(written.startsWith("\xFF\xFE"));
        QStringDecoder fromUtf16(QStringConverter::Utf16LE);
        const QString units = fromUtf16.decode(written.sliced(2));
        EXPECT_TRUE(units.contains(c.written + u'\n')) << units.toStdString();
        const HiveKey reread = parseHive(written);
        EXPECT_EQ(reread.find({"Other"})->values(), read.find({"Other"})->values());
        // One save has to settle the form: reading and writing again must change no byte, even
        // where the first save turned a string into hex(1).
        EXPECT_EQ(formatHive(reread), written);
    }
    // ED A0 80 is what 0xD800 would be in the three-byte pattern of UTF-8, which the standard
    // forbids for surrogates. "V" is therefore no value of Other, yet its line is written back
    // unchanged; the one added byte is the line feed that ends the section with an empty line.
    const QByteArray utf8 = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Other]\n\"V\"=\"a\xED\xA0\x80\"\n";
    const HiveKey read = parseHive(utf8);
    EXPECT_TRUE(read.find({"Other"})->values().isEmpty());
    EXPECT_EQ(formatHive(read), utf8 + '\n');
}

} // namespace
