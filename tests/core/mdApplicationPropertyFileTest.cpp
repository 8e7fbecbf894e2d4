// The property file: byte layout, round trip, tolerant reading and the reset rules.
#include "core/AppSettings.h"
#include "core/mdApplicationPropertyFile.h"
#include "model/ResultModel.h"
#include "platform/text/Cp932.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WaitingFifo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A result file (its contents do not matter here) in a fresh folder.
class PropertyFileTest : public ::testing::Test
{
protected:
    // Saving and loading both refuse a model whose result file is missing, so the file must exist
    // before a test starts. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_model.Path = m_dir.filePath(QStringLiteral("beam.qvd"));
        QFile result(m_model.Path);
        ASSERT_TRUE(result.open(QIODevice::WriteOnly));
        result.write("QVD10");
        // A hive of this test's own.
        qputenv("VELORN_REGISTRY", m_dir.filePath(QStringLiteral("user.reg")).toLocal8Bit());
        mdApplication::InitAppSettings(m_settings);
    }

    // The suffix follows the whole file name, extension included: beam.qvd gives
    // beam.qvd.property.
    QString propertyPath() const { return m_model.Path + QStringLiteral(".property"); }

    // A file that is missing or cannot be opened gives the same empty array as an empty file, so a
    // test that cares about the difference checks existence itself.
    QByteArray propertyBytes() const
    {
        QFile f(propertyPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Opening for writing cuts an earlier file to nothing, so no old tail remains. The file is
    // closed on return, which puts the bytes in place before the next load. A failed assertion
    // leaves this helper only, and the calling test goes on.
    void writeProperty(const QByteArray &bytes) const
    {
        QFile f(propertyPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A property file whose root holds body (CP932 of UTF-8 source text).
    void writeBody(const QString &body) const
    {
        // The text is converted so that the bytes agree with the Shift_JIS declaration in the
        // first line.
        writeProperty(text::toAnsi(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<QVDPROPERTY>\r\n")
            + body + QStringLiteral("\r\n</QVDPROPERTY>\r\n")));
    }

    QTemporaryDir m_dir;
    ResultModel m_model;
    AppSettings m_settings;
};

// The settings and model state of the golden file below.
void fillSample(AppSettings &s, ResultModel &m)
{
    m.CurrentStep = 3;
    m.CurrentItem = 2;
    // The file holds the standard step plus one, so -1 here becomes 0 in std, while the current
    // step 3 is written as it is.
    s.Difference = {-1, true, false, true, false};
    s.Value.Disp = true;
    s.Displacement = {true, 150, 3, false};
    s.Vector.Legend = false;
    s.Vector.Fiducial = 1;
    s.Vector.Scale = 200;
    // The count is a field of its own beside the list, so whoever changes Items must change it
    // too.
    s.Vector.ItemCount = 3;
    // The names bring in markup characters, quotes and two-byte characters, which need escaping or
    // conversion on the way out.
    s.Vector.Items = {{QStringLiteral("A&B <x>"), 0, 1},
                      {QStringLiteral("応力σ \"q\""), 2, 3},
                      {QStringLiteral("plain"), 4, 5}};
    s.Vector.DefaultItem = 1;
    s.Contour.Legend = true;
    s.Contour.Reverse = true;
    s.Contour.Automatic = false;
    // Both range values are written with five decimals and an exponent without padding: 12.5
    // becomes 1.25000e1 and -0.04 becomes -4.00000e-2.
    s.Contour.Max = 12.5f;
    s.Contour.Min = -0.04f;
    s.Contour.Divide = 20;
    s.Contour.ColorIndex = 5;
    // The three colors go out in the order min, mid, max, each as eight lower-case hex digits, so
    // 0x808080 becomes 0x00808080.
    s.Contour.Colors = {0, 0x808080, 0xFFFFFF};
}

// The expected file byte for byte, as fillSample's values must produce it. The second item's name
// is given as raw CP932 bytes, so this source file's own encoding plays no part. The space after
// \xd0 also ends that escape; a hex digit directly behind it would be read as part of it. Element
// order is part of the layout and differs from the member order of the structs, as in
// displacement, where scale comes last.
const QByteArray kGolden =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
    "<QVDPROPERTY>\r\n"
    "  <currentstep>3</currentstep>\r\n"
    "  <difference>\r\n"
    "    <std>0</std>\r\n"
    "    <dsp>1</dsp>\r\n"
    "    <vct>0</vct>\r\n"
    "    <cnt>1</cnt>\r\n"
    "    <val>0</val>\r\n"
    "  </difference>\r\n"
    "  <value>\r\n"
    "    <disp>True</disp>\r\n"
    "  </value>\r\n"
    "  <displacement>\r\n"
    "    <legend>True</legend>\r\n"
    "    <orgmesh>False</orgmesh>\r\n"
    "    <fid>3</fid>\r\n"
    "    <scale>150</scale>\r\n"
    "  </displacement>\r\n"
    "  <vector>\r\n"
    "    <legend>False</legend>\r\n"
    "    <fid>1</fid>\r\n"
    "    <scale>200</scale>\r\n"
    "    <items>\r\n"
    "      <itemset>\r\n"
    "        <name>A&amp;B &lt;x&gt;</name>\r\n"
    "        <horz>0</horz>\r\n"
    "        <vert>1</vert>\r\n"
    "      </itemset>\r\n"
    "      <itemset default=\"true\">\r\n"
    "        <name>\x89\x9e\x97\xcd\x83\xd0 &quot;q&quot;</name>\r\n"
    "        <horz>2</horz>\r\n"
    "        <vert>3</vert>\r\n"
    "      </itemset>\r\n"
    "      <itemset>\r\n"
    "        <name>plain</name>\r\n"
    "        <horz>4</horz>\r\n"
    "        <vert>5</vert>\r\n"
    "      </itemset>\r\n"
    "    </items>\r\n"
    "  </vector>\r\n"
    "  <contour>\r\n"
    "    <legend>True</legend>\r\n"
    "    <reverse>True</reverse>\r\n"
    "    <item>2</item>\r\n"
    "    <values>\r\n"
    "      <automatic>False</automatic>\r\n"
    "      <max>1.25000e1</max>\r\n"
    "      <min>-4.00000e-2</min>\r\n"
    "      <div>20</div>\r\n"
    "    </values>\r\n"
    "    <colors>\r\n"
    "      <index>5</index>\r\n"
    "      <min>0x00000000</min>\r\n"
    "      <mid>0x00808080</mid>\r\n"
    "      <max>0x00ffffff</max>\r\n"
    "    </colors>\r\n"
    "  </contour>\r\n"
    "</QVDPROPERTY>\r\n";

} // namespace

TEST_F(PropertyFileTest, WritesTheGoldenLayoutAndReadsItBack)
{
    QLocale::setDefault(QLocale(QLocale::German)); // a decimal comma must not leak in
    fillSample(m_settings, m_model);
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
    EXPECT_EQ(propertyBytes(), kGolden);

    // Reading goes into fresh objects that share only the path with the saved ones, so the values
    // checked below cannot be leftovers of fillSample.
    AppSettings s;
    mdApplication::InitAppSettings(s);
    ResultModel m;
    m.Path = m_model.Path;
    ASSERT_TRUE(mdApplication::LoadPropertyFile(s, m));
    EXPECT_EQ(m.CurrentStep, 3);
    EXPECT_EQ(m.CurrentItem, 2);
    // The stored 0 comes back as -1, the reverse of the shift made on saving.
    EXPECT_EQ(s.Difference.StandardStep, -1);
    EXPECT_TRUE(s.Difference.ApplyDisplacement);
    EXPECT_FALSE(s.Difference.ApplyVector);
    EXPECT_TRUE(s.Difference.ApplyContour);
    EXPECT_FALSE(s.Difference.ApplyValue);
    EXPECT_TRUE(s.Value.Disp);
    EXPECT_TRUE(s.Displacement.Legend);
    EXPECT_FALSE(s.Displacement.Original);
    EXPECT_EQ(s.Displacement.Fiducial, 3);
    EXPECT_EQ(s.Displacement.Scale, 150);
    EXPECT_FALSE(s.Vector.Legend);
    EXPECT_EQ(s.Vector.Fiducial, 1);
    // The sizes are asserted, not just expected, because the loop below indexes three items and
    // must not run on a shorter list.
    ASSERT_EQ(s.Vector.ItemCount, 3);
    ASSERT_EQ(s.Vector.Items.size(), 3);
    EXPECT_EQ(s.Vector.DefaultItem, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Vector.Items[i].Name, m_settings.Vector.Items[i].Name);
        EXPECT_EQ(s.Vector.Items[i].Horz, m_settings.Vector.Items[i].Horz);
        EXPECT_EQ(s.Vector.Items[i].Vert, m_settings.Vector.Items[i].Vert);
    }
    EXPECT_TRUE(s.Contour.Reverse);
    EXPECT_FALSE(s.Contour.Automatic);
    EXPECT_FLOAT_EQ(s.Contour.Max, 12.5f);
    EXPECT_FLOAT_EQ(s.Contour.Min, -0.04f);
    EXPECT_EQ(s.Contour.Divide, 20);
    EXPECT_EQ(s.Contour.ColorIndex, 5);
    EXPECT_EQ(s.Contour.Colors, (std::array<int32_t, 3>{0, 0x808080, 0xFFFFFF}));

    // Saving what was read gives the same bytes again.
    ASSERT_TRUE(mdApplication::SavePropertyFile(s, m));
    EXPECT_EQ(propertyBytes(), kGolden);
}

// Whatever text a name holds must survive escaping, the code page and the parser's treatment of
// white space.
TEST_F(PropertyFileTest, NamesOfAnyTextReadBackUnchanged)
{
    // "&amp; literally" must have its ampersand escaped once more, or it would come back as "&
    // literally". Outer spaces, the tab and the line break are what an XML reader may trim or
    // normalize, the emoji and é have no place in CP932, and the last name is empty.
    const QStringList names = {
        QStringLiteral("A&B <x>"), QStringLiteral("&amp; literally"), QStringLiteral("  padded  "),
        QStringLiteral("tab\there"), QStringLiteral("line\r\nbreak"), QStringLiteral("emoji \U0001F600 é"),
        QStringLiteral("q?"), QStringLiteral("¥ 〜 \x7f"), QString()};
    m_settings.Vector.ItemCount = static_cast<int32_t>(names.size());
    m_settings.Vector.Items.clear();
    for (const QString &n : names)
        m_settings.Vector.Items.append({n, 1, 2});
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));

    // The copy already holds the names, but a load resets the item list before it reads, so the
    // names compared below come from the file.
    AppSettings s = m_settings;
    ASSERT_TRUE(mdApplication::LoadPropertyFile(s, m_model));
    ASSERT_EQ(s.Vector.Items.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(s.Vector.Items[i].Name, names[i]) << i;
}

