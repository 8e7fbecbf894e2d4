// The page setup and print preview commands of the main window: the preview against the
// page the printer gets, margins past the paper, a page set up through the dialogs and
// then printed, and the message without any printer.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/PictureBox.h"
#include "dialogs/PrinterOptionsDialog.h"
#include "dialogs/frmLabelEdit.h"
#include "dialogs/frmPageLayout.h"
#include "dialogs/frmPreview.h"
#include "tests/dialogs/PageDialogsSupport.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/SilentPrintServer.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <cups/cups.h>

using namespace pagetest;
using namespace testsupport;

namespace {

const QColor kBackdrop(128, 128, 128);
const QColor kShadow(64, 64, 64);

bool dark(const QColor &c)
{
    return c.lightness() < 100;
}
bool coloured(const QColor &c)
{
    return c.hsvSaturation() > 80 && c.value() > 60;
}

// The bounding box of the pixels of rect that pass test.
QRect boxOf(const QImage &image, const QRect &rect, const std::function<bool(const QColor &)> &test)
{
    QRect box;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The first dark pixel along a row or column from a start towards a direction; -1.
int firstDark(const QImage &image, QPoint from, QPoint step)
{
    for (QPoint p = from; image.rect().contains(p); p += step) {
        if (dark(image.pixelColor(p)))
            return step.x() ? p.x() : p.y();
    }
    return -1;
}

class PageSetupPreview : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFailure())
            return;
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        createForm(writeResult(QStringLiteral("Plate.case.qvd"), squareResult()));
        PageSettings &page = gSettings.Page;
        page.Printer = PdfQueue;
        page.Orientation = 1;
        page.PaperSize = 9;
        page.Margin = {200, 250, 300, 200};
        page.Frame = true;
        page.FrameSize = 10;
        page.Labels = {{QStringLiteral("TOP%step%"), true, 1, QStringLiteral("\"Liberation Sans\",14")},
                       {QStringLiteral("INSIDE"), true, 15, QStringLiteral("\"Liberation Sans\",12,b")}};
        page.LabelCount = 2;
    }

    // Writes the images of a failed comparison next to the build.
    void keepImages(const QImage &preview, const QImage &printed)
    {
        if (!HasFailure())
            return;
        const QString folder = QStringLiteral(VELORN_SCENE_OUTPUT_DIR);
        QDir().mkpath(folder);
        preview.save(folder + QStringLiteral("/preview-sheet.png"));
        printed.save(folder + QStringLiteral("/preview-printed.png"));
        ADD_FAILURE() << "images written to " << folder.toStdString();
    }
};

} // namespace

