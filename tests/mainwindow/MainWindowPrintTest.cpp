// The main window's printing: the print command's messages and job, the outline frame,
// and the page labels at their anchors with their macros expanded, read back from PDF.
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/Transformer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/PrintedPdf.h"

#include <QPrinter>

#include <cups/cups.h>

using namespace testsupport;

namespace {

// Checks what a main window form puts on paper by writing PDF files and reading back their words
// and pixels. Tests take one of two routes: drawing just the frame and labels straight into a PDF
// with a fixed print area, or running the print command through a CUPS queue and waiting for the
// file it produces. Both read the global page and vector settings, so a test fills those in before
// it draws or prints. The queue tests skip themselves when no test queue is available.
constexpr int kDpi = 300;
constexpr double kPageW = 595.276; // A4 in points
constexpr double kPageH = 841.89;

// PDF coordinates are in points, 72 per inch, so a device length shrinks by 72/300: 236 units
// become 56.64 points.
double unitsToPt(int32_t units)
{
    return units * 72.0 / kDpi;
}

// Adding 0.5 before the cast rounds to the nearest unit, which holds for non-negative lengths
// only. 20 mm is 236.22 and gives 236; 170 mm is 2007.87 and gives 2008.
int32_t mmToUnits(double mm)
{
    return int32_t(mm / 25.4 * kDpi + 0.5);
}

PrintLabel label(const QString &text, int32_t position, bool print = true,
                 const QString &font = QStringLiteral("\"Liberation Sans\",12"))
{
    return PrintLabel{text, print, position, font};
}

class MainWindowPrint : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so HasFailure is
        // checked before a form is created on a fixture that is not ready.
        MainWindowTest::SetUp();
        if (HasFailure())
            return;
        createForm(writeResult(QStringLiteral("Plate.case.qvd"), squareResult()));
        // The settings are global, so the frame, labels and vector sets are cleared here; each
        // test then sees only what it sets itself.
        gSettings.Page.Frame = false;
        gSettings.Page.LabelCount = 0;
        gSettings.Page.Labels.clear();
        gSettings.Vector.ItemCount = 0;
        gSettings.Vector.DefaultItem = -1;
        gSettings.Vector.Items.clear();
    }

    // Keeps LabelCount equal to the list's size. A test that wants the two to disagree changes
    // LabelCount after this call.
    void setLabels(const QList<PrintLabel> &labels)
    {
        gSettings.Page.Labels = labels;
        gSettings.Page.LabelCount = int32_t(labels.size());
    }

    // Draws the frame and labels onto a whole A4 page of a PDF file, with the print area
    // at area (device units, 300 per inch, from the sheet's top-left corner).
    QString decoratePage(const drawlib::Viewport &area)
    {
        // The counter gives each call its own file, so a test can draw several pages without
        // overwriting an earlier one.
        const QString file = dir.filePath(QStringLiteral("decorations-%1.pdf").arg(++pages));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(kDpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Full page mode puts the origin at the sheet's corner instead of the printable area's,
        // which is what lets area and the expected positions be measured from the sheet.
        printer.setFullPage(true);
        {
            // The inner scope destroys the target and the device context while the printer still
            // exists, and before the caller opens the file for reading.
            gdi::DeviceContext dc(&printer);
            EXPECT_TRUE(dc.isValid());
            const drawlib::ViewWindow window(0, 10, 10, 0);
            const drawlib::Transformer transformer(window, area, 0, kDpi, kDpi);
            drawlib::PaintTarget target(dc, dc, window, area, transformer, true);
            dc.SetBkMode(gdi::TRANSPARENT);
            form->DrawPrintDecorations(dc, target);
        }
        return file;
    }

    // Records the style of every message box besides its text.
    void recordStyles()
    {
        // Prompt and style are appended together, so the entries at one index of messages and
        // styles belong to the same box. The returned 1 is the OK button's value.
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            messages.append(request.prompt);
            styles.append(request.buttons);
            return 1;
        });
    }

    // Prints through the command "miFilePrint" with a job title of its own; the PDF the
    // queue wrote, empty when none came.
    QString printOut()
    {
        // The title is what the finished PDF is looked up by, so it has to be unique and must be
        // set before the command starts the job.
        const QString title = uniqueJobTitle(QStringLiteral("mainwindow"));
        form->DocPlotter().setTitle(title);
        click("miFilePrint");
        // A message box is reported with its text but does not stop the test; the wait for the PDF
        // still follows.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        return waitForPrintedPdf(title);
    }

    // The number of pixel columns of region (pixels at dpi) that are dark in every row.
    static int darkColumns(const QString &pdf, int dpi, const QRect &region)
    {
        const QImage image = renderPdfRegion(pdf, dpi, region);
        EXPECT_FALSE(image.isNull());
        int columns = 0;
        for (int x = 0; x < image.width(); ++x) {
            bool dark = true;
            for (int y = 0; y < image.height(); ++y)
                dark = dark && image.pixelColor(x, y).lightness() < 128;
            columns += dark;
        }
        return columns;
    }

    // The pixels that are not white within marginMm of the sheet's edges, on the first
    // page at 50 dpi; -1 when it cannot be rendered. Fails when nothing lies inside.
    static int inkOutsideMargins(const QString &pdf, double marginMm)
    {
        const QImage image = renderPdfPage(pdf, 50);
        EXPECT_FALSE(image.isNull());
        if (image.isNull())
            return -1;
        // Truncation makes the band slightly narrower than asked: 19 mm at 50 dpi is 37.4 and
        // gives 37 pixels.
        const int margin = int(marginMm / 25.4 * 50);
        int inked = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The comparison is with exact white, so even a faint antialiased grey counts as
                // ink.
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    continue;
                const bool inMargin = x < margin || y < margin || x >= image.width() - margin
                                      || y >= image.height() - margin;
                (inMargin ? outside : inked) += 1;
            }
        }
        // Without this a blank page would pass, since it has no ink in the margins either.
        EXPECT_GT(inked, 100);
        return outside;
    }

    int pages = 0;
    // Runs parallel to messages, and is filled only once recordStyles has installed its handler.
    QList<int> styles;
};