// The program's own reader could share a mistake with its writer, so other XML parsers judge the
// file here.
TEST_F(PropertyFileTest, IndependentToolsReadTheFile)
{
    fillSample(m_settings, m_model);
    // Characters the code page holds differently, or in a byte other readers take for
    // another character, go out as references.
    const QString awkward = QStringLiteral("¥ 〜 del\x7f");
    m_settings.Vector.Items.append({awkward, 6, 7});
    m_settings.Vector.ItemCount = 4;
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));

    // xmllint on the file converted from CP932, then checked with xmllint.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("iconv -f CP932 -t UTF-8 \"$1\" | sed '1s/Shift_JIS/UTF-8/' | "
                                "xmllint --noout -"),
                 QStringLiteral("sh"), propertyPath()});
    // The exit code means something only after the process has ended, hence the assertion before
    // it is read.
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    // Python's XML parser sees the structure and the texts as written.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(VELORN_SOURCE_DIR "/tests/support/tools/read_property_file.py"),
                  propertyPath()});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The script prints one JSON object. Output that is not JSON would give an empty object, on
    // which the checks below fail.
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(root[u"encoding"].toString(), u"Shift_JIS");
    EXPECT_TRUE(root[u"crlf"].toBool());
    const QJsonArray items = root[u"items"].toArray();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].toObject()[u"name"].toString(), u"A&B <x>");
    EXPECT_EQ(items[3].toObject()[u"name"].toString(), awkward);
    EXPECT_EQ(items[1].toObject()[u"name"].toString(), QStringLiteral("応力σ \"q\""));
    EXPECT_EQ(items[1].toObject()[u"default"].toString(), u"true");
    // The number is compared as text, so its written form is checked and not just its value.
    EXPECT_EQ(root[u"contour"].toObject()[u"max"].toString(), u"1.25000e1");
}

