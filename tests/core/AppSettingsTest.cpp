// Program defaults of the settings record and the help folder beside the program.
#include "core/AppSettings.h"

#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AppSettings, StartsAllZero)
{
    // Checked in a fresh process, before anything has filled the record.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The condition is evaluated in a child process that runs this test alone, so defaults filled
    // in by another test cannot reach it. The child exits with 0 when every field is zero or empty
    // and with 1 otherwise, so a failure does not tell which field was set.
    EXPECT_EXIT(std::exit(!gSettings.Toolbar && gSettings.Contour.Divide == 0
                                  && gSettings.Vector.DefaultItem == 0 && gSettings.Graph.Legends.isEmpty()
                                  && gSettings.Help.isEmpty() && gSettings.WindowState == 0
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(AppSettings, InitAppSettingsFillsTheDefaults)
{
    // Marks set beforehand: the call has to leave these two fields alone, and both are checked
    // below. They stay in the global record after this test.
    gSettings.Contour.Max = 4.0f;
    gSettings.Contour.Divide = 9;
    mdApplication::InitAppSettings();
    // A reference, not a copy, so the checks read the global record itself.
    const AppSettings &s = gSettings;

    EXPECT_TRUE(s.AutoInstall && s.AutoSave && s.RestoreWindowStatus && s.Statusbar && s.Toolbar);
    EXPECT_FALSE(s.RestoreLastFile);
    EXPECT_TRUE(s.Mesh);
    // Differs from the 0 of an untouched record, as does Vector.DefaultItem below, so these checks
    // fail if the call fills nothing in.
    EXPECT_EQ(s.WindowState, -1);
    EXPECT_EQ(s.ScaleMode, 0);
    EXPECT_EQ(s.WindowPos.Left + s.WindowPos.Top + s.WindowPos.Right + s.WindowPos.Bottom, 0);

    EXPECT_TRUE(s.Contour.Automatic && s.Contour.Legend);
    EXPECT_FALSE(s.Contour.Reverse);
    EXPECT_EQ(s.Contour.ColorIndex, 4);
    // Black, middle grey and white, which read the same whether red or blue comes first in the
    // number.
    EXPECT_EQ(s.Contour.Colors, (std::array<int32_t, 3>{0, 0x808080, 0xFFFFFF}));
    EXPECT_EQ(s.Contour.Max, 4.0f); // not set at start-up
    EXPECT_EQ(s.Contour.Divide, 9);

    EXPECT_TRUE(s.Displacement.Legend);
    EXPECT_FALSE(s.Displacement.Original);
    EXPECT_EQ(s.Displacement.Fiducial, 2);
    EXPECT_EQ(s.Displacement.Scale, 200);
    EXPECT_TRUE(s.Vector.Legend);
    EXPECT_EQ(s.Vector.ItemCount, 0);
    EXPECT_EQ(s.Vector.DefaultItem, -1);
    EXPECT_EQ(s.Vector.Fiducial, 2);
    EXPECT_EQ(s.Vector.Scale, 200);

    EXPECT_EQ(s.Page.Orientation, 2);
    EXPECT_EQ(s.Page.PaperSize, 9);
    EXPECT_TRUE(s.Page.Frame);
    EXPECT_EQ(s.Page.FrameSize, 3);
    EXPECT_EQ(s.Page.Margin.Left, 200);
    EXPECT_EQ(s.Page.Margin.Bottom, 200);
    EXPECT_EQ(s.Page.LabelCount, 0);

    EXPECT_EQ(s.SlideShow.Interval, 500);
    EXPECT_TRUE(s.SlideShow.AtFirst && s.SlideShow.AutomaticContourValue && s.SlideShow.PaintHeader
                && s.SlideShow.HeaderStep && s.SlideShow.HeaderContour);
    EXPECT_FALSE(s.SlideShow.RestoreStep || s.SlideShow.HeaderTime || s.SlideShow.HeaderVector);
    EXPECT_EQ(s.SlideShow.ContourDivide, 20);

    const GraphSettings &g = s.Graph;
    EXPECT_TRUE(g.PlotLegend && g.PlotScale && g.PlotGrid);
    EXPECT_EQ(g.LegendPosition, 2);
    EXPECT_EQ(g.Labels[0], u"%item%%name%");
    EXPECT_EQ(g.Labels[1], QStringLiteral("経過時間"));
    EXPECT_EQ(g.Labels[3], QStringLiteral("位置"));
    // Graph fonts have the face name in quotes and no space after the comma, with an optional
    // style at the end. The option fonts below are written as "Arial, 11", so the two forms are
    // not interchangeable.
    EXPECT_EQ(g.Fonts[0], QStringLiteral("\"ＭＳ Ｐゴシック\",12,b"));
    EXPECT_EQ(g.Fonts[3], QStringLiteral("\"ＭＳ Ｐゴシック\",9"));
    EXPECT_EQ(g.LineSize, 3);
    EXPECT_EQ(g.DotSize, 10);
    // The stored count and the list's length must agree. Both are asserted, so the test stops here
    // rather than index a list that is too short.
    ASSERT_EQ(g.LegendCount, 10);
    ASSERT_EQ(g.Legends.size(), 10);
    EXPECT_EQ(g.Legends[1].LineStyle, 1);
    EXPECT_EQ(g.Legends[1].DotStyle, 1);
    EXPECT_EQ(g.Legends[1].LineColor, 0x4080FF);
    EXPECT_EQ(g.Legends[1].DotColor, 0x4080FF);
    EXPECT_EQ(g.Legends[9].LineStyle, 4);
    EXPECT_EQ(g.Legends[9].DotStyle, 2);
    EXPECT_EQ(g.Legends[9].DotColor, 0x808040);

    EXPECT_EQ(s.Difference.StandardStep, -1);
    EXPECT_EQ(s.Option.RealFormat, u"0.000");
    for (const QString &f : s.Option.Fonts)
        EXPECT_EQ(f, u"Arial, 11");
    EXPECT_EQ(s.Option.Lines[1].Width, 1);
    EXPECT_EQ(s.Option.Lines[1].Style, 1);
    EXPECT_EQ(s.Option.Lines[1].Color, 0x8080FF);
    EXPECT_EQ(s.Option.Lines[3].Width, 5);

    // Checks only that the folder is derived from the program's own path; the rule for deriving it
    // has its own test below.
    EXPECT_EQ(s.Help, mdApplication::HelpFolderFor(vb::AppPath()));

    // A second call starts the graph styles anew rather than adding to them.
    mdApplication::InitAppSettings();
    // Appending would give 20 here.
    EXPECT_EQ(gSettings.Graph.Legends.size(), 10);
}

TEST(AppSettings, HelpFolderBesideTheProgram)
{
    // Each case pairs a program folder with the help folder expected for it. A last component that
    // is exactly "bin" is replaced by Help; after any other, Help is added, so "/opt/binary/"
    // keeps its name. The closing slash of the program folder is optional, and the result ends in
    // one.
    const struct
    {
        const char *program;
        const char *help;
    } cases[] = {
        {"/opt/Tools/BIN/", "/opt/Tools/Help/"}, // "bin" in any case
        {"/opt/Tools/bin", "/opt/Tools/Help/"},
        {"/bin/", "/Help/"},
        {"/", "/Help/"},
        {"/opt/velorn/", "/opt/velorn/Help/"},
        {"/opt/binary/", "/opt/binary/Help/"},
    };
    // The program folder is printed with a failure, since all cases share one check.
    for (const auto &c : cases)
        EXPECT_EQ(mdApplication::HelpFolderFor(QString::fromUtf8(c.program)), QString::fromUtf8(c.help))
            << c.program;
}
