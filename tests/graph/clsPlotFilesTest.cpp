// The plotting engine's data and style files: the CSV file byte for byte and back, the
// field splitter, merging into existing series, the style file round trip and its
// section rules, and failed writes that leave an existing file as it was.
#include "graph/PlotCsvLine.h"
#include "graph/clsPlot.h"
#include "platform/text/Cp932.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/UnwritableFolder.h"
#include "tests/support/WaitingFifo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using testsupport::FileBytes;
using testsupport::WriteFileBytes;

namespace {

// Compared member by member with exact float equality, so a value that is off in its last bit
// after a file round trip fails the test.
struct Point
{
    float base, plot;
    friend bool operator==(const Point &, const Point &) = default;
};

// Collects a series through the public accessors. Point numbers run from 1 to DataCount inclusive;
// for a series that does not exist DataCount is -1, so the loop does not run and the result is
// empty.
std::vector<Point> points(const clsPlot &plot, int32_t series)
{
    std::vector<Point> result;
    for (int32_t i = 1; i <= plot.DataCount(series); ++i)
        result.push_back({plot.DataBase(series, i), plot.DataPlot(series, i)});
    return result;
}

} // namespace

TEST(clsPlotCsv, WritesTheExampleByteForByteAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.csv"));
    clsPlot plot;
    plot.setGraphTitle(QStringLiteral("変位 \"x\", 節点"));
    plot.DataAdd(1, 1, 10);
    plot.DataAdd(1, 2, 20);
    plot.setDataLabel(1, QStringLiteral("A"));
    plot.DataAdd(2, -0.5f, 0);
    plot.setDataLabel(2, QStringLiteral("節点 2"));
    plot.CsvSave(path);

    // A series takes two lines: its label with the plot values, then an empty first field with the
    // base values. Series 1 holds (1,10) and (2,20), so 10 and 20 stand on the "A" line and 1 and
    // 2 below it. The quotes inside the title are written as they are, not doubled.
    const QByteArray expected = QStringLiteral("TITLE,\"変位 \"x\", 節点\"\r\n"
                                               "\"A\",1.000E1,2.000E1\r\n"
                                               ",1.000E0,2.000E0\r\n"
                                               "\"節点 2\",0.000E0\r\n"
                                               ",-5.000E-1\r\n")
                                    .toUtf8();
    // The file holds ANSI bytes, not UTF-8. The expected text is therefore brought back to a
    // QString and converted with text::toAnsi before the bytes are compared.
    EXPECT_EQ(FileBytes(path), text::toAnsi(QString::fromUtf8(expected)));

    clsPlot loaded;
    loaded.CsvLoad(path, 0);
    // The title holds both quotes and a comma and still comes back whole. The field splitter would
    // drop those quotes, so the title line has to be read by a rule of its own that takes off just
    // the outer pair.
    EXPECT_EQ(loaded.GraphTitle(), plot.GraphTitle());
    ASSERT_EQ(loaded.DataLegendCount(), 2);
    EXPECT_EQ(loaded.DataLabel(1), QStringLiteral("A"));
    EXPECT_EQ(points(loaded, 1), (std::vector<Point>{{1, 10}, {2, 20}}));
    EXPECT_EQ(loaded.DataLabel(2), QStringLiteral("節点 2"));
    EXPECT_EQ(points(loaded, 2), (std::vector<Point>{{-0.5f, 0}}));
}

