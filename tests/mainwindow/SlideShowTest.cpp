// The slide show off-screen with a short interval: it starts paused, runs, wraps from the
// last step to the first, pauses and ends; the contour range and displacement scale stay
// fixed over all steps; the settings dialog during a show; the caption line.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/mdApplicationPropertyFile.h"
#include "platform/bar/ActiveBar.h"
#include "tests/support/FileBytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

// Whether two pictures of the same size show the same colours: apart from a band edge
// that float rounding moves by a pixel column (under 1 % of the pixels differ).
bool alike(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing < a.width() * a.height() / 100;
}

class SlideShowTest : public MainWindowTest
{
protected:
    // Opens a result of the given steps with a picture that only the contour changes
    // from step to step: no displacement, vectors, values or legends, no caption.
    void open(int steps = 3)
    {
        createForm(writeResult(QStringLiteral("show.qvd"), squareResult(steps)));
        ASSERT_TRUE(form->IsOpen());
        gSettings.Displacement.Fiducial = 0;
        gSettings.Vector.Fiducial = 0;
        gSettings.Value.Disp = false;
        gSettings.Displacement.Legend = false;
        gSettings.Vector.Legend = false;
        gSettings.Contour.Legend = false;
        gSettings.Contour.Automatic = true;
        SlideShowSettings &show = gSettings.SlideShow;
        show.Interval = 20;
        show.AtFirst = true;
        show.RestoreStep = false;
        show.AutomaticContourValue = true;
        show.ContourDivide = 5;
        show.PaintHeader = false;
    }

    QTimer *timer() const { return form->findChild<QTimer *>(QStringLiteral("timSlideShow")); }
    bool bandVisible(const char *name) const
    {
        return form->Actbar().band(QString::fromLatin1(name))->isVisible();
    }
    // Shows step k through the step combo, as the user would, and answers the picture.
    QImage showStep(int k)
    {
        tool("miDrawStep")->setListIndex(k);
        return form->Picture().copy();
    }
    std::vector<int32_t> paintedSteps(size_t from) const
    {
        std::vector<int32_t> steps;
        for (size_t i = from; i < form->paints.size(); ++i)
            steps.push_back(form->paints[i].step);
        return steps;
    }
    // Runs action while the slide-show settings dialog is open, then confirms it.
    void changeSettings(const std::function<void(QWidget &)> &action)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
            answered = true;
        });
        click("miSlideShowProp");
        EXPECT_TRUE(answered);
    }
};

TEST_F(SlideShowTest, StartsPausedRunsWrapsAndEnds)
{
    open(3);
    showStep(2);
    click("miToolsSlideShow");
    EXPECT_TRUE(form->IsSlideShow());
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" - show [スライドショー]")));
    EXPECT_FALSE(bandVisible("mbGeneral"));
    EXPECT_FALSE(bandVisible("tbGeneral"));
    EXPECT_TRUE(bandVisible("tbSlideShow"));
    EXPECT_EQ(gResultModel.CurrentStep, 0); // starts at the first step
    EXPECT_TRUE(tool("miSlideRestart")->isEnabled());
    EXPECT_FALSE(tool("miSlidePause")->isEnabled());

    // Paused: nothing changes, however short the interval.
    const size_t started = form->paints.size();
    QTest::qWait(150);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(form->paints.size(), started);

    click("miSlideRestart");
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 20);
    EXPECT_FALSE(tool("miSlideRestart")->isEnabled());
    EXPECT_TRUE(tool("miSlidePause")->isEnabled());
    for (const char *name : {"miDrawStep", "miSlideExport", "miSlideShowProp", "miSlideShowCompress"})
        EXPECT_FALSE(tool(name)->isEnabled()) << name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->paints.size() >= started + 5; }, 5000));
    const std::vector<int32_t> steps = paintedSteps(started);
    EXPECT_EQ(std::vector<int32_t>(steps.begin(), steps.begin() + 5),
              (std::vector<int32_t>{1, 2, 0, 1, 2}));

    // Any other command halts the show and leaves the tools as they are.
    click("miViewRefresh");
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(tool("miSlidePause")->isEnabled());
    click("miSlideRestart");
    click("miSlidePause");
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(tool("miSlideRestart")->isEnabled());
    EXPECT_FALSE(tool("miSlidePause")->isEnabled());
    for (const char *name : {"miDrawStep", "miSlideExport", "miSlideShowProp"})
        EXPECT_TRUE(tool(name)->isEnabled()) << name;

    // The first close only ends the show.
    click("miSlideRestart");
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->IsSlideShow());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(bandVisible("mbGeneral"));
    EXPECT_TRUE(bandVisible("tbGeneral"));
    EXPECT_FALSE(bandVisible("tbSlideShow"));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" - show")));
    for (const char *name : {"miSlideExport", "miSlideShowProp", "miSlideShowCompress"})
        EXPECT_TRUE(tool(name)->isEnabled()) << name;

    // F6 starts a show and, from the slide-show band, ends it again.
    QTest::keyClick(form.get(), Qt::Key_F6);
    EXPECT_TRUE(form->IsSlideShow());
    QTest::keyClick(form.get(), Qt::Key_F6);
    EXPECT_FALSE(form->IsSlideShow());
}

