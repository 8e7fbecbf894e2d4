// frmPageLayout: loading the page settings, the printer, paper and orientation lists, the
// frame and margin boxes with their spin controls, the paper picture, the printer's
// options and OK and Cancel.
#include "core/PictureBox.h"
#include "dialogs/PrinterOptionsDialog.h"
#include "dialogs/UpDown.h"
#include "dialogs/frmPageLayout.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PrinterOptions.h"
#include "platform/drawlib/PrinterPage.h"
#include "tests/dialogs/PageDialogsSupport.h"
#include "tests/support/PrintedPdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace pagetest;
using namespace testsupport;

namespace {

// Fields are compared one by one so that a failure names the field. The counts are asserted first
// because the loop indexes both lists; a failed assertion leaves this function only, not the
// calling test.
void expectPageEqual(const PageSettings &a, const PageSettings &b)
{
    EXPECT_EQ(a.Printer, b.Printer);
    EXPECT_EQ(a.Orientation, b.Orientation);
    EXPECT_EQ(a.PaperSize, b.PaperSize);
    EXPECT_EQ(a.Margin.Left, b.Margin.Left);
    EXPECT_EQ(a.Margin.Top, b.Margin.Top);
    EXPECT_EQ(a.Margin.Right, b.Margin.Right);
    EXPECT_EQ(a.Margin.Bottom, b.Margin.Bottom);
    EXPECT_EQ(a.Frame, b.Frame);
    EXPECT_EQ(a.FrameSize, b.FrameSize);
    ASSERT_EQ(a.LabelCount, b.LabelCount);
    ASSERT_EQ(a.Labels.size(), b.Labels.size());
    for (qsizetype i = 0; i < a.Labels.size(); ++i) {
        EXPECT_EQ(a.Labels[i].Text, b.Labels[i].Text);
        EXPECT_EQ(a.Labels[i].Print, b.Labels[i].Print);
        EXPECT_EQ(a.Labels[i].Position, b.Labels[i].Position);
        EXPECT_EQ(a.Labels[i].Font, b.Labels[i].Font);
    }
}

// The dialogs are locals of the test bodies, so they are gone before document, whose address they
// were given, and before the message recorder.
class PageLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here also skips the test body, so no test runs against a machine without the
        // queue.
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        mdApplication::InitAppSettings(gSettings);
        // Set after the reset, which would otherwise decide the printer itself.
        gSettings.Page.Printer = PdfQueue;
    }

    // Opens the dialog as its callers do: loaded, then given the document.
    std::unique_ptr<frmPageLayout> open()
    {
        auto dialog = std::make_unique<frmPageLayout>();
        dialog->setDocPlotter(&document);
        return dialog;
    }

    static QComboBox *combo(const QWidget &dialog, const char *name)
    {
        return control<QComboBox>(dialog, QString::fromLatin1(name));
    }
    static QLineEdit *box(const QWidget &dialog, const QString &name) { return control<QLineEdit>(dialog, name); }
    // The index pairs each spin control with the txtMargin box of the same number: 0 left, 1 top,
    // 2 right, 3 bottom.
    static UpDown *spin(const QWidget &dialog, int i)
    {
        return control<UpDown>(dialog, QStringLiteral("udMargin_%1").arg(i));
    }
    // Picks entry index of a list as the user does.
    static void pick(QComboBox *list, int index)
    {
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand. The index is set first, so that a handler reading the list finds the
        // new entry.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static void click(const QWidget &dialog, const QString &name) { control<QPushButton>(dialog, name)->click(); }
    // Shows the dialog active, so that focus changes reach its boxes, and painted.
    static void showActive(QWidget &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Types text into a box and leaves it with Enter, which runs its leave check.
    static void typeAndEnter(QLineEdit *edit, const QString &text)
    {
        // setText alone does not count as finishing an edit; the Return key sent to the box is
        // what sets off the check.
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    drawlib::Document document;
    RecordedMessages messages;
};

} // namespace

TEST_F(PageLayoutTest, OpensWithTheDefaultSettings)
{
    const auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ページ設定"));
    EXPECT_FALSE(dialog->OkSelect());
    EXPECT_EQ(control<QTabWidget>(*dialog, QStringLiteral("SSTab1"))->currentIndex(), 0);
    EXPECT_EQ(combo(*dialog, "cmbPrinter")->currentText(), PdfQueue);
    // Both queues must be listed, as a later test switches from one to the other.
    EXPECT_TRUE(combo(*dialog, "cmbPrinter")->findText(RejectingQueue) >= 0);
    EXPECT_EQ(combo(*dialog, "cmbOrientation")->currentText(), QStringLiteral("横方向"));
    EXPECT_EQ(combo(*dialog, "cmbPaper")->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(control<QCheckBox>(*dialog, QStringLiteral("chkPaintOutline"))->isChecked());
    EXPECT_EQ(box(*dialog, QStringLiteral("txtOutline"))->text(), QStringLiteral("0.3"));
    EXPECT_TRUE(box(*dialog, QStringLiteral("txtOutline"))->isEnabled());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box(*dialog, QStringLiteral("txtMargin_%1").arg(i))->text(), QStringLiteral("20.0"));
        // Spin values are tenths of a millimetre, so 200 reads as 20.0 and the maximum of 9999 as
        // 999.9.
        EXPECT_EQ(spin(*dialog, i)->Value(), 200);
        EXPECT_EQ(spin(*dialog, i)->Max(), 9999);
    }
    EXPECT_TRUE(messages.texts.isEmpty());

    // Frame off: the width box is disabled from the start, and follows the check box.
    gSettings.Page.Frame = false;
    // The check box is read from the settings on opening, so a second dialog is needed to see the
    // frame switched off.
    const auto unframed = open();
    auto *outline = box(*unframed, QStringLiteral("txtOutline"));
    EXPECT_FALSE(outline->isEnabled());
    control<QCheckBox>(*unframed, QStringLiteral("chkPaintOutline"))->click();
    EXPECT_TRUE(outline->isEnabled());
}