// An area with unequal margins: 20 mm left, 30 mm top, 40 mm right, 25 mm bottom.
const drawlib::Viewport kArea(mmToUnits(20), mmToUnits(30), mmToUnits(210 - 40), mmToUnits(297 - 25));

} // namespace

TEST_F(MainWindowPrint, LabelsStandAtTheirAnchors)
{
    QList<PrintLabel> labels;
    // Positions 0 to 5 lie on the sheet's edges, 6 to 11 outside the area and 12 to 17 inside it.
    // The two extra labels must leave no text: one has printing switched off, the other a position
    // past the last.
    for (int32_t p = 0; p < 18; ++p)
        labels.append(label(QStringLiteral("L%1").arg(p), p));
    labels.append(label(QStringLiteral("HIDDEN"), 4, false));
    labels.append(label(QStringLiteral("NOWHERE"), 18));
    setLabels(labels);
    const QList<PdfWord> words = readPdfWords(decoratePage(kArea));

    // Centred labels are expected at the middle of the sheet, not of the area. With the unequal
    // margins these differ: 1240 units, or 297.6 points, against 1122 units, or 269.3 points.
    const double w = kPageW, h = kPageH, centre = unitsToPt(mmToUnits(210) / 2);
    const double left = unitsToPt(kArea.Left()), top = unitsToPt(kArea.Top());
    const double right = unitsToPt(kArea.Right()), bottom = unitsToPt(kArea.Bottom());
    struct Expected
    {
        double x, y;
        // Tells which point of the text box sits at x, y, counted in rows from the top left: 1 to
        // 3 are the top corners and middle, 7 to 9 the bottom ones. Position 6 has 7 at the area's
        // top-left corner, so its text stands above the area.
        int anchor;
    };
    const Expected expected[18] = {
        {0, 0, 1},          {centre, 0, 2},      {w, 0, 3},          {0, h, 7},
        {centre, h, 8},     {w, h, 9},           {left, top, 7},     {centre, top, 8},
        {right, top, 9},    {left, bottom, 1},   {centre, bottom, 2}, {right, bottom, 3},
        {left, top, 1},     {centre, top, 2},    {right, top, 3},    {left, bottom, 7},
        {centre, bottom, 8}, {right, bottom, 9},
    };
    for (int p = 0; p < 18; ++p) {
        SCOPED_TRACE(p);
        const auto word = findPdfWord(words, QStringLiteral("L%1").arg(p));
        // Must be a fatal check, as word is dereferenced below.
        ASSERT_TRUE(word);
        const Expected &e = expected[p];
        // Anchors 1 and 7 give column 0, 2 and 8 give 1, 3 and 9 give 2, selecting the word's left
        // edge, middle or right edge for the comparison.
        const int column = (e.anchor - 1) % 3;
        const double x = column == 0 ? word->xMin : column == 1 ? (word->xMin + word->xMax) / 2 : word->xMax;
        EXPECT_NEAR(x, e.x, 1.0);
        // Glyph boxes lie a little inside the 12-point text cell.
        if (e.anchor <= 3) {
            // A top anchor may leave up to 4 points of blank above the glyphs, and a bottom anchor
            // up to 5 below them.
            EXPECT_GE(word->yMin, e.y - 0.5);
            EXPECT_LT(word->yMin, e.y + 4);
        } else {
            EXPECT_LE(word->yMax, e.y + 0.5);
            EXPECT_GT(word->yMax, e.y - 5);
        }
    }
    EXPECT_FALSE(findPdfWord(words, QStringLiteral("HIDDEN")));
    EXPECT_FALSE(findPdfWord(words, QStringLiteral("NOWHERE")));
}

