// The modal progress window of long work: it appears after its delay with the count of that
// moment, is brought up to date by time rather than at every report, and a cancel stops the
// work at its next report.
#include "core/WorkProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <climits>

namespace {

class WorkProgressTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        WorkProgress::ShowAfterMs = m_showAfter;
        WorkProgress::UpdateEveryMs = m_updateEvery;
    }

    // The window's text for done parts; counts how often it was asked for.
    QString label(int32_t done)
    {
        ++labels;
        return QString::number(done);
    }

    static QProgressDialog *shownWindow()
    {
        return qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    }

    static void cancel(QProgressDialog &window) { window.findChild<QPushButton *>()->click(); }

    int labels = 0;

private:
    const int m_showAfter = WorkProgress::ShowAfterMs;
    const int m_updateEvery = WorkProgress::UpdateEveryMs;
};

TEST_F(WorkProgressTest, ReportsBetweenUpdatesLeaveTheWindowAlone)
{
    WorkProgress::ShowAfterMs = 0;
    WorkProgress::UpdateEveryMs = INT_MAX;
    constexpr int32_t kParts = 100'000;
    WorkProgress progress(nullptr, kParts, [this](int32_t done) { return label(done); });
    ASSERT_TRUE(progress.advance(1));
    QProgressDialog *window = shownWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "WorkProgress");
    EXPECT_EQ(window->labelText(), "1");
    for (int32_t done = 2; done <= kParts; ++done)
        ASSERT_TRUE(progress.advance(done));
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(window->value(), 1);

    // A cancel stops the work at the next report, update or none.
    cancel(*window);
    EXPECT_FALSE(progress.advance(kParts));
}

TEST_F(WorkProgressTest, TheWindowFollowsTheWorkByTime)
{
    WorkProgress::ShowAfterMs = 100;
    WorkProgress progress(nullptr, INT32_MAX, [this](int32_t done) { return label(done); });
    int32_t done = 1;
    ASSERT_TRUE(progress.advance(done));
    EXPECT_EQ(shownWindow(), nullptr) << "not before its delay";

    // The window appears, with the count of that moment, once its delay has passed.
    while (!shownWindow())
        ASSERT_TRUE(progress.advance(++done));
    QProgressDialog &window = *shownWindow();
    EXPECT_EQ(window.labelText(), QString::number(done));
    EXPECT_EQ(window.value(), done);

    // Later reports show when the next update falls due, many of them at once.
    const int32_t shown = done;
    const int labelsMade = labels;
    while (window.value() == shown)
        ASSERT_TRUE(progress.advance(++done));
    EXPECT_EQ(window.value(), done);
    EXPECT_EQ(window.labelText(), QString::number(done));
    EXPECT_EQ(labels, labelsMade + 1);

    // A cancel the user makes in the window (an event) is seen at the next update.
    QTimer::singleShot(0, &window, [&window] { cancel(window); });
    while (progress.advance(++done)) {
    }
    EXPECT_TRUE(window.wasCanceled());
}

} // namespace
