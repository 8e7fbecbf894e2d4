// frmPreview: the page of the page settings, its names, rendering on resizes, printing
// (and what a page that cannot be made or a refusing queue gives), the page setup it
// opens and its placement over the main window.
#include "core/AppSettings.h"
#include "core/mdApplication.h"
#include "core/PictureBox.h"
#include "dialogs/frmPageLayout.h"
#include "dialogs/frmPreview.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/clsModel.h"
#include "tests/dialogs/PageDialogsSupport.h"
#include "tests/support/PrintedPdf.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace pagetest;
using namespace testsupport;

namespace {

// Fills the print area and writes one word at its top-left corner.
class PageModel : public drawlib::clsModel
{
public:
    drawlib::ViewWindow Bounds() override { return drawlib::ViewWindow(0, 1, 1, 0); }
    void Painting(drawlib::PaintTarget &) override {}
    void Printing(drawlib::PaintTarget &cDoc, int32_t, bool &) override
    {
        // The preview's rendering and the print job both go through Printing, so this one counter
        // shows the tests how often either ran.
        ++prints;
        const drawlib::Viewport &area = cDoc.Area();
        // As a GDI colour 0xFF0000 is blue, with the red byte lowest. sheetOf looks for this blue
        // as well as for the white of the margins.
        cDoc.hDC().FillRect({area.Left(), area.Top(), area.Right(), area.Bottom()}, gdi::CreateSolidBrush(0xFF0000));
        cDoc.hDC().TextOut(area.Left(), area.Top(), QStringLiteral("PREVIEWED"));
    }
    bool Update() override { return false; }

    int prints = 0;
};

// The bounding box of the sheet: the white or blue pixels of the picture.
QRect sheetOf(const QImage &picture)
{
    // Uniting with a null QRect gives the other rectangle, so the first matching pixel starts the
    // box. A picture without a match gives an empty box.
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The blue test has some slack for blended edge pixels. Dark text pixels are not
            // counted, but they lie inside the box anyway.
            if (c == QColor(Qt::white) || (c.blue() > 200 && c.red() < 60))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Sets up an A4 portrait page on the PDF queue and a preview whose document draws through
// PageModel. The member order matters: preview is declared last and so destroyed first, while the
// document and model it was given still exist.
class PreviewWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        mdApplication::InitAppSettings(gSettings);
        // gSettings outlives a test, and tests below change its printer and page, so each test
        // sets them anew here. Orientation 1 is portrait and paper size 9 is A4.
        gSettings.Page.Printer = PdfQueue;
        gSettings.Page.Orientation = 1;
        gSettings.Page.PaperSize = 9;
        document.setCallback(&model);
        document.setTitle(uniqueJobTitle(QStringLiteral("preview")));
        preview.setDocPlotter(&document);
    }

    // Shows the preview and waits until the page is rendered at the settled size.
    void showSettled()
    {
        preview.show();
        // A failing ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.FirstStep();
        waitRendered();
    }
    // Waits until the resizes gathered so far are rendered.
    void waitRendered() { ASSERT_TRUE(waitForTimer(preview, QStringLiteral("tmrRender"))); }
    PictureBox *screen() const { return control<PictureBox>(preview, QStringLiteral("picScreen")); }
    QString label(const char *name) const { return control<QLabel>(preview, QString::fromLatin1(name))->text(); }
    // Command1_0 prints and Command1_1 opens the page setup.
    void click(int index) { control<QPushButton>(preview, QStringLiteral("Command1_%1").arg(index))->click(); }

    PageModel model;
    drawlib::Document document;
    RecordedMessages messages;
    frmPreview preview;
};

} // namespace

TEST_F(PreviewWindowTest, ShowsThePageOfTheSettings)
{
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("印刷プレビュー"));
    // Until the page is made, the labels hold their initial texts: a general caption for the
    // printer and an empty paper name.
    EXPECT_EQ(label("lblPrinter"), QStringLiteral("プリンタの名称"));
    EXPECT_EQ(label("lblPaper"), QString());
    showSettled();
    EXPECT_EQ(label("lblPrinter"), PdfQueue);
    EXPECT_EQ(label("lblPaper"), QStringLiteral("A4"));
    EXPECT_GE(model.prints, 1);

    // picScreen lies 8 pixels inside its frame; the picture is its size.
    const QWidget *container = control<QWidget>(preview, QStringLiteral("picContainer"));
    const QRect client = container->contentsRect();
    EXPECT_EQ(screen()->geometry(), client.adjusted(8, 8, -8, -8));
    EXPECT_EQ(screen()->Picture().size(), screen()->size());
    const QRect sheet = sheetOf(screen()->Picture());
    // A4 upright is 297 / 210 = 1.414 high for each unit of width; the tolerance covers rounding
    // to whole pixels.
    EXPECT_NEAR(double(sheet.height()) / sheet.width(), 297.0 / 210.0, 0.02);
    // The sheet must use nearly the full height of picScreen, with less than 30 pixels left over,
    // so a small page of the right shape also fails.
    EXPECT_GT(sheet.height(), screen()->height() - 30);
}