// The error argument tells two kinds of false apart: 0 when no write was tried, and the system's
// error number when a write failed.
TEST_F(PropertyFileTest, SaveAnswersFalseWhenNothingCanBeWritten)
{
    // Without a result file there is nothing to write beside, and no failure of a write.
    int error = -1;
    ResultModel closed;
    EXPECT_FALSE(mdApplication::SavePropertyFile(m_settings, closed, &error));
    EXPECT_EQ(error, 0);

    // A path alone is not enough: with the result file gone, the save is refused and leaves no
    // property file behind.
    ASSERT_TRUE(QFile::remove(m_model.Path));
    error = -1;
    EXPECT_FALSE(mdApplication::SavePropertyFile(m_settings, m_model, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(QFile::exists(propertyPath()));

    // The property file's place is taken by a folder: the write fails and says why.
    QFile result(m_model.Path);
    // An empty result file will do, since only its presence matters; with it back, the save gets
    // as far as the write.
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.close();
    ASSERT_TRUE(QDir().mkdir(propertyPath()));
    EXPECT_FALSE(mdApplication::SavePropertyFile(m_settings, m_model, &error));
    EXPECT_EQ(error, EISDIR);
}

// The earlier file must survive a write that breaks off partway, as on a full disk.
TEST_F(PropertyFileTest, SaveThatCannotWriteEverythingKeepsTheEarlierFile)
{
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
    const QByteArray before = propertyBytes();
    fillSample(m_settings, m_model);
    {
        // The limit equals the size of the file already there. The sample settings need more room,
        // mainly for their three item sets, so the new file cannot be completed. The limit object
        // lives only in this block.
        const FileSizeLimit full(static_cast<rlim_t>(before.size()));
        EXPECT_FALSE(mdApplication::SavePropertyFile(m_settings, m_model));
    }
    EXPECT_EQ(propertyBytes(), before);
    // The two files are the result and its property file; a temporary file left by the failed save
    // would be a third.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(PropertyFileTest, SaveReplacesAnEarlierFileWhole)
{
    // The old content is longer than the new file, so writing over it without cutting it would
    // leave a tail of x after the closing tag.
    writeProperty(QByteArray(10000, 'x'));
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
    const QByteArray bytes = propertyBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    EXPECT_TRUE(bytes.endsWith("</QVDPROPERTY>\r\n"));
    EXPECT_FALSE(bytes.contains("xxx"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

// A property file that is a symbolic link (say, from an unpacked archive) is replaced as
// a link: the file it points to stays as it was, and a dangling link makes no file.
TEST_F(PropertyFileTest, SaveReplacesALinkAndNeverItsTarget)
{
    const QString target = m_dir.filePath(QStringLiteral("profile.sh"));
    const QString dangling = m_dir.filePath(QStringLiteral("made/by/save"));
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("export PATH\n");
    // Closing flushes the 12 bytes that the size check in the loop counts on.
    precious.close();
    for (const QString &pointee : {target, dangling}) {
        SCOPED_TRACE(pointee.toStdString());
        // In the second round this removes the regular file that the first save put in the link's
        // place. In the first round there is nothing to remove, and the false result does not
        // matter.
        QFile::remove(propertyPath());
        // A link can be made whether or not its target exists, which the dangling case needs.
        ASSERT_TRUE(QFile::link(pointee, propertyPath()));
        ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
        EXPECT_FALSE(QFileInfo(propertyPath()).isSymLink());
        EXPECT_TRUE(propertyBytes().endsWith("</QVDPROPERTY>\r\n"));
        EXPECT_EQ(QFile(target).size(), 12);
        EXPECT_FALSE(QFileInfo::exists(dangling));
        // The three files are the result, profile.sh and the property file, so neither a temporary
        // file nor a new target has appeared.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
    }
}

// A model with no step loaded (its file cut short under the view) keeps the step the file
// stored before; the file never holds a step of -1.
TEST_F(PropertyFileTest, SaveWithoutAStepKeepsTheStoredStep)
{
    struct Case
    {
        const char *name;
        QByteArray before; // empty: no property file
        const char *stored;
    };
    // The stored step is taken over only from a QVDPROPERTY root and only when it is not negative;
    // in the other cases 0 is written.
    const Case cases[] = {
        {"no earlier file", {}, "<currentstep>0</currentstep>"},
        {"earlier step 5", "<QVDPROPERTY><currentstep>5</currentstep></QVDPROPERTY>", "<currentstep>5</currentstep>"},
        {"earlier step -1", "<QVDPROPERTY><currentstep>-1</currentstep></QVDPROPERTY>", "<currentstep>0</currentstep>"},
        {"earlier file without elements", "no element here", "<currentstep>0</currentstep>"},
        {"another root", "<OTHER><currentstep>5</currentstep></OTHER>", "<currentstep>0</currentstep>"},
    };
    m_model.CurrentStep = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the file saved in the round before would count as the earlier file of a
        // case that wants none.
        QFile::remove(propertyPath());
        if (!c.before.isEmpty())
            writeProperty(c.before);
        ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
        EXPECT_TRUE(propertyBytes().contains(c.stored)) << propertyBytes().toStdString();
    }
    // A loaded step is stored as it is.
    m_model.CurrentStep = 2;
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
    EXPECT_TRUE(propertyBytes().contains("<currentstep>2</currentstep>"));
}

// A load that answers false has still reset the settings and the model, so a caller cannot count
// on its old values after a failure.
TEST_F(PropertyFileTest, MissingFilesGiveFalseWithTheResetApplied)
{
    // Both values differ from what the reset gives, so the checks after the call show that it ran.
    m_settings.Difference.ApplyContour = true;
    m_model.CurrentStep = 4;
    EXPECT_FALSE(mdApplication::LoadPropertyFile(m_settings, m_model)); // no property file
    EXPECT_FALSE(m_settings.Difference.ApplyContour);
    EXPECT_EQ(m_model.CurrentStep, -1);

    // A property file without a single element counts as missing: the answer is false, not an
    // empty success.
    writeProperty("no element here\r\n");
    EXPECT_FALSE(mdApplication::LoadPropertyFile(m_settings, m_model));

    writeBody(QStringLiteral("<currentstep>2</currentstep>"));
    // The copy points to a result file that does not exist. The same call with the model whose
    // file is there succeeds and takes step 2.
    ResultModel gone = m_model;
    gone.Path = m_dir.filePath(QStringLiteral("gone.qvd"));
    EXPECT_FALSE(mdApplication::LoadPropertyFile(m_settings, gone));
    EXPECT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_model.CurrentStep, 2);
}

// Here the answer is true although nothing is taken from the file: it has elements, but not one
// QVDPROPERTY element alone at the top. A second element after the root is enough to void it.
TEST_F(PropertyFileTest, AnotherRootLeavesTheReset)
{
    for (const char *file : {"<?xml version=\"1.0\"?>\r\n<OTHER><currentstep>5</currentstep></OTHER>\r\n",
                             "<QVDPROPERTY><currentstep>5</currentstep></QVDPROPERTY>\r\n<tail/>\r\n"}) {
        writeProperty(file);
        // The 9 is neither the reset value nor the step in the file, so -1 afterwards can only
        // come from the reset.
        m_model.CurrentStep = 9;
        EXPECT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model)) << file;
        EXPECT_EQ(m_model.CurrentStep, -1) << file;
    }
    // The root's name is compared without regard to case.
    writeProperty("<qvdProperty><currentstep>5</currentstep></qvdProperty>");
    EXPECT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_model.CurrentStep, 5);
}

// One body covers the conversion rules: unknown elements are skipped, order within a parent is
// free, numbers outside a field's range are clamped, and text that does not convert leaves the
// field alone.
TEST_F(PropertyFileTest, ElementConversions)
{
    writeBody(QStringLiteral(
        "<junk>1</junk>"
        "<contour><colors><max>0x000000ff</max><index>-2</index></colors>"
        "<values><div>-4</div><max>1.25000e1</max><min>-4.00000e-2</min>"
        "<automatic>0</automatic></values>"
        "<legend>False</legend><legend>yes</legend><reverse>true</reverse><item>2.5</item></contour>"
        "<displacement><fid>7</fid><scale>-3</scale><legend>FALSE</legend><orgmesh>2</orgmesh></displacement>"
        "<vector><fid>7</fid><scale>1e20</scale></vector>"
        "<difference><dsp>True</dsp><vct>2</vct><std>2.5</std></difference>"
        "<currentstep>9999999999</currentstep>"
        "<value><disp>maybe</disp></value>"));
    ASSERT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    const ContourSettings &c = m_settings.Contour;
    // Colors are read as hexadecimal, and 0x000000ff in max lands in the third entry.
    EXPECT_EQ(c.Colors[2], 0xFF);
    // The index -2 is raised to 0, as is the division count of -4 below.
    EXPECT_EQ(c.ColorIndex, 0);
    EXPECT_EQ(c.Divide, 0);
    EXPECT_FLOAT_EQ(c.Max, 12.5f);
    EXPECT_FLOAT_EQ(c.Min, -0.04f);
    // A switch takes a number as well as a word: 0 is false here, and the 2 in orgmesh is true.
    // The words True and False count in any case.
    EXPECT_FALSE(c.Automatic);
    EXPECT_FALSE(c.Legend); // "yes" leaves what the earlier element set
    EXPECT_TRUE(c.Reverse);
    EXPECT_EQ(m_model.CurrentItem, 2); // 2.5 to even
    // The same 7 is cut to 3 here but to 2 for the vector, as the two fields have different upper
    // limits.
    EXPECT_EQ(m_settings.Displacement.Fiducial, 3);
    EXPECT_EQ(m_settings.Displacement.Scale, 0);
    EXPECT_FALSE(m_settings.Displacement.Legend);
    EXPECT_TRUE(m_settings.Displacement.Original);
    EXPECT_EQ(m_settings.Vector.Fiducial, 2);
    EXPECT_EQ(m_settings.Vector.Scale, 200); // too large for its field: the default stays
    EXPECT_FALSE(m_settings.Difference.ApplyDisplacement); // a word is no number
    EXPECT_TRUE(m_settings.Difference.ApplyVector);
    // The 1 is taken off before rounding: 2.5 becomes 1.5 and then 2. Rounding first would give 2
    // and then 1.
    EXPECT_EQ(m_settings.Difference.StandardStep, 2); // 2.5 - 1, to even
    EXPECT_EQ(m_model.CurrentStep, -1); // out of range: the reset value stays
    EXPECT_FALSE(m_settings.Value.Disp);
}

TEST_F(PropertyFileTest, ContourRangeOutOfSingleRangeKeepsThePreviousValue)
{
    m_settings.Contour.Max = 3.0f;
    m_settings.Contour.Min = 1.0f;
    // Both numbers fit a double but not a float, whose largest value is about 3.4e38. They are
    // dropped, not turned into infinity or cut to the limit. The values set above survive because
    // the reset leaves the contour range alone.
    writeBody(QStringLiteral("<contour><values><max>1e39</max><min>-1e39</min></values></contour>"));
    ASSERT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_settings.Contour.Max, 3.0f);
    EXPECT_EQ(m_settings.Contour.Min, 1.0f);
}

