// The compressor list, the registry form of the choice and the compressor dialog.
#include "platform/avi/CompressorDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace avi;

namespace {

// Checks how a video compressor is offered, chosen and stored, without a user at the screen. The
// list is built from an input format, the dialog starts from a CompVars and gives back a changed
// copy, and the registry form carries the handler and quality between runs. Tests of the dialog
// class read its widgets by object name, so those names must stay in step with the dialog. The
// tests of the blocking call queue a button click first and then open the dialog.
const QString Title = QStringLiteral("ビデオ圧縮オプション");

// Only the format derived from the image is used, so its pixels are left unset.
BitmapInfoHeader rgbInput()
{
    return frameFormat(QImage(161, 97, QImage::Format_RGB32));
}

// Builds a choice as if it had been made earlier; the valid flag tells it apart from an empty
// CompVars. Quality runs to 10000, and -1 asks for the default.
CompVars stored(uint32_t handler, int32_t quality)
{
    CompVars cv;
    cv.dwFlags = ICMF_COMPVARS_VALID;
    cv.fccHandler = handler;
    cv.lQ = quality;
    return cv;
}

// Clicks the named button of the dialog that opens next.
void clickInNextDialog(const char *button, std::function<void(QDialog &)> before = {})
{
    // Must be called before the dialog opens, because compressorChoose blocks until it closes. The
    // zero timer fires once the dialog's own event loop runs. The captures are copies since this
    // function has returned by then; the button name is copied only as a pointer, so pass a
    // literal.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (before)
            before(*dialog);
        // The click ends the modal loop and lets the blocked call return, so any changes to the
        // widgets have to be made before it.
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    });
}

} // namespace

TEST(AviCompressors, ListAcceptsRgbInputOnly)
{
    const QList<Compressor> list = compressorsFor(rgbInput());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].fccHandler, fourcc("DIB "));
    EXPECT_EQ(list[0].name, QStringLiteral("フル フレーム (非圧縮)"));
    EXPECT_FALSE(list[0].supportsQuality);
    EXPECT_EQ(list[1].fccHandler, 0x47504A4Du);
    EXPECT_EQ(list[1].name, QStringLiteral("Motion JPEG"));
    EXPECT_TRUE(list[1].supportsQuality);

    // Each variant differs from the accepted input in one field: bit depth, row order (a negative
    // height means top-down rows) or compression.
    BitmapInfoHeader paletted = rgbInput();
    paletted.biBitCount = 8;
    BitmapInfoHeader topDown = rgbInput();
    topDown.biHeight = -97;
    BitmapInfoHeader jpeg = rgbInput();
    jpeg.biCompression = HandlerMotionJpeg;
    for (const BitmapInfoHeader &input : {paletted, topDown, jpeg})
        EXPECT_TRUE(compressorsFor(input).isEmpty());

    CompVars cv = stored(HandlerMotionJpeg, 5000);
    // With no compressor for the input, the call must return at once and leave the choice alone.
    // No click is queued, so a dialog opened here would wait forever.
    EXPECT_FALSE(compressorChoose(nullptr, 0, paletted, cv, Title));
    EXPECT_EQ(cv.lQ, 5000);
}

TEST(AviCompressors, RegistryFormIsTargetAndQuality)
{
    const QList<RegistryValue> values = registryValues(stored(HandlerMotionJpeg, -1));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].name, QStringLiteral("Target"));
    // Registry numbers are signed here, so the handler is cast back before comparing.
    EXPECT_EQ(uint32_t(values[0].value), 0x47504A4Du);
    EXPECT_EQ(values[1].name, QStringLiteral("Quality"));
    EXPECT_EQ(values[1].value, -1);

    CompVars cv;
    // Value names match regardless of case. An unknown name is refused and changes nothing, which
    // is why lKey is still 0 below.
    EXPECT_TRUE(applyRegistryValue(cv, QStringLiteral("TARGET"), int32_t(HandlerMotionJpeg)));
    EXPECT_TRUE(applyRegistryValue(cv, QStringLiteral("quality"), 8000));
    EXPECT_FALSE(applyRegistryValue(cv, QStringLiteral("KeyFrames"), 5));
    EXPECT_EQ(cv.fccHandler, HandlerMotionJpeg);
    EXPECT_EQ(cv.lQ, 8000);
    EXPECT_EQ(cv.lKey, 0);
}

