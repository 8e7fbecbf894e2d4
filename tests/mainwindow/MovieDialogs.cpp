// Answers the modal dialogs of a movie export.
#include "tests/mainwindow/MovieDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>

// Answers modal dialogs from a 5 ms timer, which keeps firing inside the dialog's own event loop
// while the calling code is blocked. Each tick looks at the active modal widget, records what it
// shows, then fills it in and closes it. An answerer must stay alive across the call that opens
// the dialog.
CompressorAnswer::CompressorAnswer(int compressorIndex, int qualityValue)
    : compressor(compressorIndex), quality(qualityValue)
{
    QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
    timer.start(5);
}

void CompressorAnswer::answer()
{
    QWidget *dialog = QApplication::activeModalWidget();
    auto *combo = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("cboCompressor")) : nullptr;
    // No dialog, or one without this combo, is left alone until a later tick.
    if (!combo)
        return;
    auto *slider = dialog->findChild<QSlider *>(QStringLiteral("sldQuality"));
    ++seen;
    // Read before anything is set, so these are the dialog's own initial values.
    shownCompressor = combo->currentIndex();
    shownQuality = slider->value();
    if (compressor < 0) {
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        return;
    }
    // Set before the slider, so the requested quality is applied last.
    combo->setCurrentIndex(compressor);
    if (quality >= 0)
        slider->setValue(quality);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
}

SaveDialogAnswer::SaveDialogAnswer(const QString &name) : fileName(name)
{
    QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
    timer.start(5);
}

void SaveDialogAnswer::answer()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    ++seen;
    const QStringList selected = dialog->selectedFiles();
    // Stays empty if the dialog offers no name.
    offered = selected.isEmpty() ? QString() : selected.first();
    if (fileName.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->selectFile(fileName);
    dialog->QDialog::accept(); // QFileDialog::accept would ask before replacing a file
}
