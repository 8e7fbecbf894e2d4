// Reading movies back with ffprobe and ffmpeg, and the frames the tests write.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace movietools {

// True when ffprobe and ffmpeg can be run.
bool available();

struct Output
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
Output run(const QString &program, const QStringList &arguments);

// ffprobe's JSON answer for the first video stream and its packets.
QJsonObject probe(const QString &movie);

// What a player sees of a movie: the first video stream as ffprobe reports it, whether
// every packet is a key frame, and what ffmpeg says when it decodes the whole movie.
struct Playback
{
    QString codec;
    int width = 0;
    int height = 0;
    QString frameRate; // "2/1"
    int packets = 0;
    bool allKeyFrames = false;
    int decodeExitCode = -1;
    QString decodeErrors; // empty when every frame decodes cleanly
};
Playback play(const QString &movie);

// Frame number n of the movie as decoded by ffmpeg, in RGB888; null on failure.
QImage extractFrame(const QString &movie, int n, const QString &workFolder);

// A test frame: a colour ramp that differs per frame, a dark band across the top rows
// and a light one down the left columns, so flipped rows or skewed strides show.
QImage testFrame(int width, int height, int n);

// Largest difference of any channel of any pixel, and the mean difference.
struct Difference
{
    int largest = 0;
    double mean = 0;
};
Difference compare(const QImage &a, const QImage &b);

} // namespace movietools