// The preview is the printed page: its sheet, rendered from the PDF at the preview's
// scale, shows the frame, the labels and the scene at the same places.
TEST_F(PageSetupPreview, PreviewShowsThePageThePrinterGets)
{
    const QString title = uniqueJobTitle(QStringLiteral("preview-page"));
    form->DocPlotter().setTitle(title);
    QImage picture;
    whileModal<frmPreview>([&] { click("miFilePreview"); }, [&](frmPreview &preview) {
        // A window of a screen's height: text at tiny scales rounds to whole pixels.
        preview.resize(900, 1250);
        EXPECT_TRUE(waitForTimer(preview, QStringLiteral("tmrRender")));
        picture = control<PictureBox>(preview, QStringLiteral("picScreen"))->Picture();
        control<QPushButton>(preview, QStringLiteral("Command1_0"))->click();
        control<QPushButton>(preview, QStringLiteral("Command1_2"))->click();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(picture.isNull());
    const QRect sheet = boxOf(picture, picture.rect(), [](const QColor &c) { return c != kBackdrop && c != kShadow; });
    ASSERT_GT(sheet.width(), 100);
    EXPECT_NEAR(double(sheet.height()) / sheet.width(), 297.0 / 210.0, 0.01);
    const QImage preview = picture.copy(sheet);

    const QString pdf = waitForPrintedPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    const QImage printed = renderPdfPage(pdf, sheet.size());
    ASSERT_EQ(printed.size(), preview.size());

    // Frame edges, found inward from the sheet's edges.
    const double pxPerMm = sheet.width() / 210.0;
    const int midX = preview.width() / 2, midY = preview.height() / 2;
    for (const QImage *image : {&preview, &printed}) {
        SCOPED_TRACE(image == &preview ? "preview" : "printed");
        EXPECT_NEAR(firstDark(*image, {0, midY}, {1, 0}), 20 * pxPerMm, 2.0);
        EXPECT_NEAR(firstDark(*image, {preview.width() - 1, midY}, {-1, 0}), (210 - 30) * pxPerMm, 2.0);
        EXPECT_NEAR(firstDark(*image, {midX, preview.height() - 1}, {0, -1}), (297 - 20) * pxPerMm, 2.0);
    }
    const int tolerance = 3;
    const auto near = [&](const QRect &a, const QRect &b, const char *what) {
        EXPECT_LE(std::abs(a.left() - b.left()), tolerance) << what;
        EXPECT_LE(std::abs(a.top() - b.top()), tolerance) << what;
        EXPECT_LE(std::abs(a.right() - b.right()), tolerance) << what;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), tolerance) << what;
    };
    // The label at the top of the page, centred on it, above the frame.
    const QRect above(0, 0, preview.width(), int(25 * pxPerMm) - 3);
    const QRect topLabel = boxOf(preview, above, dark);
    EXPECT_FALSE(topLabel.isEmpty());
    EXPECT_NEAR(topLabel.center().x(), preview.width() / 2.0, 3);
    near(topLabel, boxOf(printed, above, dark), "top label");
    // The label inside the frame's bottom-left corner.
    const QRect corner(int(20 * pxPerMm) + 3, int(250 * pxPerMm), int(60 * pxPerMm), int(27 * pxPerMm) - 3);
    const QRect inside = boxOf(preview, corner, dark);
    EXPECT_FALSE(inside.isEmpty());
    near(inside, boxOf(printed, corner, dark), "inside label");
    // The scene's coloured bands inside the frame.
    const QRect area(int(20 * pxPerMm) + 3, int(25 * pxPerMm) + 3, int(160 * pxPerMm) - 6, int(252 * pxPerMm) - 6);
    const QRect scene = boxOf(preview, area, coloured);
    EXPECT_GT(scene.width(), 20);
    near(scene, boxOf(printed, area, coloured), "scene");
    keepImages(preview, printed);
}

// Margins are kept as typed, whatever the paper: margins wider than the sheet leave no
// room for the figure. The preview shows the labels at the page's edges; those placed by
// the area fall off the sheet, and the frame shrinks to a dot.
TEST_F(PageSetupPreview, MarginsPastThePaperLeaveOnlyTheLabels)
{
    gSettings.Page.Margin = {9999, 9999, 9999, 9999};
    for (const bool frame : {false, true}) {
        SCOPED_TRACE(frame);
        gSettings.Page.Frame = frame;
        QImage picture;
        whileModal<frmPreview>([&] { click("miFilePreview"); }, [&](frmPreview &preview) {
            preview.resize(900, 1250);
            EXPECT_TRUE(waitForTimer(preview, QStringLiteral("tmrRender")));
            picture = control<PictureBox>(preview, QStringLiteral("picScreen"))->Picture();
            control<QPushButton>(preview, QStringLiteral("Command1_2"))->click();
        });
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        ASSERT_FALSE(picture.isNull());
        const QRect sheet =
            boxOf(picture, picture.rect(), [](const QColor &c) { return c != kBackdrop && c != kShadow; });
        ASSERT_GT(sheet.width(), 100);
        EXPECT_TRUE(boxOf(picture, sheet, coloured).isEmpty());
        // The label at the top of the page, and nothing else but the frame's dot.
        const int labelBand = int(25 * sheet.width() / 210.0);
        const QRect top(sheet.topLeft(), QSize(sheet.width(), labelBand));
        EXPECT_FALSE(boxOf(picture, top, dark).isEmpty());
        const QRect rest = boxOf(picture, sheet.adjusted(0, labelBand, 0, 0), dark);
        EXPECT_EQ(rest.isEmpty(), !frame);
        EXPECT_LE(rest.width(), 6);
        EXPECT_LE(rest.height(), 6);
    }
}