TEST_F(PageLayoutTest, MarginAndFrameTexts)
{
    const auto dialog = open();
    // The window has to be active because a later step leaves a box by moving the focus, which an
    // inactive window would not report.
    showActive(*dialog);
    // Input, the text the box shows after the check, and the same value in tenths.
    struct Case
    {
        const char *typed;
        const char *shown;
        int32_t stored;
    };
    // A minus sign is dropped, so -12.34 becomes 12.3 and 123 tenths. 7.25 rounds up to 7.3, text
    // after the number is ignored, text without a number counts as 0, and 1e3 is read as 1000 and
    // cut to the maximum.
    const Case margins[] = {
        {"-12.34", "12.3", 123}, {"abc", "0.0", 0},  {"1500", "999.9", 9999}, {"7.25", "7.3", 73},
        {"  4.5mm", "4.5", 45},  {"1e3", "999.9", 9999},
        {"-1e400", "999.9", 9999}, // beyond a double: beyond the maximum too
        {"0.04", "0.0", 0},
    };
    for (const Case &c : margins) {
        SCOPED_TRACE(c.typed);
        typeAndEnter(box(*dialog, QStringLiteral("txtMargin_1")), QString::fromLatin1(c.typed));
        EXPECT_EQ(box(*dialog, QStringLiteral("txtMargin_1"))->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(spin(*dialog, 1)->Value(), c.stored);
    }
    // Unlike a margin, the width has a lowest value of 0.1, and a negative number goes to it
    // instead of losing its sign: -1 gives 0.1, not 1.0.
    const Case frames[] = {
        {"0", "0.1", 1}, {"-1", "0.1", 1}, {"abc", "0.1", 1}, {"2.46", "2.5", 25}, {"12", "12.0", 120},
    };
    for (const Case &c : frames) {
        SCOPED_TRACE(c.typed);
        typeAndEnter(box(*dialog, QStringLiteral("txtOutline")), QString::fromLatin1(c.typed));
        EXPECT_EQ(box(*dialog, QStringLiteral("txtOutline"))->text(), QString::fromLatin1(c.shown));
    }

    // The spin control writes its value into the box; leaving the box by the focus works
    // like Enter.
    spin(*dialog, 2)->setValue(55);
    EXPECT_EQ(box(*dialog, QStringLiteral("txtMargin_2"))->text(), QStringLiteral("5.5"));
    // One key press is one step of a tenth: 55 becomes 56, and the box follows from 5.5 to 5.6.
    QTest::keyClick(spin(*dialog, 2), Qt::Key_Up);
    EXPECT_EQ(box(*dialog, QStringLiteral("txtMargin_2"))->text(), QStringLiteral("5.6"));
    auto *left = box(*dialog, QStringLiteral("txtMargin_0"));
    left->setFocus();
    left->setText(QStringLiteral("33.33"));
    // Moving the focus to another box is the only trigger here; no key is pressed.
    box(*dialog, QStringLiteral("txtMargin_3"))->setFocus();
    EXPECT_EQ(left->text(), QStringLiteral("33.3"));
    EXPECT_EQ(spin(*dialog, 0)->Value(), 333);

    typeAndEnter(box(*dialog, QStringLiteral("txtOutline")), QStringLiteral("0"));
    click(*dialog, QStringLiteral("Command1_0"));
    // The typed 0 was raised to 0.1 when the box was left, so 1 is stored.
    EXPECT_EQ(gSettings.Page.FrameSize, 1);
    EXPECT_EQ(gSettings.Page.Margin.Left, 333);
    // Index 1 still holds the result of the last margin case, 0.04, which rounded to 0.
    EXPECT_EQ(gSettings.Page.Margin.Top, 0);
    EXPECT_EQ(gSettings.Page.Margin.Right, 56);
}

// A frame width whose tenths do not fit 32 bits keeps the stored width; one beyond a
// double stays as typed.
TEST_F(PageLayoutTest, AFrameWidthBeyondTheFieldKeepsTheStoredOne)
{
    // 1e12 mm would be 1e13 tenths, while a signed 32-bit number ends at 2147483647. 1e400 is not
    // finite as a double, so there is no number to format.
    for (const auto &[typed, shown] : {std::pair{"1e12", "1000000000000.0"}, {"1e400", "1e400"}}) {
        SCOPED_TRACE(typed);
        // Set in each pass before opening, so that the 7 found after OK is the value this dialog
        // started with.
        gSettings.Page.FrameSize = 7;
        const auto dialog = open();
        dialog->show();
        typeAndEnter(box(*dialog, QStringLiteral("txtOutline")), QString::fromLatin1(typed));
        EXPECT_EQ(box(*dialog, QStringLiteral("txtOutline"))->text(), QString::fromLatin1(shown));
        click(*dialog, QStringLiteral("Command1_0"));
        // OK still closes the dialog as accepted; only the width is left out.
        EXPECT_TRUE(dialog->OkSelect());
        EXPECT_EQ(gSettings.Page.FrameSize, 7);
    }
}

TEST_F(PageLayoutTest, OkWritesEveryFieldAndCancelNone)
{
    // Gives expectPageEqual a label to compare, so a lost or altered label shows up although the
    // test edits none.
    gSettings.Page.Labels = {{QStringLiteral("A"), true, 3, QStringLiteral("\"Arial\",10")}};
    gSettings.Page.LabelCount = 1;
    // Copied only once the printer and labels are set, since both comparisons below start from it.
    const PageSettings before = gSettings.Page;
    // Changes each kind of field away from its default, so that a field which leaks on cancel or
    // is missed on OK makes a difference.
    const auto change = [&](frmPageLayout &dialog) {
        dialog.show();
        pick(combo(dialog, "cmbOrientation"), 0);
        pick(combo(dialog, "cmbPaper"), combo(dialog, "cmbPaper")->findText(QStringLiteral("US Letter")));
        // The frame is on by default, so this click turns it off. The width entered next is
        // expected to be stored all the same, as 15.
        control<QCheckBox>(dialog, QStringLiteral("chkPaintOutline"))->click();
        typeAndEnter(box(dialog, QStringLiteral("txtOutline")), QStringLiteral("1.5"));
        for (int i = 0; i < 4; ++i)
            spin(dialog, i)->setValue(100 + i);
    };

    // The button and the window's close box are two ways out, and both must leave the settings
    // untouched.
    for (const char *cancel : {"Command1_1", "close box"}) {
        SCOPED_TRACE(cancel);
        const auto dialog = open();
        change(*dialog);
        if (QString::fromLatin1(cancel) == u"Command1_1")
            click(*dialog, QStringLiteral("Command1_1"));
        else
            dialog->close();
        EXPECT_FALSE(dialog->OkSelect());
        expectPageEqual(gSettings.Page, before);
    }

    const auto dialog = open();
    change(*dialog);
    click(*dialog, QStringLiteral("Command1_0"));
    EXPECT_TRUE(dialog->OkSelect());
    EXPECT_FALSE(dialog->isVisible());
    // Starts from the old settings, so whatever is not overwritten below, such as the printer and
    // the labels, must come through OK unchanged.
    PageSettings expected = before;
    // The first orientation entry is stored as 1, so list index and stored code differ.
    expected.Orientation = 1;
    expected.PaperSize = 1;
    expected.Frame = false;
    expected.FrameSize = 15;
    // Four different values, so that two sides swapped on the way to the settings would be
    // noticed.
    expected.Margin = {100, 101, 102, 103};
    expectPageEqual(gSettings.Page, expected);
}

TEST_F(PageLayoutTest, PrinterChangeResetsThePaperList)
{
    // A stored paper the printer does not offer: no paper is selected, OK keeps the code.
    gSettings.Page.PaperSize = 31999;
    const auto dialog = open();
    QComboBox *papers = combo(*dialog, "cmbPaper");
    // No entry matches the stored code, and the list selects nothing instead of falling back to
    // the first paper.
    EXPECT_EQ(papers->currentIndex(), -1);
    EXPECT_GT(papers->count(), 2);

    // A3 is picked first so that the A4 seen after the printer change must come from the reset.
    pick(papers, papers->findText(QStringLiteral("A3")));
    pick(combo(*dialog, "cmbPrinter"), combo(*dialog, "cmbPrinter")->findText(RejectingQueue));
    EXPECT_EQ(papers->currentText(), QStringLiteral("A4")) << "a new printer's page is landscape A4";
    EXPECT_EQ(combo(*dialog, "cmbOrientation")->currentText(), QStringLiteral("横方向"));
    // With the selection taken away again, OK has no paper to write. The code from before the
    // dialog stays, not the A3 or A4 selected in between.
    papers->setCurrentIndex(-1);
    click(*dialog, QStringLiteral("Command1_0"));
    EXPECT_EQ(gSettings.Page.Printer, RejectingQueue);
    EXPECT_EQ(gSettings.Page.PaperSize, 31999);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(PageLayoutTest, APrinterWithoutPageGivesItsMessageAndKeepsThePaper)
{
    gSettings.Page.Printer = QStringLiteral("NoSuchPrinter");
    gSettings.Page.PaperSize = 1;
    const auto dialog = open();
    EXPECT_EQ(combo(*dialog, "cmbPrinter")->currentIndex(), -1);
    // The message comes while the dialog is being opened, before the test has touched a control.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("プリンタの情報を取得することができません。")});
    EXPECT_EQ(messages.styles, QList<int>{vb::vbCritical});
    EXPECT_EQ(combo(*dialog, "cmbPaper")->count(), 0);

    // The picture stays blank and orientation picks have no page to act on.
    dialog->show();
    // The picture must be on the visible tab, because Qt's repaint does nothing for a hidden
    // widget.
    control<QTabWidget>(*dialog, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    pick(combo(*dialog, "cmbOrientation"), 0);
    auto *picture = control<PictureBox>(*dialog, QStringLiteral("picPaper"));
    picture->repaint();
    EXPECT_TRUE(picture->Picture().isNull());
    click(*dialog, QStringLiteral("Command1_0"));
    // An empty paper list leaves the stored code alone, whereas the printer name is overwritten
    // with the empty text of a list without a selection.
    EXPECT_EQ(gSettings.Page.PaperSize, 1);
    EXPECT_EQ(gSettings.Page.Printer, QString());
}

// Needs neither a printer queue nor the fixture, since the geometry is computed from the numbers
// passed in.
TEST(PaperPicture, SheetAndMarginsInTheSquare)
{
    // A4 at 300 dpi: 2480 x 3508 units, 210 x 297 mm.
    const auto portrait = frmPageLayout::PaperGeometry(120, {2480, 3508}, {210, 297}, false, {200, 200, 200, 200});
    // The result is empty for a page without size, so it is asserted before it is dereferenced
    // below.
    ASSERT_TRUE(portrait);
    // 85 pixels wide, (120 - 85) / 2 truncated to 17 on the left.
    EXPECT_EQ(portrait->Sheet, QRect(QPoint(17, 0), QPoint(103, 120)));
    // 120 / 297 x 0.1 pixels per tenth: 20 mm is 8.08 pixels.
    EXPECT_EQ(portrait->Margin, QRect(QPoint(25, 8), QPoint(95, 112)));

    // The long side now runs across, so the 17 pixels of space lie above and below. At 0.0404
    // pixels per tenth, the right margin of 500 is 20.2 pixels and ends at 100, and the top one of
    // 100 is 4 and starts at 21. Margins of 0 lie on the sheet's edge.
    const auto landscape = frmPageLayout::PaperGeometry(120, {3508, 2480}, {297, 210}, true, {0, 100, 500, 0});
    ASSERT_TRUE(landscape);
    EXPECT_EQ(landscape->Sheet, QRect(QPoint(0, 17), QPoint(120, 103)));
    EXPECT_EQ(landscape->Margin, QRect(QPoint(0, 21), QPoint(100, 103)));

    // A page that reports no size draws nothing.
    EXPECT_FALSE(frmPageLayout::PaperGeometry(120, {0, 3508}, {210, 297}, false, {}));
    // The long side in millimetres divides the scale, here the height and in the landscape case
    // below the width, so a zero must be caught before the division.
    EXPECT_FALSE(frmPageLayout::PaperGeometry(120, {2480, 3508}, {210, 0}, false, {}));
    EXPECT_FALSE(frmPageLayout::PaperGeometry(120, {3508, 2480}, {0, 210}, true, {}));
}

TEST_F(PageLayoutTest, PaperPictureFollowsTheSpinsAndTheOrientationPicked)
{
    // Portrait is stored, yet the first picture is expected to be landscape; only a pick in the
    // list turns the page.
    gSettings.Page.Orientation = 1;
    const auto dialog = open();
    showActive(*dialog);
    control<QTabWidget>(*dialog, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    auto *picture = control<PictureBox>(*dialog, QStringLiteral("picPaper"));
    // Paints at once, so the pixels read next belong to the current state and not to a pending
    // update.
    picture->repaint();
    const auto white = [&](int x, int y) { return picture->Picture().pixelColor(x, y) == QColor(Qt::white); };
    // The page of a newly chosen printer is landscape whatever the list shows.
    EXPECT_TRUE(white(60, 30));
    // A landscape sheet covers rows 17 to 103 of the 120 pixel square, so row 30 is paper and row
    // 10 lies above it.
    EXPECT_FALSE(white(60, 10));
    EXPECT_EQ(picture->Picture().pixelColor(60, 17), QColor(Qt::black)) << "the sheet's outline";

    pick(combo(*dialog, "cmbOrientation"), 0);
    picture->repaint();
    // Upright, the sheet covers columns 17 to 103: column 30 is paper and column 10, which was
    // paper in landscape, now lies outside.
    EXPECT_TRUE(white(30, 60));
    EXPECT_FALSE(white(10, 60));

    // A spin change redraws at once: the dotted margin moves from 20 mm to 50 mm.
    const auto dotted = [&](int x) {
        // Counts the dark pixels of column x in rows 20 to 99, a stretch that keeps clear of the
        // horizontal margin lines at 8 and 112.
        int dark = 0;
        for (int y = 20; y < 100; ++y)
            dark += picture->Picture().pixelColor(x, y).lightness() < 128;
        return dark;
    };
    // The left margin line stands at 17 + 8 = 25. It is dotted, so only part of the 80 rows is
    // dark, and a lower bound is tested instead of an exact number.
    EXPECT_GT(dotted(25), 15);
    spin(*dialog, 0)->setValue(500);
    // Read without a repaint call in between, which is what shows that the spin control redraws
    // the picture itself.
    EXPECT_LT(dotted(25), 3);
    // 500 tenths are 20.2 pixels, which puts the line at 17 + 20 = 37.
    EXPECT_GT(dotted(37), 15);
}

TEST_F(PageLayoutTest, PropertiesButtonKeepsTheQueuesOptionsForItsJobs)
{
    const auto dialog = open();
    auto *properties = control<QPushButton>(*dialog, QStringLiteral("cmdPrinter"));
    whileModal<PrinterOptionsDialog>([&] { properties->click(); }, [](PrinterOptionsDialog &options) {
        EXPECT_EQ(options.windowTitle(), PdfQueue + QStringLiteral(" のプロパティ"));
        auto *version = control<QComboBox>(options, QStringLiteral("cmbOption_PDFVer"));
        EXPECT_EQ(version->currentData().toString(), QStringLiteral("1.2"));
        // The page size is not offered here; the paper is chosen in the page setup's own list.
        EXPECT_FALSE(options.findChild<QComboBox *>(QStringLiteral("cmbOption_PageSize")));
        // Looked up by the entry's data and not by its visible text, which may be worded
        // differently.
        version->setCurrentIndex(version->findData(QStringLiteral("1.4")));
        control<QPushButton>(options, QStringLiteral("Command1_0"))->click();
    });
    // The whole map is compared, so options that were not changed must not be stored along with
    // the chosen one.
    EXPECT_EQ(drawlib::PrinterOptions::Stored(PdfQueue),
              (QMap<QString, QString>{{QStringLiteral("PDFVer"), QStringLiteral("1.4")}}));

    // Reopened, it shows the kept choice; cancel keeps it.
    whileModal<PrinterOptionsDialog>([&] { properties->click(); }, [](PrinterOptionsDialog &options) {
        auto *version = control<QComboBox>(options, QStringLiteral("cmbOption_PDFVer"));
        EXPECT_EQ(version->currentData().toString(), QStringLiteral("1.4"));
        // Changed before cancelling, so that the 1.4 found afterwards proves the second choice was
        // dropped.
        version->setCurrentIndex(version->findData(QStringLiteral("1.2")));
        control<QPushButton>(options, QStringLiteral("Command1_1"))->click();
    });
    EXPECT_EQ(drawlib::PrinterOptions::Stored(PdfQueue).value(QStringLiteral("PDFVer")), QStringLiteral("1.4"));
    // Options are kept per queue: a choice made for one printer must not appear under the other.
    EXPECT_TRUE(drawlib::PrinterOptions::Stored(RejectingQueue).isEmpty());

    // Kept in the settings file as "設定" was pressed: the page setup cancelled keeps it.
    click(*dialog, QStringLiteral("Command1_1"));
    EXPECT_EQ(drawlib::PrinterOptions::Stored(PdfQueue).value(QStringLiteral("PDFVer")), QStringLiteral("1.4"));
}