TEST(AviCompressorDialog, PreselectsStoredChoiceAndReturnsTheNewOne)
{
    const QList<Compressor> list = compressorsFor(rgbInput());
    CompVars initial = stored(HandlerMotionJpeg, 3000);
    // This dialog test never edits the data rate, so 300 must come through choice() unchanged.
    initial.lDataRate = 300;
    CompressorDialog dialog(list, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, initial, Title);
    EXPECT_EQ(dialog.windowTitle(), Title);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cboCompressor"));
    auto *quality = dialog.findChild<QSlider *>(QStringLiteral("sldQuality"));
    auto *keyFrame = dialog.findChild<QCheckBox *>(QStringLiteral("chkKeyFrame"));
    auto *every = dialog.findChild<QSpinBox *>(QStringLiteral("spnKeyFrame"));
    ASSERT_TRUE(combo && quality && keyFrame && every);
    // Needed before the visibility checks: child widgets do not count as visible until their
    // window is shown.
    dialog.show();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Motion JPEG"));
    // The slider works in percent, a hundredth of the stored scale: 3000 shows as 30, and 85 is
    // returned as 8500.
    EXPECT_EQ(quality->value(), 30);
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_TRUE(keyFrame->isVisible());
    // The interval can be edited only while the key frame box is ticked.
    EXPECT_FALSE(every->isEnabled());

    quality->setValue(85);
    keyFrame->setChecked(true);
    every->setValue(12);
    CompVars cv = dialog.choice();
    EXPECT_EQ(cv.fccHandler, HandlerMotionJpeg);
    EXPECT_EQ(cv.lQ, 8500);
    EXPECT_EQ(cv.lKey, 12);
    EXPECT_EQ(cv.lDataRate, 300);
    EXPECT_EQ(cv.dwFlags & ICMF_COMPVARS_VALID, ICMF_COMPVARS_VALID);

    // Entry 0 is full frames, so the slider is disabled and its 85 is ignored; choice() falls back
    // to the quality it was opened with.
    combo->setCurrentIndex(0);
    EXPECT_FALSE(quality->isEnabled());
    cv = dialog.choice();
    EXPECT_EQ(cv.fccHandler, HandlerFullFrames);
    EXPECT_EQ(cv.lQ, 3000); // full frames has no quality of its own
}

TEST(AviCompressorDialog, UnsetChoiceStartsAtFullFramesAndDefaultQuality)
{
    CompressorDialog dialog(compressorsFor(rgbInput()), 0, CompVars{}, Title);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cboCompressor"));
    auto *quality = dialog.findChild<QSlider *>(QStringLiteral("sldQuality"));
    dialog.show();
    EXPECT_EQ(combo->currentText(), QStringLiteral("フル フレーム (非圧縮)"));
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("chkKeyFrame"))->isVisible());
    combo->setCurrentIndex(1);
    // An unset quality shows as 75, so choosing Motion JPEG without touching the slider gives
    // 7500.
    EXPECT_EQ(quality->value(), 75);
    EXPECT_EQ(dialog.choice().lQ, 7500);
}

TEST(AviCompressorDialog, ChooseReturnsChoiceOnOkOnly)
{
    CompVars cv = stored(HandlerFullFrames, -1);
    // The selection is changed before cancelling, to prove that an edit in the dialog does not
    // reach the caller's choice.
    clickInNextDialog("cmdCancel", [](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("cboCompressor"))->setCurrentIndex(1);
    });
    EXPECT_FALSE(compressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, rgbInput(), cv, Title));
    EXPECT_EQ(cv.fccHandler, HandlerFullFrames);

    clickInNextDialog("cmdOK", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), Title);
        d.findChild<QComboBox *>(QStringLiteral("cboCompressor"))->setCurrentIndex(1);
        d.findChild<QSlider *>(QStringLiteral("sldQuality"))->setValue(60);
    });
    EXPECT_TRUE(compressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, rgbInput(), cv, Title));
    EXPECT_EQ(cv.fccHandler, HandlerMotionJpeg);
    EXPECT_EQ(cv.lQ, 6000);
}