TEST_F(PageSetupPreview, PageSetUpThroughTheDialogsIsPrinted)
{
    gSettings.Page.Labels.clear();
    gSettings.Page.LabelCount = 0;
    whileModal<frmPageLayout>([&] { click("miFilePrinter"); }, [](frmPageLayout &dialog) {
        for (const auto &[name, text] : {std::pair{"cmbOrientation", "横方向"}, {"cmbPaper", "US Letter"}}) {
            auto *list = control<QComboBox>(dialog, QString::fromLatin1(name));
            const int index = list->findText(QString::fromUtf8(text));
            list->setCurrentIndex(index);
            emit list->activated(index);
        }
        whileModal<PrinterOptionsDialog>(
            [&] { control<QPushButton>(dialog, QStringLiteral("cmdPrinter"))->click(); },
            [](PrinterOptionsDialog &options) {
                auto *version = control<QComboBox>(options, QStringLiteral("cmbOption_PDFVer"));
                version->setCurrentIndex(version->findData(QStringLiteral("1.4")));
                control<QPushButton>(options, QStringLiteral("Command1_0"))->click();
            });
        whileModal<frmLabelEdit>([&] { control<QPushButton>(dialog, QStringLiteral("cmdLabel_0"))->click(); },
                                 [](frmLabelEdit &editor) {
                                     editor.setLabelString(QStringLiteral("F=%file%/S%step%"));
                                     editor.setFontString(QStringLiteral("\"Liberation Sans\",12"));
                                     editor.setPosition(12);
                                     control<QPushButton>(editor, QStringLiteral("Command1_0"))->click();
                                 });
        control<QPushButton>(dialog, QStringLiteral("Command1_0"))->click();
    });
    EXPECT_EQ(gSettings.Page.PaperSize, 1);
    EXPECT_EQ(gSettings.Page.Orientation, 2);

    const QString title = uniqueJobTitle(QStringLiteral("page-setup"));
    form->DocPlotter().setTitle(title);
    click("miFilePrint");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    const QString pdf = waitForPrintedPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->width, 612, 1.0);
    EXPECT_NEAR(info->height, 792, 1.0);
    EXPECT_EQ(info->version, QStringLiteral("1.4")) << "the printer's option reached the job";
    // The queue lays the landscape page onto its portrait sheet, the page's top towards
    // the sheet's left edge: a page point (x, y) lands at (y, 792 - x).
    const auto label = findPdfWord(readPdfWords(pdf), QStringLiteral("F=Plate.case.qvd/S1"));
    ASSERT_TRUE(label);
    EXPECT_GT(label->yMax - label->yMin, 3 * (label->xMax - label->xMin)) << "text runs upward";
    // Inside the area's top-left corner: 20 mm from the page's left edge, 25 mm from its top.
    EXPECT_NEAR(label->yMax, 792 - mmToPt(20), 1.5);
    EXPECT_GE(label->xMin, mmToPt(25) - 0.5);
    EXPECT_LT(label->xMin, mmToPt(25) + 4);
}

TEST_F(PageSetupPreview, WithoutPrintersBothCommandsOnlySayIt)
{
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    guard.start(50);
    cupsSetServer("/nonexistent/velorn-cups.sock");
    click("miFilePrinter");
    click("miFilePreview");
    cupsSetServer(nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("利用可能なプリンタがありません。")));

    // A printing system that does not answer holds the window about two seconds per
    // command, not minutes, and says the same.
    for (const auto kind : {SilentPrintServer::Refusing, SilentPrintServer::BlackHole}) {
        messages.clear();
        const SilentPrintServer silent(kind);
        ASSERT_TRUE(silent.ready());
        QElapsedTimer clock;
        clock.start();
        click("miFilePrinter");
        click("miFilePreview");
        EXPECT_LT(clock.elapsed(), 10000) << kind;
        EXPECT_FALSE(opened) << kind;
        EXPECT_EQ(messages, QStringList(2, QStringLiteral("利用可能なプリンタがありません。"))) << kind;
    }
}
