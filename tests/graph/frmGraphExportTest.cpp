// The graph window's export commands from its tool bar: CSV text and picture on the
// clipboard, the save dialog and the saved file, and the graph printed through the PDF
// test queue with the window's legend box, its failures told with the window's messages.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "graph/GraphExport.h"
#include "platform/text/Cp932.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintedPdf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

using namespace testsupport;

namespace {

// Five nodes in a row joined into line elements, a nodal item, three steps at times 0.5,
// 1 and 1.5: node n has the value 10 s + n / 4 at step s.
ResultFileWriter::Result RowResult()
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("row");
    r.items = {{QStringLiteral("STRESS"), -1, 0}};
    r.nodeCount = 5;
    r.xy = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    // Element ends are node numbers counted from 1, while the picks in the tests count from 0:
    // picks 0 and 4 are labelled 節点 : 1 and 節点 : 5.
    r.elements = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (int s = 0; s < 3; ++s) {
        std::vector<double> nodal;
        // The block needs one value per node. The last node at the last step gets 20 + 4 / 4 = 21,
        // which the copy test expects as 2.10000E1.
        for (int n = 0; n < 5; ++n)
            nodal.push_back(10.0 * s + n / 4.0);
        r.steps.push_back({0.5 * (s + 1), QString(), {0, 0, 0, 0}, {nodal}});
    }
    return r;
}

// Runs the command whose action has key as its object name. A failed ASSERT leaves only this
// helper, so the calling test carries on after it. The command's handlers have run when trigger
// returns, unless they queue work.
void click(frmGraph &window, const char *key)
{
    QAction *button = window.findChild<QAction *>(QString::fromLatin1(key));
    ASSERT_TRUE(button) << key;
    ASSERT_TRUE(button->isEnabled()) << key;
    button->trigger();
}

// Answers the next save dialog: records where it opened and its filters, then chooses
// fileName there (an empty name cancels).
struct SaveDialogAnswer
{
    // Must exist before the command is triggered: a modal dialog holds up the test's own code, so
    // only a timer ticking in the dialog's event loop can answer it.
    explicit SaveDialogAnswer(const QString &name) : fileName(name)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Until a file dialog is the active modal widget the tick does nothing, and the timer
            // tries again 5 ms later.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(fileName);
            // The qualified call passes over QFileDialog's own accept, with its checks of the
            // chosen name, and just closes the dialog as accepted.
            dialog->QDialog::accept();
        });
        timer.start(5);
    }
    QString fileName;
    QString folder;
    QStringList filters;
    // Declared last and so destroyed first: no tick can reach the strings above once they are
    // gone.
    QTimer timer;
};

// The bounding boxes of the connected groups of blue pixels.
QList<QRect> blueBlobs(const QImage &image)
{
    // Blue must dominate clearly, so black text and frames do not count. A marker's edge pixel
    // blended half with white, about (128, 128, 255), fails too, which makes a box slightly
    // tighter than the disc.
    const auto blue = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qBlue(p) > 150 && qRed(p) < 120 && qGreen(p) < 120;
    };
    QList<QRect> blobs;
    std::vector<bool> seen(size_t(image.width()) * size_t(image.height()));
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (seen[size_t(y0) * image.width() + x0] || !blue(x0, y0))
                continue;
            QRect box(x0, y0, 1, 1);
            // An explicit stack instead of recursion, so a large blue area cannot exhaust the call
            // stack.
            QList<QPoint> todo{{x0, y0}};
            // Pixels are marked when they are put on the stack, not when taken off, so each one
            // enters it at most once.
            seen[size_t(y0) * image.width() + x0] = true;
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                box |= QRect(p, QSize(1, 1));
                // Only the four side neighbours connect; pixels that touch just at a corner belong
                // to different groups.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    // The bounds test has to come first, because the index into seen and the pixel
                    // read are valid only inside the image.
                    if (!image.rect().contains(q) || seen[size_t(q.y()) * image.width() + q.x()] || !blue(q.x(), q.y()))
                        continue;
                    seen[size_t(q.y()) * image.width() + q.x()] = true;
                    todo.append(q);
                }
            }
            blobs.append(box);
        }
    }
    return blobs;
}

} // namespace