TEST(clsPlotCsv, SplitsFieldsByTheQuotingRules)
{
    // Outside quotes blanks are dropped wherever they stand, even inside a number: 1 000 becomes
    // 1000. In "a""b" the second quote ends the quoted state and the third starts it again, which
    // leaves ab and no literal quote. CR and LF split fields just as commas do, and an empty line
    // gives an empty list, not one empty field.
    const struct
    {
        const char16_t *line;
        QStringList fields;
    } cases[] = {
        {u"\"a b\",1", {"a b", "1"}},
        {u"a b,1", {"ab", "1"}},
        {u"\"a\"\"b\"", {"ab"}},                   // quotes only switch the quoted state
        {u"1 000, 2", {"1000", "2"}},
        {u"1\u3000,\t2", {"1", "2"}},             // ideographic blanks and tabs
        {u"\"x,\u3000y\"", {"x,\u3000y"}},         // kept inside quotes
        {u",1,,2,", {"", "1", "", "2"}},          // empty fields count, a last empty one not
        {u"a\rb\nc", {"a", "b", "c"}},
        {u"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plot::SplitCsvLine(QStringView(c.line)), c.fields) << QString::fromUtf16(c.line).toStdString();
}

TEST(clsPlotCsv, MergesIntoExistingSeriesUnlessToldToClear)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merge.csv"));
    // Three series, as pairs of a label line and a base line. They meet a plot that has two
    // series, so the first two pairs merge and the third has to create series 3. The key "title"
    // is in lower case, unlike the one CsvSave writes.
    WriteFileBytes(path, "title,\"T\"\r\n"
                         "\"new 1\", 5 , 6\r\n"
                         ",1, 2\r\n"
                         "n3,7\r\n"
                         ",3\r\n"
                         "n4\r\n"
                         ",4,5\r\n");

    // Both existing series get a point and a label, and series 1 also a colour, so the checks can
    // tell what a merge appends (points), replaces (label) and keeps (line colour).
    clsPlot plot;
    plot.DataAdd(1, 0, 0);
    plot.setDataLabel(1, QStringLiteral("old 1"));
    plot.setDataLineColor(1, 0xFF);
    plot.DataAdd(2, 9, 9);
    plot.setDataLabel(2, QStringLiteral("old 2"));
    // Without a second argument the load keeps the existing series; passing 0, as further down,
    // removes them first.
    plot.CsvLoad(path);

    EXPECT_EQ(plot.GraphTitle(), QStringLiteral("T"));
    ASSERT_EQ(plot.DataLegendCount(), 3);
    EXPECT_EQ(plot.DataLabel(1), QStringLiteral("new 1"));
    EXPECT_EQ(plot.DataLineColor(1), 0xFF) << "styles stay";
    // The old point (0,0) stays number 1. The file's pairs follow it: plot values 5 and 6 from the
    // label line with bases 1 and 2 from the line below.
    EXPECT_EQ(points(plot, 1), (std::vector<Point>{{0, 0}, {1, 5}, {2, 6}}));
    // The file's second series is appended to series 2 and takes its label.
    EXPECT_EQ(plot.DataLabel(2), QStringLiteral("n3"));
    EXPECT_EQ(points(plot, 2), (std::vector<Point>{{9, 9}, {3, 7}}));
    // A label line shorter than its base line: the surplus base values get 0.
    EXPECT_EQ(plot.DataLabel(3), QStringLiteral("n4"));
    EXPECT_EQ(points(plot, 3), (std::vector<Point>{{4, 0}, {5, 0}}));

    // The same file again with clearing. The point (0,0) and the colour 0xFF are gone, since
    // series 1 is created afresh with default styles instead of being refilled.
    plot.CsvLoad(path, 0);
    ASSERT_EQ(plot.DataLegendCount(), 3);
    EXPECT_EQ(points(plot, 1), (std::vector<Point>{{1, 5}, {2, 6}}));
    EXPECT_EQ(plot.DataLineColor(1), 0) << "series made anew";

    // A missing file changes nothing, but clearing comes first.
    plot.CsvLoad(dir.filePath(QStringLiteral("missing.csv")));
    EXPECT_EQ(plot.DataLegendCount(), 3);
    // Clearing does not depend on the file being readable: the three series are dropped although
    // nothing replaces them. A caller that passes 0 with a wrong path ends up with an empty plot.
    plot.CsvLoad(dir.filePath(QStringLiteral("missing.csv")), 0);
    EXPECT_EQ(plot.DataLegendCount(), 0);
}

TEST(clsPlotCsv, TitlesAndValuesThatDoNotConvert)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.csv"));
    // The outer quotes go only as a pair: "a,b" loses both and keeps its comma, while "x without a
    // closing quote keeps the one it has. A quote standing alone gives an empty title. The key
    // matches in upper, lower and mixed case.
    const struct
    {
        const char *line;
        const char16_t *title;
    } titles[] = {{"TITLE,\"a,b\"", u"a,b"}, {"Title,plain", u"plain"}, {"title,\"\"", u""},
                  {"title,\"", u""},        {"title,", u""},           {"TITLE,\"x", u"\"x"}};
    for (const auto &t : titles) {
        WriteFileBytes(path, QByteArray(t.line) + "\r\n");
        clsPlot plot;
        // A title set beforehand shows that an empty title in the file replaces the old one and is
        // not taken for an absent one.
        plot.setGraphTitle(QStringLiteral("before"));
        plot.CsvLoad(path);
        EXPECT_EQ(plot.GraphTitle(), QString::fromUtf16(t.title)) << t.line;
        EXPECT_EQ(plot.DataLegendCount(), 0);
    }

    // A value beyond the Single range gives no point; a label line that ends the file
    // gives no series; text without a number reads as 0.
    WriteFileBytes(path, "\"s\",1e39,2,abc\r\n,1,2,3\r\n\"last\",1\r\n");
    // Bases 1, 2, 3 pair up with 1e39, 2 and abc. The first pair is dropped because a Single ends
    // near 3.4e38, so the series starts with (2,2), and abc gives (3,0). The "last" line has no
    // base line after it, which leaves the count at 1.
    clsPlot plot;
    plot.CsvLoad(path);
    ASSERT_EQ(plot.DataLegendCount(), 1);
    EXPECT_EQ(plot.DataLabel(1), QStringLiteral("s"));
    EXPECT_EQ(points(plot, 1), (std::vector<Point>{{2, 2}, {3, 0}}));
}