TEST_F(MainWindowPrint, LabelMacrosAreExpanded)
{
    // The set's two numbers choose its components: 0 yields DX for %vectx%, and -1 yields an empty
    // text for %vecty%.
    gSettings.Vector.Items = {{QStringLiteral("VSET"), 0, -1}};
    gSettings.Vector.ItemCount = 1;
    gSettings.Vector.DefaultItem = 0;
    // Entries pair by index with the expected list further down, so both must change together.
    // "twice" covers a macro repeated in one label, and "case" shows that macro names are
    // case-sensitive, as %PATH% stays as typed.
    const QStringList texts = {
        QStringLiteral("step=%step%"),          QStringLiteral("proc=%proc%"),
        QStringLiteral("file=%file%"),          QStringLiteral("title=%title%"),
        QStringLiteral("time=%time%"),          QStringLiteral("item=%item%"),
        QStringLiteral("disp=%dispx%,%dispy%"), QStringLiteral("count=%coord%,%elem%"),
        QStringLiteral("vector=%vector%"),      QStringLiteral("vect=[%vectx%][%vecty%]"),
        QStringLiteral("twice=%step%%step%"),   QStringLiteral("case=%PATH%"),
        QStringLiteral("path=%path%"),
    };
    QList<PrintLabel> labels;
    for (int i = 0; i < texts.size(); ++i)
        labels.append(label(texts[i], i < 6 ? 12 + i % 3 : 15 + i % 3));
    // Labels sharing a position overlap; spread them over separate pages instead.
    QStringList found;
    for (const PrintLabel &one : labels) {
        setLabels({one});
        const QList<PdfWord> words = readPdfWords(decoratePage(kArea));
        // Relies on each expanded text having no spaces; a space, for instance in the result
        // file's path, would split it into two words.
        ASSERT_EQ(words.size(), 1) << one.Text.toStdString();
        found.append(words.first().text);
    }
    const QString item = QString(gResultModel.Items.at(size_t(gResultModel.CurrentItem)).Name);
    const QStringList expected = {
        QStringLiteral("step=1"),     QStringLiteral("proc=3"),
        QStringLiteral("file=Plate.case.qvd"), QStringLiteral("title=square"),
        QStringLiteral("time=0.5"),   QStringLiteral("item=") + item,
        QStringLiteral("disp=DX,DY"), QStringLiteral("count=4,2"),
        QStringLiteral("vector=VSET"), QStringLiteral("vect=[DX][]"),
        QStringLiteral("twice=11"),   QStringLiteral("case=%PATH%"),
        QStringLiteral("path=") + gResultModel.Path,
    };
    EXPECT_EQ(found, expected);
}

TEST_F(MainWindowPrint, VectorMacrosStayAsTypedWithoutAChosenSet)
{
    gSettings.Vector.Items = {{QStringLiteral("VSET"), 0, 1}};
    gSettings.Vector.ItemCount = 1;
    // With no default set, both vector macros remain in the text while %step% in the same label
    // still becomes 1. This differs from a chosen set lacking a component, where the macro becomes
    // empty.
    gSettings.Vector.DefaultItem = -1;
    setLabels({label(QStringLiteral("%vector%/%vectx%/%step%"), 12)});
    const QList<PdfWord> words = readPdfWords(decoratePage(kArea));
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first().text, QStringLiteral("%vector%/%vectx%/1"));
}