TEST_F(GraphWindowTest, CopyPutsTheTabSeparatedTextOnTheClipboard)
{
    open(RowResult(), 0);
    // A time history of picks 1 and 5 over 3 steps, a distribution of 3 steps over 2 picks.
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        const QPointer<frmGraph> window = graph(kind, picks(1, {0, 4}));
        ASSERT_TRUE(window);
        click(*window, "copy");
        const QString text = QGuiApplication::clipboard()->text();
        EXPECT_EQ(text, GraphCsvText(window->Plotter(), kind, QStringLiteral("\t")));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        if (kind == 0) {
            // Two heading lines and one line for each of the three steps; a line break at the end
            // of the text would make a sixth, empty entry.
            ASSERT_EQ(lines.size(), 5);
            EXPECT_EQ(lines[0], QStringLiteral("HISTORY\t\"STRESS時系列図\"\t\"経過時間\"\t\"STRESS\""));
            EXPECT_EQ(lines[1], QStringLiteral("\t\"節点 : 1\"\t\"節点 : 5\""));
            EXPECT_EQ(lines[4], QStringLiteral("1.50000E0\t2.00000E1\t2.10000E1"));
        } else {
            ASSERT_EQ(lines.size(), 7);
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("HORIZONTAL\t\"STRESS分布図\"\t\"位置\"")));
            // The first cell is empty, then come the values of nodes 1 and 5 at the last step: 20
            // and 21.
            EXPECT_EQ(lines[6], QStringLiteral("\t2.00000E1\t2.10000E1"));
        }
        window->close();
    }
}

TEST_F(GraphWindowTest, ImagePutsTheDrawingAreasPictureOnTheClipboard)
{
    open(RowResult(), 0);
    const QPointer<frmGraph> window = shownGraph(0, picks(1, {0, 4}));
    ASSERT_TRUE(window);
    const QImage shown = picture(*window);
    ASSERT_FALSE(shown.isNull());
    // Gives the clipboard a text that must be gone after the command.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click(*window, "image");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the clipboard is emptied first";
    const QImage copied = QGuiApplication::clipboard()->image();
    // Both pictures go to one format first, so that a different storage format alone does not make
    // them unequal.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(GraphWindowTest, SaveOpensInTheResultsFolderAndWritesTheNameAsGiven)
{
    open(RowResult(), 0);
    const QPointer<frmGraph> window = graph(0, picks(1, {0, 4}));
    ASSERT_TRUE(window);
    {
        // The inner block ends this answer's timer; left running, it would also cancel the second
        // dialog below.
        SaveDialogAnswer cancel{QString()};
        click(*window, "save");
        EXPECT_EQ(cancel.folder, dir.path());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("result.qvd")});
    EXPECT_TRUE(messages.isEmpty());

    SaveDialogAnswer chosen{QStringLiteral("export")};
    click(*window, "save");
    EXPECT_EQ(chosen.folder, dir.path());
    EXPECT_EQ(chosen.filters, QStringList({QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("すべてのファイル(*.*)")}));
    // The name has no extension and none is added. Unlike the clipboard text, the file is
    // separated by commas, ends with a line break and is encoded by text::toAnsi.
    EXPECT_EQ(testsupport::FileBytes(dir.filePath(QStringLiteral("export"))),
              text::toAnsi(GraphCsvText(window->Plotter(), 0, QStringLiteral(",")) + QStringLiteral("\r\n")));
    EXPECT_TRUE(messages.isEmpty());
}

class GraphWindowPrintTest : public GraphWindowTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running as well.
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        GraphWindowTest::SetUp();
        gSettings.Page.Printer = PdfQueue;
        gSettings.Page.PaperSize = 9;
        gSettings.Page.Orientation = 1;
        // In tenths of a millimetre: the print test below checks the words against 25 mm.
        gSettings.Page.Margin = {250, 250, 250, 250};
    }
};

TEST_F(GraphWindowPrintTest, PrintsTheGraphWithItsLegendInsideTheMargins)
{
    open(RowResult(), 0);
    const QPointer<frmGraph> window = shownGraph(0, picks(1, {0, 4}));
    ASSERT_TRUE(window);
    // A deep copy, so later drawing into the window's picture cannot alter it; the comparison
    // after printing shows that the screen is left as it was.
    const QImage before = picture(*window).copy();
    const QString caption = uniqueJobTitle(QStringLiteral("graphwindow"));
    // The window title names the print job, so it must be set before printing for
    // waitForPrintedPdf to find the document.
    window->setWindowTitle(caption);

    click(*window, "print");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString pdf = waitForPrintedPdf(caption);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(picture(*window), before);

    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_NEAR(info->width, 595.3, 1.0);
    const QList<PdfWord> words = readPdfWords(pdf);
    // 25 mm are about 70.9 points, so with one point of tolerance words may lie between about 69.9
    // and 525.4 across the page.
    const double margin = mmToPt(25);
    int legendWords = 0;
    for (const PdfWord &word : words) {
        // The title, the captions, the tick values and the legend box's labels.
        legendWords += word.text.contains(QStringLiteral("節点"));
        EXPECT_GE(word.xMin, margin - 1) << word.text.toStdString();
        EXPECT_GE(word.yMin, margin - 1) << word.text.toStdString();
        EXPECT_LE(word.xMax, 595.3 - margin + 1) << word.text.toStdString();
        EXPECT_LE(word.yMax, 841.9 - margin + 1) << word.text.toStdString();
    }
    EXPECT_EQ(legendWords, 2) << "the legend box is printed";
    EXPECT_TRUE(findPdfWord(words, QStringLiteral("STRESS時系列図")));
}