TEST(clsPlotCsv, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graph.csv"));
    WriteFileBytes(path, "old contents\r\n");
    clsPlot plot;
    // Even the shortest value, such as 1.000E0, takes eight bytes with its comma, so 2000 points
    // make well over 32000 bytes and the save is bound to run into the limit of 100.
    for (int i = 1; i <= 2000; ++i)
        plot.DataAdd(1, float(i), float(i));
    {
        // The block ends the lifetime of the limit before the file is read back, so the check and
        // the second half of the test run without it.
        const FileSizeLimit limit(100);
        plot.CsvSave(path);
    }
    EXPECT_EQ(FileBytes(path), QByteArray("old contents\r\n"));
    {
        // The second way to fail: the folder refuses changes instead of the write breaking off
        // part way. Where that cannot be arranged the test ends as skipped, after the size limit
        // part has already been checked.
        UnwritableFolder folder(dir.path());
        if (!folder.done())
            GTEST_SKIP() << "this file system cannot make a folder unwritable";
        plot.CsvSave(path);
        plot.StyleSave(dir.filePath(QStringLiteral("new.sty")));
    }
    EXPECT_EQ(FileBytes(path), QByteArray("old contents\r\n"));
    // The listing shows that no new.sty came into being and that no other visible file, such as a
    // partly written copy, was left beside graph.csv.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("graph.csv")});
}