TEST_F(SlideShowTest, OneStepResultShowsItsStepOnEveryTickAndZeroIntervalNever)
{
    open(1);
    click("miToolsSlideShow");
    const size_t started = form->paints.size();
    click("miSlideRestart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->paints.size() >= started + 3; }, 5000));
    for (int32_t step : paintedSteps(started))
        EXPECT_EQ(step, 0);

    // An interval of 0 (from a hand-edited registry) leaves the timer off rather than
    // ticking without pause.
    click("miSlidePause");
    gSettings.SlideShow.Interval = 0;
    click("miSlideRestart");
    EXPECT_FALSE(timer()->isActive());
    click("miSlideStop");
}

// The step shown stays when the show does not start at the first step; the scan over all
// steps leaves the shown model on that step with its values.
TEST_F(SlideShowTest, ScanLeavesTheShownStepAndRestoreStepBringsItBack)
{
    open(3);
    showStep(1);
    const std::vector<float> values = gResultModel.Mesh.Value;
    gSettings.SlideShow.AtFirst = false;
    gSettings.SlideShow.RestoreStep = true;
    gSettings.SlideShow.PaintHeader = true;
    gSettings.SlideShow.HeaderStep = true;
    click("miToolsSlideShow");
    EXPECT_EQ(gResultModel.CurrentStep, 1);
    EXPECT_EQ(gResultModel.Mesh.Value, values);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), 1);
    EXPECT_TRUE(form->SlideCaption().startsWith(QStringLiteral("   STEP : 2")));

    const size_t started = form->paints.size();
    click("miSlideRestart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->paints.size() > started; }, 5000));
    click("miSlidePause");
    EXPECT_EQ(form->paints[started].step, 2);
    click("miSlideStop");
    EXPECT_EQ(gResultModel.CurrentStep, 1);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), 1);

    // Without RestoreStep the last shown step stays.
    gSettings.SlideShow.RestoreStep = false;
    click("miToolsSlideShow");
    showStep(2);
    click("miSlideStop");
    EXPECT_EQ(gResultModel.CurrentStep, 2);
}

// DX grows in proportion to the step, so an automatic range draws every step alike; the
// show's range over all steps draws them apart.
TEST_F(SlideShowTest, ContourRangeIsFixedOverAllStepsAndRestoredAfter)
{
    open(3);
    const ContourSettings before = gSettings.Contour;
    EXPECT_TRUE(alike(showStep(0), showStep(2)));

    click("miToolsSlideShow");
    const ContourSettings &contour = gSettings.Contour;
    EXPECT_FALSE(contour.Automatic);
    EXPECT_FLOAT_EQ(contour.Max, 0.3f);
    EXPECT_FLOAT_EQ(contour.Min, 0.0f);
    EXPECT_EQ(contour.Divide, 5);
    EXPECT_FALSE(alike(showStep(0), showStep(2)));
    click("miSlideStop");
    EXPECT_TRUE(contour.Automatic);
    EXPECT_EQ(contour.Max, before.Max);
    EXPECT_EQ(contour.Min, before.Min);
    EXPECT_EQ(contour.Divide, before.Divide);
    EXPECT_TRUE(alike(showStep(0), showStep(2)));

    // Without the show's own range, the stored range and bands are used, fixed; ending
    // the show gives back the automatic flag and the bands.
    gSettings.SlideShow.AutomaticContourValue = false;
    gSettings.Contour.Max = 7;
    gSettings.Contour.Min = 1;
    gSettings.Contour.Divide = 3;
    click("miToolsSlideShow");
    EXPECT_FALSE(contour.Automatic);
    EXPECT_EQ(contour.Max, 7);
    EXPECT_EQ(contour.Divide, 3);
    gSettings.Contour.Divide = 9;
    click("miSlideStop");
    EXPECT_TRUE(contour.Automatic);
    EXPECT_EQ(contour.Divide, 3);
}

