// Results cut short while they are shown: a step the file no longer holds whole is told
// once, naming it, and the view and the step box keep the step they showed; the slide
// show halts at it; the property file never stores a step of -1.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/mdApplication.h"
#include "core/mdApplicationPropertyFile.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"
#include "tests/mainwindow/MovieDialogs.h"
#include "tests/support/FileBytes.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kNoStepShown = QStringLiteral("\r\n表示中のステップはありません。");

class UnreadableStepTest : public MainWindowTest
{
protected:
    // Opens a result of the given steps showing the nodal item "Stress" (0, k, 2k, 3k at
    // step k - 1) at step.
    void open(int steps, int32_t step)
    {
        path = writeResult(QStringLiteral("cut.qvd"), squareResult(steps));
        createForm(path);
        ASSERT_TRUE(form->IsOpen());
        tool("miDrawContourItem")->setListIndex(2);
        tool("miDrawStep")->setListIndex(step);
        ASSERT_EQ(gResultModel.CurrentStep, step);
        ASSERT_TRUE(messages.isEmpty());
    }
    // Cuts the file inside the record of step: it and every later step can no longer be read.
    void cutInside(int32_t step)
    {
        ASSERT_TRUE(QFile::resize(path, gResultModel.Steps[size_t(step)].FilePos + 20));
    }
    // The view, the step box and the status bar show step with the values of "Stress".
    void expectShown(int32_t step)
    {
        EXPECT_EQ(gResultModel.CurrentStep, step);
        EXPECT_EQ(gResultModel.CurrentItem, 2);
        EXPECT_EQ(tool("miDrawStep")->listIndex(), step);
        ASSERT_FALSE(form->paints.empty());
        EXPECT_EQ(form->paints.back().step, step);
        const float k = float(step + 1);
        EXPECT_EQ(mdVelornResultModel::GetNodeValues(false, gResultModel.Mesh).Values,
                  (std::vector<float>{0, k, 2 * k, 3 * k}));
        EXPECT_EQ(panel(3), vb::Format(0.5f * k));
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("picScreen")), Qt::Key(code), modifiers);
    }
    static QString unreadable(int32_t step) { return mdApplication::UnreadableStepMessage(step); }
    // The picture of the shown state drawn undeformed, without contour and legends.
    QImage plainPicture()
    {
        const AppSettings shown = gSettings;
        gSettings.Displacement.Fiducial = 0;
        gSettings.Displacement.Legend = false;
        gSettings.Vector.Legend = false;
        gSettings.Contour.Legend = false;
        gSettings.Contour.Automatic = false;
        gSettings.Contour.Divide = 0;
        form->repaint();
        const QImage plain = form->Picture();
        gSettings = shown;
        form->repaint();
        return plain;
    }

    QString path;
};

TEST_F(UnreadableStepTest, MessageNamesTheStepAsTheStepBoxDoes)
{
    EXPECT_EQ(unreadable(2),
              QStringLiteral("ステップ - 3 を読み込むことができません。\r\nファイルの形式が不正です。"));
    EXPECT_EQ(mdApplication::StepCaption(2), QStringLiteral("ステップ - 3"));
}

// Every way of changing the step meets the cut alike: one message naming the step, and the
// view, the step box and the status bar stay on the step shown before.
TEST_F(UnreadableStepTest, StepChangesToACutOffStepKeepTheShownStep)
{
    open(4, 1);
    cutInside(2);
    struct Change
    {
        const char *name;
        std::function<void()> change;
        int32_t unreadableStep;
    };
    const Change changes[] = {
        {"step box", [&] { tool("miDrawStep")->setListIndex(3); }, 3},
        {"Down key", [&] { key(Qt::Key_Down); }, 2},
        {"Ctrl+Down", [&] { key(Qt::Key_Down, Qt::ControlModifier); }, 3},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        messages.clear();
        form->paints.clear();
        c.change();
        EXPECT_EQ(messages, QStringList{unreadable(c.unreadableStep)});
        expectShown(1);
    }

    // Readable steps still show, with the contour item kept.
    messages.clear();
    key(Qt::Key_Up);
    expectShown(0);
    EXPECT_TRUE(messages.isEmpty());
}