TEST(clsPlotStyle, SaveAndLoadRestoreEveryProperty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("look.sty"));
    // One blue pixel in the last column and row of a red picture makes a mirrored, shifted or
    // cropped image compare unequal, which a plain red one would not.
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(4, 2, qRgb(0, 0, 255));

    clsPlot saved;
    saved.setOrientation(1);
    saved.setBackStyle(3);
    saved.setBackColor(0x123456);
    saved.setPicture(std::make_shared<QImage>(picture));
    // The two axes get different values almost throughout, and most flags are set the opposite
    // way, so a key written to or read from the wrong section shows up as a mismatch.
    for (int32_t e : {0, 1}) {
        saved.setScaleDraw(e, e == 1);
        saved.setScaleAutomatic(e, false);
        saved.setScaleReverse(e, e == 0);
        saved.setScalePosReverse(e, e == 1);
        saved.setScaleValueDraw(e, 1 + e);
        saved.setScaleMax(e, 250.5f + e);
        saved.setScaleMin(e, -0.125f * float(e + 1));
        saved.setScaleMScale(e, 0.001f);
        // For axis 0 the file shows 1.250E4. Axis 1 gets 12501, which three decimals would bring
        // back as 12500, so the equality check below holds only if the further digit is written as
        // well.
        saved.setScaleHScale(e, 12500 + e);
        saved.setScaleLineColor(e, 0x0000FF + e);
        saved.setScaleLineWidth(e, 3 + e);
        saved.setScaleLineStyle(e, 2 + e);
        saved.setGridDraw(e, e == 0);
        saved.setGridColor(e, 0x00FF00 + e);
        saved.setGridWidth(e, 5 + e);
        saved.setGridStyle(e, 1 + e);
        saved.setScaleFontColor(e, 0xFF0000 + e);
        // The fonts differ in name, size and flags. The Japanese name has to survive the ANSI
        // encoding, and 10.5 shows that a fractional size is kept in the file and not rounded.
        saved.setScaleFont(e, std::make_shared<StdFont>(
                                  StdFont{e == 0 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("Arial"),
                                          e == 0 ? 10.5 : 8, e == 0, e == 1, e == 0, false}));
    }
    saved.StyleSave(path);

    const QString text = text::fromAnsi(FileBytes(path));
    // The picture is saved next to the style file under the style file's full name plus _back.bmp,
    // and the picture key records its absolute path.
    const QString picturePath = QDir(dir.path()).absoluteFilePath(QStringLiteral("look.sty_back.bmp"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("CPS10#\r\n#         - Graph Style - \r\n"
                                               "#           for cPlot version 1.09b\r\n#\r\n[GENERAL]\r\n"
                                               "    orientation=1\r\n    background=3\r\n"
                                               "    backcolor=0x00123456\r\n    picture=\"")
                                + picturePath + QStringLiteral("\"\r\n\r\n[SCALE_BASE]\r\n    draw=0\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("    mscale=1.000E-3\r\n    hscale=1.250E4\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    fname=ＭＳ 明朝\r\n    fsize=10.5\r\n")));
    // Colours are written as eight lower-case hex digits. The last key belongs to axis 1, whose
    // font colour is 0xFF0000 + 1, and a blank line closes the section.
    EXPECT_TRUE(text.endsWith(QStringLiteral("    fcolor=0x00ff0001\r\n\r\n")));

    clsPlot loaded;
    // Fetched before the load so that it can be compared with the object held afterwards. Code
    // that shares this font object sees the loaded values without asking for it again.
    const FontObject callersFont = loaded.ScaleFont(0);
    loaded.StyleLoad(path);
    EXPECT_EQ(loaded.Orientation(), 1);
    EXPECT_EQ(loaded.BackStyle(), 3);
    EXPECT_EQ(loaded.BackColor(), 0x123456);
    ASSERT_TRUE(loaded.Picture());
    // QImage compares unequal when the pixel formats differ, and the format a loaded bitmap comes
    // in is not fixed here, so it is converted to that of the original first.
    EXPECT_EQ(loaded.Picture()->convertToFormat(QImage::Format_RGB32), picture);
    for (int32_t e : {0, 1}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(loaded.ScaleDraw(e), saved.ScaleDraw(e));
        EXPECT_EQ(loaded.ScaleAutomatic(e), saved.ScaleAutomatic(e));
        EXPECT_EQ(loaded.ScaleReverse(e), saved.ScaleReverse(e));
        EXPECT_EQ(loaded.ScalePosReverse(e), saved.ScalePosReverse(e));
        EXPECT_EQ(loaded.ScaleValueDraw(e), saved.ScaleValueDraw(e));
        EXPECT_EQ(loaded.ScaleMax(e), saved.ScaleMax(e));
        EXPECT_EQ(loaded.ScaleMin(e), saved.ScaleMin(e));
        EXPECT_EQ(loaded.ScaleMScale(e), saved.ScaleMScale(e));
        EXPECT_EQ(loaded.ScaleHScale(e), saved.ScaleHScale(e));
        EXPECT_EQ(loaded.ScaleLineColor(e), saved.ScaleLineColor(e));
        EXPECT_EQ(loaded.ScaleLineWidth(e), saved.ScaleLineWidth(e));
        EXPECT_EQ(loaded.ScaleLineStyle(e), saved.ScaleLineStyle(e));
        EXPECT_EQ(loaded.GridDraw(e), saved.GridDraw(e));
        EXPECT_EQ(loaded.GridColor(e), saved.GridColor(e));
        EXPECT_EQ(loaded.GridWidth(e), saved.GridWidth(e));
        EXPECT_EQ(loaded.GridStyle(e), saved.GridStyle(e));
        EXPECT_EQ(loaded.ScaleFontColor(e), saved.ScaleFontColor(e));
        EXPECT_EQ(*loaded.ScaleFont(e), *saved.ScaleFont(e));
    }
    EXPECT_EQ(loaded.ScaleFont(0), callersFont) << "the font object is changed, not replaced";

    // A second style file in the folder keeps its own picture.
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(Qt::green);
    // The same engine saves again with another picture under another name. If the picture's file
    // name did not depend on the style file's name, this would overwrite the picture that look.sty
    // refers to.
    saved.setPicture(std::make_shared<QImage>(other));
    saved.StyleSave(dir.filePath(QStringLiteral("other.sty")));
    EXPECT_EQ(QImage(picturePath).convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("other.sty_back.bmp"))).convertToFormat(QImage::Format_RGB32),
              other);
}