TEST_F(MainWindowPrint, LabelCountBeyondTheListDrawsTheLabelsThereAre)
{
    setLabels({label(QStringLiteral("ONLY"), 0)});
    // Set after setLabels, which would otherwise put the count back to 1. Drawing has to stop at
    // the end of the list rather than at the count.
    gSettings.Page.LabelCount = 5;
    const QList<PdfWord> words = readPdfWords(decoratePage(kArea));
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first().text, QStringLiteral("ONLY"));
}

TEST_F(MainWindowPrint, FrameOutlinesTheAreaOnItsEdge)
{
    // Takes millimetres from the sheet's corner and assumes an image rendered at 150 dpi; another
    // resolution would sample the wrong spot.
    const auto darkAt = [](const QImage &image, double xMm, double yMm) {
        const QColor c = image.pixelColor(int(xMm / 25.4 * 150), int(yMm / 25.4 * 150));
        return c.lightness() < 100;
    };
    const double midY = 150;

    gSettings.Page.Frame = true;
    // The size is in tenths of a millimetre. Centred on the left edge at 20 mm, the line covers 19
    // to 21 mm, so 19.3 and 20.7 are dark while 18.0 and 22.5 are not.
    gSettings.Page.FrameSize = 20; // 2 mm, centred on the edge
    setLabels({label(QStringLiteral("FRAMED"), 12)});
    QString pdf = decoratePage(kArea);
    QImage image = renderPdfPage(pdf, 150);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(darkAt(image, 19.3, midY));
    EXPECT_TRUE(darkAt(image, 20.7, midY));
    EXPECT_FALSE(darkAt(image, 18.0, midY));
    EXPECT_FALSE(darkAt(image, 22.5, midY)) << "the frame fills nothing";
    // The top, right and bottom edges at 30, 170 and 272 mm, each sampled on the line itself.
    EXPECT_TRUE(darkAt(image, 105, 30));
    EXPECT_TRUE(darkAt(image, 170, midY));
    EXPECT_TRUE(darkAt(image, 105, 272));
    EXPECT_TRUE(findPdfWord(readPdfWords(pdf), QStringLiteral("FRAMED"))) << "labels come with the frame";

    // A width of 0 still draws one device unit.
    gSettings.Page.FrameSize = 0;
    // Rendered at 300 dpi, one pixel is one device unit, so mmToUnits gives pixel positions
    // directly. The line may straddle two columns, hence the upper limit of 2 and the more lenient
    // lightness threshold.
    image = renderPdfPage(decoratePage(kArea), 300);
    ASSERT_FALSE(image.isNull());
    int darkColumns = 0;
    for (int x = mmToUnits(18); x < mmToUnits(22); ++x)
        darkColumns += image.pixelColor(x, mmToUnits(midY)).lightness() < 160;
    EXPECT_GE(darkColumns, 1);
    EXPECT_LE(darkColumns, 2);

    gSettings.Page.Frame = false;
    // The wide size is restored so that a frame drawn in spite of the switch would show clearly at
    // 20 mm.
    gSettings.Page.FrameSize = 20;
    pdf = decoratePage(kArea);
    image = renderPdfPage(pdf, 150);
    EXPECT_FALSE(darkAt(image, 20, midY));
    EXPECT_TRUE(findPdfWord(readPdfWords(pdf), QStringLiteral("FRAMED"))) << "labels come without the frame";
}