// Each field is set by an element, then given a number beyond the range of a double by a
// second one, which leaves it.
TEST_F(PropertyFileTest, NumbersBeyondTheRangeOfADoubleLeaveTheFields)
{
    writeBody(QStringLiteral(
        "<difference><std>3</std><std>1e400</std><vct>1</vct><vct>-1e400</vct>"
        "<cnt>1</cnt><cnt>1E999</cnt></difference>"
        "<displacement><fid>1</fid><fid>-1e400</fid>"
        "<legend>True</legend><legend>-1e400</legend></displacement>"
        "<contour><values><max>2.5</max><max>1e400</max></values>"
        "<item>1</item><item>1e400</item></contour>"));
    ASSERT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    // The first std element gives 3 - 1 = 2, and the second one changes nothing.
    EXPECT_EQ(m_settings.Difference.StandardStep, 2);
    EXPECT_TRUE(m_settings.Difference.ApplyVector);
    EXPECT_TRUE(m_settings.Difference.ApplyContour);
    EXPECT_EQ(m_settings.Displacement.Fiducial, 1);
    // Although a nonzero number normally means true, one too large for a double is no usable
    // number for a switch either.
    EXPECT_TRUE(m_settings.Displacement.Legend);
    EXPECT_EQ(m_settings.Contour.Max, 2.5f);
    EXPECT_EQ(m_model.CurrentItem, 1);
}