// The picture beside a style file reads back wherever the file is: its path is quoted,
// so a "#" in a folder name is no comment; a path the quoting cannot carry (a line end,
// characters CP932 cannot hold, a double quote before a "#") is written as the picture's
// name alone and read beside the style file; a name that cannot be written either leaves
// the key out and the rest of the file intact.
TEST(clsPlotStyle, ThePictureReadsBackFromAnyFolder)
{
    struct Case
    {
        const char16_t *folder, *file;
        const char *key; // the picture key written, "" for the full path
    };
    // A quote in the folder name alone does no harm: say "hi" has no "#" after it and keeps the
    // full path. In q"#"r the "#" follows a quote, so just the picture's name is written. In
    // we"ird#.sty the file name itself has that pattern, so the short form fails too and the null
    // key stands for no picture line at all.
    const Case cases[] = {
        {u"a#b", u"look.sty", ""},
        {u"  blanks  ", u"look.sty", ""},
        {u"ends\\", u"look.sty", ""},
        {u"図#形", u"look.sty", ""},
        {u"say \"hi\"", u"look.sty", ""},
        {u"q\"#\"r", u"look.sty", "\"look.sty_back.bmp\""},
        {u"line\nend#", u"look.sty", "\"look.sty_back.bmp\""},
        {u"café#", u"look.sty", "\"look.sty_back.bmp\""},
        {u"plain", u"we\"ird#.sty", nullptr},
    };
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const Case &c : cases) {
        const QString folderName = QString::fromUtf16(c.folder);
        SCOPED_TRACE(folderName.toStdString());
        QTemporaryDir dir;
        // A folder name that the file system rejects ends the test here instead of letting the
        // later checks fail for an unrelated reason.
        ASSERT_TRUE(QDir(dir.path()).mkdir(folderName));
        const QString path = QDir(dir.filePath(folderName)).filePath(QString::fromUtf16(c.file));
        clsPlot saved;
        saved.setBackStyle(2);
        saved.setOrientation(1);
        saved.setPicture(std::make_shared<QImage>(picture));
        saved.StyleSave(path);
        // The bitmap itself is written under its full name in every case, including the one where
        // the style file cannot mention it.
        ASSERT_EQ(QImage(path + QStringLiteral("_back.bmp")).convertToFormat(QImage::Format_RGB32), picture);

        const QString text = text::fromAnsi(FileBytes(path));
        const QString key = QStringLiteral("    picture=");
        if (!c.key)
            EXPECT_FALSE(text.contains(key));
        else if (*c.key)
            EXPECT_TRUE(text.contains(key + QString::fromUtf8(c.key) + QStringLiteral("\r\n")));
        else
            EXPECT_TRUE(text.contains(key + u'"' + path + QStringLiteral("_back.bmp\"\r\n")));

        clsPlot loaded;
        loaded.StyleLoad(path);
        EXPECT_EQ(loaded.Orientation(), 1);
        // The picture has to be there exactly when a key was written. For the keys with a bare
        // name this shows that the name is looked up in the style file's folder, since the test
        // does not change the working directory.
        ASSERT_EQ(bool(loaded.Picture()), c.key != nullptr);
        if (c.key) {
            EXPECT_EQ(loaded.Picture()->convertToFormat(QImage::Format_RGB32), picture);
        }
    }
}