TEST_F(PreviewWindowTest, ResizesAreGatheredIntoOneRender)
{
    showSettled();
    // The resizes below follow each other without a return to the event loop, so tmrRender can
    // fire only after the last one. Five sizes must therefore add exactly one to the count.
    const int before = model.prints;
    for (int width : {700, 720, 740, 760, 780})
        preview.resize(width, 500);
    waitRendered();
    EXPECT_EQ(model.prints, before + 1);
    EXPECT_EQ(screen()->Picture().size(), screen()->size());

    // Too small for the border: picScreen keeps its place and size.
    const QRect kept = screen()->geometry();
    // The window's own minimum size would otherwise keep it from shrinking to a height of 50.
    preview.setMinimumSize(0, 0);
    preview.resize(200, 50);
    waitRendered();
    // Checks the premise of the next line: 8 pixels at the top and 8 at the bottom need 16, so a
    // lower frame leaves no height for picScreen.
    ASSERT_LT(control<QWidget>(preview, QStringLiteral("picContainer"))->contentsRect().height(), 16);
    EXPECT_EQ(screen()->geometry(), kept);
}

TEST_F(PreviewWindowTest, APageThatCannotBeMadeIsNeverPrinted)
{
    // The printer must be changed before showSettled, since the page is made from the settings
    // there.
    gSettings.Page.Printer = QStringLiteral("NoSuchPrinter");
    showSettled();
    EXPECT_EQ(label("lblPrinter"), QStringLiteral("プリンタの名称"));
    EXPECT_TRUE(screen()->Picture().isNull());
    click(0);
    // Neither the rendering nor the click on print may reach the model.
    EXPECT_EQ(model.prints, 0);
    // The list covers the whole test, so showing the preview must stay silent and the click must
    // give exactly one message.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("プリンタを開くことができません。\r\nNoSuchPrinter")});
    EXPECT_EQ(messages.styles, QList<int>{vb::vbCritical});
    EXPECT_TRUE(preview.isVisible()) << "the preview stays open";
}

TEST_F(PreviewWindowTest, ARefusingQueueGivesTheMessage)
{
    gSettings.Page.Printer = RejectingQueue;
    showSettled();
    // Unlike an unknown printer, this queue gets as far as having its name shown; the failure
    // comes only with the print job, and with the same message.
    EXPECT_EQ(label("lblPrinter"), RejectingQueue);
    click(0);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("プリンタを開くことができません。\r\n") + RejectingQueue});
}

TEST_F(PreviewWindowTest, PrintingTwicePrintsThePageTwice)
{
    showSettled();
    for (int i = 0; i < 2; ++i) {
        // A title of its own for each pass makes waitForPrintedPdf find this pass's file and not
        // the one printed before.
        const QString title = uniqueJobTitle(QStringLiteral("preview-twice"));
        document.setTitle(title);
        click(0);
        const QString pdf = waitForPrintedPdf(title);
        ASSERT_FALSE(pdf.isEmpty());
        const auto info = readPdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // PDF lengths are in points: 297 mm / 25.4 * 72 = 841.9.
        EXPECT_NEAR(info->height, 841.9, 1.0);
        EXPECT_TRUE(findPdfWord(readPdfWords(pdf), QStringLiteral("PREVIEWED")));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(PreviewWindowTest, PageSetupFromThePreviewRendersTheNewPage)
{
    showSettled();
    const auto pickOrientation = [](frmPageLayout &dialog, int index) {
        auto *list = control<QComboBox>(dialog, QStringLiteral("cmbOrientation"));
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        emit list->activated(index);
    };
    auto *setup = control<QPushButton>(preview, QStringLiteral("Command1_1"));
    const int before = model.prints;
    // The click does not return while the dialog is open, so the second function works the dialog
    // and has to close it.
    whileModal<frmPageLayout>([&] { setup->click(); }, [&](frmPageLayout &dialog) {
        pickOrientation(dialog, 1);
        control<QPushButton>(dialog, QStringLiteral("Command1_1"))->click();
    });
    EXPECT_EQ(model.prints, before) << "cancel renders nothing";
    // The list index counts from 0 and the setting from 1: index 1 is landscape, while a setting
    // of 1 is still the portrait from SetUp.
    EXPECT_EQ(gSettings.Page.Orientation, 1);

    whileModal<frmPageLayout>([&] { setup->click(); }, [&](frmPageLayout &dialog) {
        pickOrientation(dialog, 1);
        auto *paper = control<QComboBox>(dialog, QStringLiteral("cmbPaper"));
        const int letter = paper->findText(QStringLiteral("US Letter"));
        paper->setCurrentIndex(letter);
        emit paper->activated(letter);
        control<QPushButton>(dialog, QStringLiteral("Command1_0"))->click();
    });
    // Orientation and paper were both changed, yet accepting the dialog renders once.
    EXPECT_EQ(model.prints, before + 1);
    EXPECT_EQ(label("lblPaper"), QStringLiteral("US Letter"));
    const QRect sheet = sheetOf(screen()->Picture());
    // US Letter on its side is 279.4 / 215.9 = 1.294 wide for each unit of height, which proves
    // that both choices reached the picture.
    EXPECT_NEAR(double(sheet.width()) / sheet.height(), 279.4 / 215.9, 0.02);
}

TEST(PreviewPlacement, FollowsTheMainWindow)
{
    QWidget main;
    main.setGeometry(130, 120, 640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    frmPreview over;
    over.setMainWindow(&main);
    EXPECT_EQ(over.geometry(), main.geometry());
    EXPECT_FALSE(over.windowState() & Qt::WindowMaximized);

    main.showMaximized();
    // A second preview is used because the placement is taken over in setMainWindow, from the
    // state the main window has then.
    frmPreview maximised;
    maximised.setMainWindow(&main);
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}