TEST_F(MainWindowPrint, LabelTextTakesTheFontsColour)
{
    // The colour's lowest byte is red, so 0x000000ff is pure red. Reading the bytes in the
    // opposite order would give blue.
    setLabels({label(QStringLiteral("RED"), 12, true, QStringLiteral("\"Liberation Sans\",40,0x000000ff,b"))});
    const QImage image = renderPdfPage(decoratePage(kArea), 150);
    ASSERT_FALSE(image.isNull());
    int red = 0, black = 0;
    // Halving converts 300 dpi units to pixels of the 150 dpi image. The scan covers 20 to 60 mm
    // across and 30 to 50 mm down, starting at the area's top-left corner, where position 12 puts
    // the text.
    for (int y = mmToUnits(30) / 2; y < mmToUnits(50) / 2; ++y) {
        for (int x = mmToUnits(20) / 2; x < mmToUnits(60) / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            black += c.lightness() < 60;
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(black, 0);
}

TEST_F(MainWindowPrint, NoPrinterInstalledShowsOnlyThatMessage)
{
    recordStyles();
    // A socket path that does not exist keeps CUPS from reaching a server, so no printers are
    // found. The nullptr call restores the default server; without it, later tests that need the
    // queue would be affected.
    cupsSetServer("/nonexistent/velorn-cups.sock");
    click("miFilePrint");
    cupsSetServer(nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("利用可能なプリンタがありません。")});
    EXPECT_EQ(styles, QList<int>{vb::vbCritical | vb::vbOKOnly});
}

TEST_F(MainWindowPrint, PrinterThatCannotBeOpenedOrRefusesTheJob)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
    recordStyles();
    gSettings.Page.Printer = QStringLiteral("NoSuchPrinter");
    // Calls the form directly, once per printer name. Both failures must give the same prompt with
    // the name on its second line, and comparing whole lists also proves one box per attempt.
    form->PrintOut();
    gSettings.Page.Printer = RejectingQueue;
    form->PrintOut();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("プリンタを開くことができません。\r\nNoSuchPrinter"),
                                     QStringLiteral("プリンタを開くことができません。\r\n") + RejectingQueue}));
    EXPECT_EQ(styles, (QList<int>{vb::vbCritical | vb::vbOKOnly, vb::vbCritical | vb::vbOKOnly}));
}

TEST_F(MainWindowPrint, PrintsOnePageOnTheQueueOfThePageSettings)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString()
                     << ": start one with scripts/cups-test-queue.sh start";
    gSettings.Page.Printer = PdfQueue;
    // Paper size 9 is A4 and orientation 1 is portrait, as the page size checked below confirms.
    // Margins are in tenths of a millimetre, so 200 is 20 mm.
    gSettings.Page.PaperSize = 9;
    gSettings.Page.Orientation = 1;
    gSettings.Page.Margin = {200, 200, 200, 200};
    gSettings.Page.Frame = true;
    gSettings.Page.FrameSize = 0;
    const QString pdf = printOut();
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_NEAR(info->width, 595.3, 1.0);
    EXPECT_NEAR(info->height, 841.9, 1.0);
    // Checked at 19 mm, not 20, because the frame lies on the 20 mm edge itself and its pixels may
    // spread slightly outwards.
    EXPECT_EQ(inkOutsideMargins(pdf, 19.0), 0);

    // A frame of width 0 is one device unit wide, on the area's left edge.
    const auto page = form->DocPlotter().CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    // The page is created only to learn the queue's resolution; rendering the PDF at that value
    // makes one pixel equal one device unit, so the frame's width can be counted.
    const int dpi = page->printer().resolution();
    // A strip 40 pixels wide around the 20 mm edge and 8 rows high, at half the sheet's height. At
    // 600 dpi, for example, the edge is at pixel 472 and the strip starts at 452.
    const int columns = darkColumns(pdf, dpi, QRect(int(20 / 25.4 * dpi) - 20, int(148.5 / 25.4 * dpi), 40, 8));
    EXPECT_GE(columns, 1);
    EXPECT_LE(columns, 2);
}

// Zoomed in, the view window shows part of the mesh: the rest of it lies beyond the
// print area and is clipped at the margins.
TEST_F(MainWindowPrint, ZoomedInSceneIsClippedToTheMargins)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
    gSettings.Page.Printer = PdfQueue;
    gSettings.Page.PaperSize = 9;
    gSettings.Page.Orientation = 1;
    // Left, top, right and bottom in tenths of a millimetre, which puts the area's edges at 30,
    // 25, 210 - 20 = 190 and 297 - 35 = 262 mm. Being all different, they expose any two that get
    // swapped.
    gSettings.Page.Margin = {300, 250, 200, 350};
    form->setZoom(4);
    const QString pdf = printOut();
    ASSERT_FALSE(pdf.isEmpty());
    const QImage image = renderPdfPage(pdf, 50);
    ASSERT_FALSE(image.isNull());
    const auto inked = [&](double xMm, double yMm) {
        return image.pixelColor(int(xMm / 25.4 * 50), int(yMm / 25.4 * 50)) != QColor(Qt::white);
    };
    // The bands reach every edge of the area and stop there.
    for (const auto &[inside, outside] : {std::pair{QPointF(31, 150), QPointF(29, 150)},
                                          {QPointF(105, 26), QPointF(105, 24)},
                                          {QPointF(189, 150), QPointF(191, 150)},
                                          {QPointF(105, 261), QPointF(105, 263)}}) {
        // Each pair lies 1 mm to either side of one edge, about 2 pixels at 50 dpi: ink at 31 mm
        // but none at 29 mm for the left edge at 30.
        EXPECT_TRUE(inked(inside.x(), inside.y())) << inside.x() << "," << inside.y();
        EXPECT_FALSE(inked(outside.x(), outside.y())) << outside.x() << "," << outside.y();
    }
}