// A bare CR ends a line as CR LF and LF do, in data and style files alike.
TEST(clsPlotFiles, ABareCREndsALine)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("cr.csv"));
    // All three line ends are mixed within the pairs: the label line of "A" ends in CR and its
    // base line in CR LF, the label line of "B" ends in LF and its base line in CR at the very end
    // of the file.
    WriteFileBytes(csv, "TITLE,\"t\"\r\"A\",10,20\r,1,2\r\n\"B\",5\n,3\r");
    clsPlot plot;
    plot.CsvLoad(csv, 0);
    EXPECT_EQ(plot.GraphTitle(), QStringLiteral("t"));
    ASSERT_EQ(plot.DataLegendCount(), 2);
    EXPECT_EQ(plot.DataLabel(1), QStringLiteral("A"));
    EXPECT_EQ(points(plot, 1), (std::vector<Point>{{1, 10}, {2, 20}}));
    EXPECT_EQ(plot.DataLabel(2), QStringLiteral("B"));
    EXPECT_EQ(points(plot, 2), (std::vector<Point>{{3, 5}}));

    const QString style = dir.filePath(QStringLiteral("cr.sty"));
    // The "#" of the first line starts a comment. If the CR after it did not end the line, the
    // comment would swallow [GENERAL] and the orientation key, and Orientation would stay 0.
    WriteFileBytes(style, "CPS10#\r[GENERAL]\r    orientation=1\r\n[SCALE_PLOT]\r    max=9\r    grid=1\n");
    plot.StyleLoad(style);
    EXPECT_EQ(plot.Orientation(), 1);
    EXPECT_EQ(plot.ScaleMax(1), 9.0f);
    EXPECT_TRUE(plot.GridDraw(1));
}