// Each child of items becomes an item whatever its name, and the fields within it may come in any
// order.
TEST_F(PropertyFileTest, ItemSets)
{
    writeBody(QStringLiteral(
        "<vector><items>"
        "<itemset default=\"false\"><vert>4</vert><name>A & B</name><horz>3</horz></itemset>"
        "<other><name>second</name></other>"
        "<itemset x=1><name>third</name></itemset>"
        "</items></vector>"));
    ASSERT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    const VectorSettings &v = m_settings.Vector;
    ASSERT_EQ(v.ItemCount, 3);
    ASSERT_EQ(v.Items.size(), 3);
    // Only the presence of an attribute counts, not its name or value: default="false" marks item
    // 0, and the unquoted x=1 on the third child then moves the mark to index 2.
    EXPECT_EQ(v.DefaultItem, 2); // the last child with an attribute
    EXPECT_EQ(v.Items[0].Name, u"A & B"); // a bare "&" is accepted
    EXPECT_EQ(v.Items[0].Horz, 3);
    EXPECT_EQ(v.Items[0].Vert, 4);
    EXPECT_EQ(v.Items[1].Name, u"second");

    // An empty list replaces the three items of the load before and takes the default mark back to
    // -1.
    writeBody(QStringLiteral("<vector><items></items></vector>"));
    ASSERT_TRUE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_settings.Vector.ItemCount, 0);
    EXPECT_TRUE(m_settings.Vector.Items.isEmpty());
    EXPECT_EQ(m_settings.Vector.DefaultItem, -1);
}

