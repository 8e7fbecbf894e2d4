// Answers the modal dialogs of a movie export while alive: the compressor choice and the
// save dialog.
#pragma once

#include <QString>
#include <QTimer>

// Picks the compressor (or cancels with -1) in every compressor dialog that opens, and
// records what the dialog showed when it opened.
struct CompressorAnswer
{
    explicit CompressorAnswer(int compressorIndex, int qualityValue = -1);

    int compressor;
    int quality; // slider value to set, -1 keeps it
    int seen = 0;
    int shownCompressor = -1;
    int shownQuality = -1;
    QTimer timer;

private:
    void answer();
};

// Chooses fileName in every save dialog that opens (cancels when it is empty), and
// records the name the dialog offered.
struct SaveDialogAnswer
{
    explicit SaveDialogAnswer(const QString &fileName);

    QString fileName;
    int seen = 0;
    QString offered;
    QTimer timer;

private:
    void answer();
};