TEST(clsPlotStyle, SectionsAndKeysInAnyCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.sty"));
    // Values are taken leniently: BackColor accepts the &H notation and ends before the "#"
    // comment, grid = -1 counts as true because it is not zero, and draw = 0.0 counts as false.
    WriteFileBytes(path, "max=7\n"                      // before any section: ignored
                         "[General]\n"
                         "  MIN = 3\n"                  // an axis key in the general section: ignored
                         "  BackColor = &HFF  # blue\n"
                         "[Scale_Plot]\n"
                         "  Max = 9.5\n"
                         "  orientation = 2.5\n"        // general keys apply anywhere (2.5 -> 2)
                         "  lwidth = 1e20\n"            // does not convert: unchanged
                         "  hscale = 1e39\n"            // beyond a Single: unchanged
                         "  glwidth = x\n"              // no number reads as 0
                         "  grid = -1\n"
                         "  draw = 0.0\n"
                         "  fsize = 12.25\n"
                         "  picture = missing.bmp\n"    // a picture that cannot be loaded
                         "[scale_base]\n"
                         "  mscale = 2\n");
    clsPlot plot;
    // These start away from their defaults or expected results so that the outcomes can be told
    // apart: the scale stays 4 because its value is rejected, the grid width goes from 6 to 0, and
    // the grid is switched on.
    plot.setScaleHScale(1, 4);
    plot.setGridWidth(1, 6);
    plot.setGridDraw(1, false);
    plot.StyleLoad(path);
    EXPECT_EQ(plot.ScaleMax(0), 0);
    EXPECT_EQ(plot.ScaleMin(0), 0);
    // MIN stood in the general section, so it reached neither axis.
    EXPECT_EQ(plot.ScaleMin(1), 0);
    EXPECT_EQ(plot.BackColor(), 0xFF);
    EXPECT_EQ(plot.ScaleMax(1), 9.5f);
    EXPECT_EQ(plot.Orientation(), 2);
    EXPECT_EQ(plot.ScaleLineWidth(1), 1);
    EXPECT_EQ(plot.ScaleHScale(1), 4);
    EXPECT_EQ(plot.GridWidth(1), 0);
    EXPECT_TRUE(plot.GridDraw(1));
    EXPECT_FALSE(plot.ScaleDraw(1));
    EXPECT_EQ(plot.ScaleFont(1)->Size, 12.25);
    // fsize stood in the section of axis 1, so the font of axis 0 keeps its default size.
    EXPECT_EQ(plot.ScaleFont(0)->Size, 7);
    EXPECT_FALSE(plot.Picture());
    // This key comes after the picture that cannot be loaded, so its value proves that the load
    // went on past the failure.
    EXPECT_EQ(plot.ScaleMScale(0), 2);

    // A missing file changes nothing.
    plot.StyleLoad(dir.filePath(QStringLiteral("missing.sty")));
    EXPECT_EQ(plot.ScaleMax(1), 9.5f);
}

// A picture or a style file that is a FIFO reads as missing at once, and the rest of the
// style file still applies.
TEST(clsPlotStyle, FifoPictureOrStyleFileNeverBlocks)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("back.bmp"));
    // Opening a FIFO for reading normally waits until a writer turns up, so a loader that simply
    // opened the path could hang here.
    const testsupport::WaitingFifo pictureFifo(picture);
    // Without a real FIFO at the path the load would merely meet an absent file and the test would
    // prove nothing.
    ASSERT_TRUE(pictureFifo.made());
    const QString path = dir.filePath(QStringLiteral("look.sty"));
    // The picture key stands between two others, so both background and orientation must take
    // effect for the load to have carried on past it. The path goes in as the file system's own
    // bytes.
    WriteFileBytes(path, "[General]\n  background=2\n  picture=" + QFile::encodeName(picture)
                             + "\n  orientation=2\n");
    clsPlot plot;
    plot.StyleLoad(path);
    EXPECT_FALSE(plot.Picture());
    EXPECT_EQ(plot.BackStyle(), 2);
    EXPECT_EQ(plot.Orientation(), 2);
    EXPECT_EQ(pictureFifo.releasedReaders(), 0);

    const testsupport::WaitingFifo styleFifo(dir.filePath(QStringLiteral("fifo.sty")));
    ASSERT_TRUE(styleFifo.made());
    plot.StyleLoad(dir.filePath(QStringLiteral("fifo.sty")));
    // Still the value from the first load: a style file that is a FIFO leaves the engine as it
    // was.
    EXPECT_EQ(plot.Orientation(), 2);
    EXPECT_EQ(styleFifo.releasedReaders(), 0);
}