// When the step shown is itself cut off, nothing wrong is shown instead: no step, and a
// blank step box, until a readable step is chosen.
TEST_F(UnreadableStepTest, AShownStepCutOffLeavesNoStepShown)
{
    open(3, 1);
    gSettings.Displacement.Fiducial = 2;
    gSettings.Displacement.Legend = true;
    gSettings.Contour.Legend = true;
    form->repaint();
    EXPECT_NE(form->Picture(), plainPicture());
    // The saved layout remembers the shown step; a close without a step keeps it.
    answer = vb::vbYes;
    click("miFileSaveLayout");
    answer = vb::vbOK;
    messages.clear();
    cutInside(1);

    // Confirming the standard-step dialog reloads the shown step.
    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
    });
    click("miDrawDiff");
    EXPECT_EQ(messages, QStringList{unreadable(1) + kNoStepShown});
    EXPECT_EQ(gResultModel.CurrentStep, -1);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), -1);
    EXPECT_EQ(panel(3), QString());
    // The undeformed mesh alone: no contour and no legends.
    EXPECT_EQ(form->Picture(), plainPicture());

    messages.clear();
    tool("miDrawStep")->setListIndex(0);
    expectShown(0);
    EXPECT_TRUE(messages.isEmpty());

    // Step 0 cut off too while shown: a change to step 2 finds neither, and the contour
    // item, shown on the first step when none is, finds none.
    cutInside(0);
    tool("miDrawStep")->setListIndex(2);
    EXPECT_EQ(messages, QStringList{unreadable(2) + kNoStepShown});
    EXPECT_EQ(gResultModel.CurrentStep, -1);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), -1);
    messages.clear();
    tool("miDrawContourItem")->setListIndex(3);
    EXPECT_EQ(messages, QStringList{unreadable(0) + kNoStepShown});
    EXPECT_EQ(gResultModel.CurrentItem, 3);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), -1);

    form->close();
    const QByteArray property = testsupport::FileBytes(mdApplication::PropertyFilePath(path));
    EXPECT_TRUE(property.contains("<currentstep>1</currentstep>")) << property.toStdString();
}

// Differences against a standard step the file no longer holds whole are taken against
// zeros: said once, naming that step, and said again only after it could be read or the
// differences were off.
TEST_F(UnreadableStepTest, ACutOffStandardStepIsToldOnce)
{
    open(4, 0);
    DifferenceSettings &difference = gSettings.Difference;
    difference.StandardStep = 3;
    difference.ApplyContour = true;
    tool("miDrawStep")->setListIndex(1);
    ASSERT_EQ(gResultModel.BaseStep, 3);
    ASSERT_TRUE(messages.isEmpty());

    cutInside(3);
    const QString told = unreadable(3) + QStringLiteral("\r\n基準ステップの値を 0 として差分を表示します。");
    tool("miDrawStep")->setListIndex(2);
    EXPECT_EQ(messages, QStringList{told});
    expectShown(2);
    tool("miDrawStep")->setListIndex(0);
    EXPECT_EQ(messages, QStringList{told});
    expectShown(0);

    // Nothing to tell while no difference is shown; told again once they are.
    difference.ApplyContour = false;
    tool("miDrawStep")->setListIndex(1);
    EXPECT_EQ(messages.size(), 1);
    difference.ApplyContour = true;
    tool("miDrawStep")->setListIndex(2);
    EXPECT_EQ(messages, (QStringList{told, told}));
}