TEST_F(GraphWindowPrintTest, AMissingPrinterOrARefusingQueueIsTold)
{
    open(RowResult(), 0);
    const QPointer<frmGraph> window = graph(0, picks(1, {0}));
    ASSERT_TRUE(window);
    gSettings.Page.Printer = QStringLiteral("NoSuchPrinter");
    click(*window, "print");
    gSettings.Page.Printer = RejectingQueue;
    click(*window, "print");
    // One message per attempt, in order: the printer that does not exist is named, the queue that
    // refuses the job is not.
    EXPECT_EQ(messages, QStringList({QStringLiteral("プリンタ[NoSuchPrinter]を開くことができません。"),
                                     QStringLiteral("プリンタを開くことができません。")}));
}

// Markers keep their size on paper: printed at 600 dpi and rendered at 150 dpi, every
// marker of the graph and of the legend box is a blue disc of about the size in
// millimetres it has on the screen.
TEST_F(GraphWindowPrintTest, MarkersArePrintedAtTheirScreenSize)
{
    gSettings.Graph.PlotLegend = true;
    gSettings.Graph.LegendPosition = 0;
    gSettings.Graph.DotSize = 10;
    gSettings.Graph.LineSize = 3;
    gSettings.Graph.LegendCount = 1;
    // A connecting line in the same blue would join the markers into one group and spoil the
    // count. The single style serves both series.
    gSettings.Graph.Legends = {LegendStyle{5, 0, 1, 0xFF0000}}; // no line, blue circles
    open(RowResult(), 0);
    const QPointer<frmGraph> window = shownGraph(0, picks(1, {0, 4}));
    ASSERT_TRUE(window);
    const QImage screen = picture(*window);
    const QList<QRect> onScreen = blueBlobs(screen);
    ASSERT_EQ(onScreen.size(), 2 * 3 + 2) << "six markers and two in the legend box";
    // Pixels to millimetres through the picture's own resolution: at 3780 dots per metre, 4 pixels
    // are about 1.06 mm.
    const double screenMm = onScreen.front().width() * 1000.0 / screen.dotsPerMeterX();

    const QString caption = uniqueJobTitle(QStringLiteral("graphmarkers"));
    window->setWindowTitle(caption);
    click(*window, "print");
    const QString pdf = waitForPrintedPdf(caption);
    ASSERT_FALSE(pdf.isEmpty());
    constexpr int dpi = 150;
    const QImage page = renderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const QList<QRect> printed = blueBlobs(page);
    EXPECT_EQ(printed.size(), onScreen.size());
    for (const QRect &blob : printed) {
        // A pixel of the rendered page is 25.4 / 150, about 0.17 mm; the tolerance of 30 % leaves
        // room for rounding to whole pixels at both resolutions.
        EXPECT_NEAR(blob.width() * 25.4 / dpi, screenMm, 0.3 * screenMm) << blob.x() << "," << blob.y();
        EXPECT_NEAR(blob.height() * 25.4 / dpi, screenMm, 0.3 * screenMm) << blob.x() << "," << blob.y();
    }
    // A marker right of each label of the legend box.
    const double toPx = dpi / 72.0;
    int legendRows = 0;
    for (const PdfWord &word : readPdfWords(pdf)) {
        if (!word.text.contains(QStringLiteral("節点")))
            continue;
        ++legendRows;
        const double middle = (word.yMin + word.yMax) / 2 * toPx;
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const QRect &blob) {
            // The marker must start right of the label's end and be centred within 3 pixels, about
            // 0.5 mm, of the label's middle.
            return blob.left() > word.xMax * toPx && std::abs(blob.center().y() - middle) < 3;
        })) << word.text.toStdString();
    }
    // Without this count the loop would also pass if no label had been found.
    EXPECT_EQ(legendRows, 2);
}