// The page settings' defaults: A4 landscape, 20 mm margins, a frame of 0.3 mm.
TEST_F(MainWindowPrint, PrintsTheDefaultLandscapePageWithFrameAndLabels)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString()
                     << ": start one with scripts/cups-test-queue.sh start";
    gSettings.Page.Printer = PdfQueue;
    gSettings.Page.Orientation = 2;
    gSettings.Page.PaperSize = 9;
    gSettings.Page.Margin = {200, 200, 200, 200};
    gSettings.Page.Frame = true;
    gSettings.Page.FrameSize = 3;
    // The three positions are above the area's top-left corner, at the middle of the sheet's
    // bottom edge, and inside the area's top-right corner, so the rotated sheet is checked near
    // three different sides.
    setLabels({label(QStringLiteral("F=%file%"), 6), label(QStringLiteral("S%step%/%proc%"), 4),
               label(QStringLiteral("T=%title%"), 14)});
    const QString pdf = printOut();
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);

    // The queue lays the landscape page onto its portrait A4 sheet, the page's top towards
    // the sheet's left edge: a page point (x, y) lands at (y, kPageH - x).
    EXPECT_NEAR(info->width, kPageW, 1.0);
    EXPECT_NEAR(info->height, kPageH, 1.0);
    const QList<PdfWord> words = readPdfWords(pdf);
    const auto file = findPdfWord(words, QStringLiteral("F=Plate.case.qvd"));
    const auto step = findPdfWord(words, QStringLiteral("S1/3"));
    const auto title = findPdfWord(words, QStringLiteral("T=square"));
    ASSERT_TRUE(file && step && title) << words.size() << " words";
    // On the turned page a word's length runs along y, so its box is much taller than it is wide.
    EXPECT_GT(file->yMax - file->yMin, 3 * (file->xMax - file->xMin)) << "text runs upward";
    // Above the area's top-left corner, from its left edge.
    EXPECT_NEAR(file->yMax, kPageH - mmToPt(20), 1.5);
    // The page's y has become the sheet's x, so text standing above the area at 20 mm must end by
    // 56.7 points across.
    EXPECT_LE(file->xMax, mmToPt(20) + 0.5);
    EXPECT_GT(file->xMax, mmToPt(20) - 5);
    // At the page's bottom, centred on it: below the area, on the sheet.
    EXPECT_NEAR((step->yMin + step->yMax) / 2, kPageH / 2, 1.5);
    // The landscape page is 210 mm high and its area ends at 190 mm, so the label has to fall in
    // the last 20 mm of the sheet's width.
    EXPECT_GT(step->xMin, mmToPt(190));
    EXPECT_LT(step->xMax, kPageW);
    // Inside the area's top-right corner, ending at its right edge.
    EXPECT_NEAR(title->yMin, mmToPt(20), 1.5);
    EXPECT_GE(title->xMin, mmToPt(20) - 0.5);
    EXPECT_LT(title->xMin, mmToPt(20) + 4);

    // The frame on the area's top edge, 0.3 mm wide.
    const int dpi = 1200;
    // The page's top edge is vertical on the sheet, so darkColumns can measure it: the strip spans
    // 18 to 22 mm across, around the edge at 20 mm, at half the sheet's height.
    const QRect acrossTheEdge(int(18 / 25.4 * dpi), int(kPageH / 2 / 72 * dpi), int(4 / 25.4 * dpi), 8);
    EXPECT_NEAR(darkColumns(pdf, dpi, acrossTheEdge), 0.3 / 25.4 * dpi, 2);
}