// A running show halts at the first step it cannot read and says so once; starting a show
// names the first such step once its range scan is over; ending it brings back the step
// shown before when it can.
TEST_F(UnreadableStepTest, SlideShowHaltsAtACutOffStep)
{
    open(4, 3);
    SlideShowSettings &show = gSettings.SlideShow;
    show.Interval = 10;
    show.AtFirst = true;
    show.RestoreStep = true;
    click("miToolsSlideShow");
    ASSERT_TRUE(form->IsSlideShow());
    expectShown(0);

    // Step 3, the one to come back to, is gone: the show's step stays.
    cutInside(3);
    click("miSlideStop");
    EXPECT_EQ(messages, QStringList{unreadable(3)});
    expectShown(0);

    cutInside(2);
    messages.clear();
    click("miToolsSlideShow");
    EXPECT_EQ(messages, QStringList{unreadable(2)});
    messages.clear();
    click("miSlideRestart");
    QTimer *timer = form->findChild<QTimer *>(QStringLiteral("timSlideShow"));
    while (timer->isActive())
        QTest::qWait(10);
    EXPECT_EQ(messages, QStringList{unreadable(2)});
    expectShown(1);
    // Paused, as the pause command leaves it.
    EXPECT_FALSE(tool("miSlidePause")->isEnabled());
    for (const char *name : {"miSlideRestart", "miDrawStep", "miSlideExport", "miSlideShowProp"})
        EXPECT_TRUE(tool(name)->isEnabled()) << name;
    click("miSlideStop");
}

// A show started on a result with a step it cannot read names the first such step and fixes
// its contour range and largest displacement over the steps it can read: as the show of a
// result that holds only those steps does, and unlike the show of all of them.
TEST_F(UnreadableStepTest, ASlideShowTakesItsRangesFromTheReadableSteps)
{
    struct Show
    {
        QStringList told;
        float max = 0;
        float min = 0;
        QPoint offset; // of node 2, displaced at the largest displacement's reference length
    };
    const auto show = [this](int steps, int32_t cut) {
        open(steps, 1);
        if (cut >= 0)
            cutInside(cut);
        gSettings.SlideShow.AtFirst = false;
        gSettings.SlideShow.AutomaticContourValue = true;
        click("miToolsSlideShow");
        EXPECT_TRUE(form->IsSlideShow());
        Show s{messages, gSettings.Contour.Max, gSettings.Contour.Min, {}};
        gSettings.Displacement.Fiducial = 0;
        form->repaint();
        const QPoint undisplaced = form->NodePoints().at(1);
        gSettings.Displacement.Fiducial = 2;
        form->repaint();
        s.offset = form->NodePoints().at(1) - undisplaced;
        click("miSlideStop");
        form.reset();
        messages.clear();
        return s;
    };
    const Show cutShort = show(3, 2);
    const Show readable = show(2, -1);
    const Show all = show(3, -1);
    EXPECT_EQ(cutShort.told, QStringList{unreadable(2)});
    EXPECT_TRUE(readable.told.isEmpty());
    EXPECT_EQ(cutShort.max, 6.f); // "Stress" is 0, k, 2k, 3k at step k - 1
    EXPECT_EQ(cutShort.min, 0.f);
    EXPECT_EQ(readable.max, 6.f);
    EXPECT_EQ(all.max, 9.f);
    EXPECT_NE(cutShort.offset, QPoint());
    EXPECT_EQ(cutShort.offset, readable.offset);
    EXPECT_NE(cutShort.offset, all.offset);
}

// A movie that stops at a step it cannot read leaves the view without a step when the step
// shown before it cannot be read either: said as the step box says it, after the movie's
// own message.
TEST_F(UnreadableStepTest, AMovieStoppedAtACutOffStepTellsThatNoStepIsShown)
{
    open(3, 2);
    SlideShowSettings &show = gSettings.SlideShow;
    show.Interval = 500;
    show.AtFirst = false;
    click("miToolsSlideShow");
    ASSERT_TRUE(form->IsSlideShow());
    cutInside(2);
    const QString movie = dir.filePath(QStringLiteral("movie.avi"));
    {
        CompressorAnswer compression(0);
        SaveDialogAnswer save(movie);
        click("miSlideExport");
    }
    EXPECT_EQ(messages, (QStringList{QStringLiteral("AVIファイルを作成できません。\r\n") + unreadable(2),
                                     unreadable(2) + kNoStepShown}));
    EXPECT_EQ(gResultModel.CurrentStep, -1);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), -1);
    EXPECT_FALSE(QFile::exists(movie));
}

} // namespace