// Opening a second result must not carry over the first one's choices, apart from the contour
// range and the reverse switch.
TEST_F(PropertyFileTest, SecondResultWithoutPropertyFileKeepsOnlyTheContourRange)
{
    fillSample(m_settings, m_model);
    // 7 differs both from the 0 of fresh settings and from the 20 of a reset, so the checks can
    // tell the three sources apart.
    m_settings.Contour.Divide = 7;
    ASSERT_TRUE(mdApplication::SavePropertyFile(m_settings, m_model));
    AppSettings s;
    mdApplication::InitAppSettings(s);
    EXPECT_EQ(s.Contour.Divide, 0); // before the first result
    ASSERT_TRUE(mdApplication::LoadPropertyFile(s, m_model));
    EXPECT_EQ(s.Contour.Divide, 7);

    ResultModel second;
    second.Path = m_dir.filePath(QStringLiteral("second.qvd"));
    QFile f(second.Path);
    // An empty file is enough for the second result. It has no property file beside it, so the
    // load answers false after the reset.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    second.CurrentStep = 5;
    EXPECT_FALSE(mdApplication::LoadPropertyFile(s, second));
    EXPECT_EQ(second.CurrentStep, -1);
    EXPECT_EQ(second.CurrentItem, -1);
    EXPECT_EQ(s.Vector.ItemCount, 0);
    EXPECT_TRUE(s.Vector.Items.isEmpty());
    EXPECT_EQ(s.Vector.DefaultItem, -1);
    EXPECT_EQ(s.Difference.StandardStep, -1);
    EXPECT_FALSE(s.Difference.ApplyDisplacement);
    EXPECT_FALSE(s.Difference.ApplyContour);
    EXPECT_FALSE(s.Value.Disp);
    // The reset gives 20 divisions, not the 0 that InitAppSettings left before the first result.
    EXPECT_EQ(s.Contour.Divide, 20);
    EXPECT_TRUE(s.Contour.Automatic);
    EXPECT_EQ(s.Contour.ColorIndex, 4);
    EXPECT_EQ(s.Displacement.Fiducial, 2);
    EXPECT_EQ(s.Displacement.Scale, 200);
    EXPECT_TRUE(s.Vector.Legend);
    // Kept from the first result.
    EXPECT_TRUE(s.Contour.Reverse);
    EXPECT_FLOAT_EQ(s.Contour.Max, 12.5f);
    EXPECT_FLOAT_EQ(s.Contour.Min, -0.04f);
}

// A property file that is no regular file, or one larger than any property file (a sparse
// file of 64 GiB here), is read as a damaged one: the reset alone, and no wait or crash.
TEST_F(PropertyFileTest, FifoOrOversizedFileReadsAsDamaged)
{
    writeBody(QStringLiteral("<currentstep>2</currentstep>"));
    // The file still begins with a valid body, so it is the size alone that has it refused. The
    // cast comes before the shift because 64 << 30 does not fit a 32-bit int.
    ASSERT_TRUE(QFile::resize(propertyPath(), qint64(64) << 30));
    m_model.CurrentStep = 4;
    EXPECT_FALSE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_model.CurrentStep, -1);

    ASSERT_TRUE(QFile::remove(propertyPath()));
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // the load here.
    const testsupport::WaitingFifo fifo(propertyPath());
    ASSERT_TRUE(fifo.made());
    m_model.CurrentStep = 4;
    EXPECT_FALSE(mdApplication::LoadPropertyFile(m_settings, m_model));
    EXPECT_EQ(m_model.CurrentStep, -1);
    // A count of 0 shows that the load did not get through by waiting at the pipe.
    EXPECT_EQ(fifo.releasedReaders(), 0);
}