TEST_F(SlideShowTest, OpeningAnotherResultEndsTheShow)
{
    open(3);
    const ContourSettings before = gSettings.Contour;
    click("miToolsSlideShow");
    ASSERT_FALSE(gSettings.Contour.Automatic);

    // A drop reaches the open procedure during a show.
    form->OpenResult(writeResult(QStringLiteral("other.qvd"), squareResult(2)));
    EXPECT_TRUE(form->IsOpen());
    EXPECT_TRUE(gSettings.Contour.Automatic);
    EXPECT_EQ(gSettings.Contour.Divide, before.Divide);
    EXPECT_TRUE(bandVisible("mbGeneral"));
    EXPECT_FALSE(bandVisible("tbSlideShow"));
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(SlideShowTest, DisplacementScaleIsFixedOverAllSteps)
{
    open(3);
    const auto offset = [&](int step) {
        gSettings.Displacement.Fiducial = 0;
        showStep(step);
        const QPoint undisplaced = form->NodePoints()[1];
        gSettings.Displacement.Fiducial = 2; // the largest displacement at the reference length
        showStep(step);
        return form->NodePoints()[1] - undisplaced;
    };
    // Each step's own largest displacement: every step is drawn alike.
    EXPECT_EQ(offset(0), offset(2));
    EXPECT_NE(offset(0), QPoint());

    click("miToolsSlideShow");
    const QPoint first = offset(0);
    const QPoint last = offset(2);
    EXPECT_NE(first, QPoint());
    EXPECT_NEAR(last.x(), 3 * first.x(), 2);
    EXPECT_NEAR(last.y(), 3 * first.y(), 2);
    click("miSlideStop");
}

// The settings dialog of a running show turns its fixed range back into the automatic
// range of before the show, and back again into the range over all steps.
TEST_F(SlideShowTest, SettingsDialogSwitchesTheRangeOfARunningShow)
{
    open(3);
    gSettings.Contour.Max = 9;
    gSettings.Contour.Min = 3;
    gSettings.Contour.Divide = 16;
    click("miToolsSlideShow");
    ASSERT_FALSE(gSettings.Contour.Automatic);

    changeSettings([](QWidget &dialog) {
        dialog.findChild<QCheckBox *>(QStringLiteral("chkSlideShow_2"))->setChecked(false);
    });
    EXPECT_FALSE(gSettings.SlideShow.AutomaticContourValue);
    EXPECT_TRUE(gSettings.Contour.Automatic);
    EXPECT_EQ(gSettings.Contour.Max, 9);
    EXPECT_EQ(gSettings.Contour.Min, 3);
    EXPECT_EQ(gSettings.Contour.Divide, 16);
    EXPECT_TRUE(alike(showStep(0), showStep(2)));

    changeSettings([](QWidget &dialog) {
        dialog.findChild<QCheckBox *>(QStringLiteral("chkSlideShow_2"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtDivide"))->setText(QStringLiteral("4"));
    });
    EXPECT_FALSE(gSettings.Contour.Automatic);
    EXPECT_FLOAT_EQ(gSettings.Contour.Max, 0.3f);
    EXPECT_FLOAT_EQ(gSettings.Contour.Min, 0.0f);
    EXPECT_EQ(gSettings.Contour.Divide, 4);
    EXPECT_FALSE(alike(showStep(0), showStep(2)));

    click("miSlideStop");
    EXPECT_TRUE(gSettings.Contour.Automatic);
    EXPECT_EQ(gSettings.Contour.Max, 9);
    EXPECT_EQ(gSettings.Contour.Divide, 16);
}

TEST_F(SlideShowTest, CaptionLineHoldsTheChosenParts)
{
    open(3);
    gSettings.Vector.Items = {VectorItemSet{QStringLiteral("Flow"), 0, 1}};
    gSettings.Vector.ItemCount = 1;
    gSettings.Vector.DefaultItem = 0;
    gResultModel.CurrentItem = 2; // "Stress"
    showStep(1);
    const struct
    {
        bool step, time, contour, vector;
        int32_t vectorSet;
        const char *caption;
    } cases[] = {
        {true, true, true, true, 0, "   STEP : 2   TIME : 1   CONTOUR : Stress   VECTOR : Flow"},
        {true, false, true, false, 0, "   STEP : 2   CONTOUR : Stress"},
        {false, true, false, false, 0, "   TIME : 1"},
        {false, false, false, true, -1, ""},
        {false, false, false, true, 3, ""},
        {false, false, false, false, 0, ""},
    };
    for (const auto &c : cases) {
        SlideShowSettings &show = gSettings.SlideShow;
        show.HeaderStep = c.step;
        show.HeaderTime = c.time;
        show.HeaderContour = c.contour;
        show.HeaderVector = c.vector;
        gSettings.Vector.DefaultItem = c.vectorSet;
        EXPECT_EQ(form->SlideCaption(), QString::fromUtf8(c.caption)) << c.caption;
    }
}

// The caption line is drawn at the top left during a show while it is switched on, and
// never outside a show.
TEST_F(SlideShowTest, CaptionIsDrawnOnlyDuringAShowWhenSwitchedOn)
{
    open(3);
    SlideShowSettings &show = gSettings.SlideShow;
    show.HeaderStep = true;
    show.HeaderContour = true;
    const auto darkPixels = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 80; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    show.PaintHeader = true;
    EXPECT_EQ(darkPixels(showStep(0)), 0);
    click("miToolsSlideShow");
    EXPECT_GT(darkPixels(showStep(0)), 10);
    show.PaintHeader = false;
    EXPECT_EQ(darkPixels(showStep(0)), 0);
    click("miSlideStop");
}

// The save of an end without a close (a lost display runs it on a thread of its own) stores
// what a close during the show stores: the show ends in memory first, with the contour
// settings and the step of before the show, and no widget changes. When the step of before
// the show can no longer be read, both keep the show's step.
TEST_F(SlideShowTest, ASaveWithoutACloseStoresWhatTheClosesStore)
{
    const QString property = mdApplication::PropertyFilePath(dir.filePath(QStringLiteral("show.qvd")));
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the step of before the show cut off" : "every step readable");
        std::array<QByteArray, 2> stored;
        for (const bool byClose : {false, true}) {
            form.reset();
            QFile::remove(property);
            open(3);
            gSettings.SlideShow.RestoreStep = true;
            showStep(2);
            click("miToolsSlideShow");
            showStep(1);
            if (cut) {
                ASSERT_TRUE(QFile::resize(dir.filePath(QStringLiteral("show.qvd")),
                                          gResultModel.Steps[2].FilePos + 20));
            }
            if (byClose) {
                form->close();
                EXPECT_TRUE(form->close());
            } else {
                const size_t paints = form->paints.size();
                std::thread([this] { form->saveSession(); }).join();
                EXPECT_EQ(form->paints.size(), paints);
                EXPECT_TRUE(bandVisible("tbSlideShow"));
                EXPECT_EQ(tool("miDrawStep")->listIndex(), 1);
            }
            stored[byClose] = testsupport::FileBytes(property);
        }
        EXPECT_EQ(stored[0].toStdString(), stored[1].toStdString());
        EXPECT_TRUE(stored[0].contains(cut ? "<currentstep>1</currentstep>" : "<currentstep>2</currentstep>"))
            << stored[0].toStdString();
        EXPECT_TRUE(stored[0].contains("<automatic>True</automatic>")) << stored[0].toStdString();
    }
}

} // namespace
