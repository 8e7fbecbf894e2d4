// Reading movies back with ffprobe and ffmpeg, and the frames the tests write.
#include "MovieTools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace movietools {

// Runs ffprobe and ffmpeg as child processes and turns their answers into values the tests can
// compare, and also paints the frames that go into the movies. Every tool call goes through run,
// whose exit code of -1 stands for a program that gave no proper result. Failures come back as
// empty objects or null images instead of stopping the test, so callers have to check for them.
bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

Output run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Output output;
    // Covers a program that cannot start as well as one still running after 60 seconds; the output
    // is then empty and the exit code stays -1.
    if (!process.waitForFinished(60000))
        return output;
    // After a crash the process's own exit code means nothing, so -1 replaces it.
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput();
    output.err = process.readAllStandardError();
    return output;
}

QJsonObject probe(const QString &movie)
{
    // Counting packets fills nb_read_packets, and showing them adds the packet array that play
    // walks through.
    const Output o = run(QStringLiteral("ffprobe"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                          QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                          QStringLiteral("-show_streams"), QStringLiteral("-show_packets"),
                          QStringLiteral("-of"), QStringLiteral("json"), movie});
    return o.exitCode == 0 ? QJsonDocument::fromJson(o.out).object() : QJsonObject{};
}

Playback play(const QString &movie)
{
    const QJsonObject info = probe(movie);
    // If the probe failed, these lookups yield undefined values, and the fields become empty or 0.
    const QJsonObject stream = info[QStringLiteral("streams")].toArray().at(0).toObject();
    Playback p;
    p.codec = stream[QStringLiteral("codec_name")].toString();
    p.width = stream[QStringLiteral("width")].toInt();
    p.height = stream[QStringLiteral("height")].toInt();
    p.frameRate = stream[QStringLiteral("r_frame_rate")].toString();
    const QJsonArray packets = info[QStringLiteral("packets")].toArray();
    p.packets = int(packets.size());
    // A movie without packets must not pass as all key frames, so the loop starts from false in
    // that case.
    p.allKeyFrames = !packets.isEmpty();
    for (const auto &packet : packets)
        p.allKeyFrames = p.allKeyFrames && packet.toObject()[QStringLiteral("flags")].toString().startsWith(u'K');
    // The null output decodes every frame and throws the pictures away, leaving just the error
    // messages.
    const Output decode = run(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                               QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    p.decodeExitCode = decode.exitCode;
    p.decodeErrors = QString::fromUtf8(decode.err + decode.out);
    return p;
}

QImage extractFrame(const QString &movie, int n, const QString &workFolder)
{
    // The picture stays in the work folder; -y lets a later call for the same frame number
    // overwrite it.
    const QString png = workFolder + QStringLiteral("/frame%1.png").arg(n);
    const Output o = run(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                          QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(n),
                          QStringLiteral("-frames:v"), QStringLiteral("1"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-y"), png});
    if (o.exitCode != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB888);
}

QImage testFrame(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For width 161 and n = 2, column 80 gives 126 + 120 = 246. The steps of 60, 40 and 90
            // per frame make neighbouring frames differ in every channel, so a wrong frame number
            // is noticed.
            int r = (x * 255 / width + n * 60) % 256;
            int g = (y * 255 / height + n * 40) % 256;
            int b = (n * 90 + 30) % 256;
            // The dark band is tested first and therefore owns the top left corner.
            if (y < 16) {
                r = 20;
                g = 20;
                b = 20;
            } else if (x < 16) {
                r = 235;
                g = 235;
                b = 235;
            }
            image.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return image;
}

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    // Different sizes count as the worst possible difference, so any closeness check fails without
    // reading outside the smaller image.
    if (a.size() != b.size())
        return {255, 255};
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) {
                d.largest = std::max(d.largest, c);
                sum += c;
            }
        }
    }
    // Averages over channels, not pixels: a single pixel differing by 3, 0 and 6 has a largest
    // difference of 6 and a mean of 3.
    d.mean = sum / (3.0 * a.width() * a.height());
    return d;
}

} // namespace movietools
