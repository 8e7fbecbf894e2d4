// The plotting engine's data and style files: the series as CSV text, the look of the
// background and axes as key = value lines. Files are CP932 text with CR LF line ends,
// written whole through a temporary file; reading skips what does not convert.
#include "graph/clsPlot.h"

#include "core/mdTips.h"
#include "graph/PlotCsvLine.h"
#include "platform/text/Cp932.h"
#include "platform/vb/LoadPicture.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

const QString kIndent = QStringLiteral("    ");
// The lines, each ending in CR LF, written to path whole or not at all.
bool writeLines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return vb::WriteWholeFile(path, text::toAnsi(text));
}

// Text with every line ending in LF: CR LF and a bare CR become LF. Works on CP932 bytes
// too, whose second bytes are never CR or LF.
template <class Text> Text withLfLineEnds(Text text)
{
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

// The lines of a text file without their line ends (CR LF, LF or a bare CR); none for a
// file that cannot be read.
QStringList readLines(const QString &path)
{
    QStringList lines = withLfLineEnds(mdTips::ReadTextFile(path)).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, or an empty file
    return lines;
}

QString valueText(double value)
{
    return vb::Format(float(value), u"0.000E-0");
}

// The leading number of text as a Single; nothing when it lies beyond the Single range.
std::optional<float> toSingle(const QString &text)
{
    const double value = vb::Val(text);
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(value);
}

std::optional<int32_t> toLong(const QString &text)
{
    return vb::CLng(vb::Val(text));
}

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString colourText(int32_t colour)
{
    return mdTips::HexString(colour, QStringLiteral("0x"));
}

QString realText(float value)
{
    return mdTips::FormatReal(value, 3, true);
}

// Where StyleSave keeps the background picture of a style file: beside it, named after it.
QString picturePath(const QString &styleFile)
{
    return QFileInfo(styleFile).absoluteFilePath() + QStringLiteral("_back.bmp");
}

// The path in double quotes, so that a "#" in it is no comment and blanks at its ends
// stay, when the quoted text reads back from a style file line as the path; nothing
// when it would not: a line end or a character CP932 cannot hold in it, or a double
// quote that ends the quoting before a "#".
std::optional<QString> quotedValue(const QString &path)
{
    const QString value = u'"' + path + u'"';
    if (value.contains(u'\r') || value.contains(u'\n') || text::fromAnsi(text::toAnsi(value)) != value
        || mdTips::StripComment(value) != value)
        return std::nullopt;
    return value;
}

// The picture key's value: the picture's full path, or where that cannot be written its
// name alone (read relative to the style file's folder); nothing when neither can be.
std::optional<QString> pictureValue(const QString &picture)
{
    if (const auto full = quotedValue(picture))
        return full;
    return quotedValue(QFileInfo(picture).fileName());
}

bool pictureBackground(int32_t backStyle)
{
    return backStyle >= 2 && backStyle <= 4;
}

} // namespace

void clsPlot::CsvSave(const QString &strFileName) const
{
    QStringList lines{QStringLiteral("TITLE,\"") + m_graphTitle + u'"'};
    for (const PlotDataSeries &s : m_series) {
        QString labelLine = u'"' + s.DataLabel + u'"';
        QString baseLine;
        for (size_t i = 0; i < s.Plot.size(); ++i) {
            labelLine += u',' + valueText(s.Plot[i]);
            baseLine += u',' + valueText(s.Base[i]);
        }
        lines << labelLine << baseLine;
    }
    writeLines(strFileName, lines);
}

void clsPlot::CsvLoad(const QString &strFileName, int32_t e)
{
    if (e == 0)
        DataLegendClear();
    const QStringList lines = readLines(strFileName);
    int32_t n = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.left(6).toLower() == u"title,") {
            QString title = line.mid(6);
            if (title.startsWith(u'"') && title.endsWith(u'"'))
                title = title.size() <= 2 ? QString() : title.mid(1, title.size() - 2);
            m_graphTitle = title;
            continue;
        }
        // A label line and the base line after it; a label line that ends the file has
        // no points to give.
        if (i + 1 >= lines.size())
            break;
        ++n;
        const QStringList plots = plot::SplitCsvLine(line);
        const QStringList bases = plot::SplitCsvLine(lines[++i]);
        for (qsizetype j = 1; j < bases.size(); ++j) {
            // A base value without its plot value (a hand-edited line) gets 0.
            const auto base = toSingle(bases[j]);
            const auto value = toSingle(j < plots.size() ? plots[j] : QString());
            if (base && value)
                DataAdd(n, *base, *value);
        }
        setDataLabel(n, plots.isEmpty() ? QString() : plots.front());
    }
}

void clsPlot::StyleSave(const QString &strFileName)
{
    QStringList lines{
        QStringLiteral("CPS10#"),
        QStringLiteral("#         - Graph Style - "),
        QStringLiteral("#           for cPlot version ") + Version(),
        QStringLiteral("#"),
        QStringLiteral("[GENERAL]"),
        kIndent + QStringLiteral("orientation=") + QString::number(m_orientation),
        kIndent + QStringLiteral("background=") + QString::number(m_backStyle),
        kIndent + QStringLiteral("backcolor=") + colourText(m_backColor),
    };
    const QString picture = picturePath(strFileName);
    if (pictureBackground(m_backStyle)) {
        if (const auto value = pictureValue(picture))
            lines << kIndent + QStringLiteral("picture=") + *value;
    }
    lines << QString();

    const char *const sections[] = {"[SCALE_BASE]", "[SCALE_PLOT]"};
    for (int32_t axis = 0; axis < 2; ++axis) {
        const PlotScale &s = m_scales[size_t(axis)];
        const StdFont font = *ScaleFont(axis);
        const std::pair<const char *, QString> keys[] = {
            {"draw", flagText(s.ScaleDraw)},
            {"auto", flagText(s.ScaleAutomatic)},
            {"rev", flagText(s.ScaleReverse)},
            {"posrev", flagText(s.ScalePosReverse)},
            {"svalue", QString::number(s.ScaleValueDraw)},
            {"max", realText(s.ScaleMax)},
            {"min", realText(s.ScaleMin)},
            {"mscale", realText(s.ScaleMScale)},
            {"hscale", realText(s.ScaleHScale)},
            {"lcolor", colourText(s.ScaleLineColor)},
            {"lwidth", QString::number(s.ScaleLineWidth)},
            {"lstyle", QString::number(s.ScaleLineStyle)},
            {"grid", flagText(s.GridDraw)},
            {"glcolor", colourText(s.GridColor)},
            {"glwidth", QString::number(s.GridWidth)},
            {"glstyle", QString::number(s.GridStyle)},
            {"fname", font.Name},
            {"fsize", vb::Format(font.Size)},
            {"fbold", flagText(font.Bold)},
            {"fitalic", flagText(font.Italic)},
            {"fundln", flagText(font.Underline)},
            {"fcolor", colourText(s.ScaleFontColor)},
        };
        lines << QString::fromLatin1(sections[axis]);
        for (const auto &[key, value] : keys)
            lines << kIndent + QString::fromLatin1(key) + u'=' + value;
        lines << QString();
    }

    // The picture is written only with its style file; one that cannot be written leaves
    // the key naming a file that is not there.
    if (!writeLines(strFileName, lines) || !pictureBackground(m_backStyle) || !m_picture || m_picture->isNull())
        return;
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    if (buffer.open(QIODevice::WriteOnly) && m_picture->save(&buffer, "BMP"))
        vb::WriteWholeFile(picture, bitmap);
}

void clsPlot::StyleLoad(const QString &strFileName)
{
    // The entries are read line by line; a bare CR ends a line as CR LF and LF do.
    vb::FileRead read = vb::ReadWholeFile(strFileName, mdTips::kMaxTextFileBytes);
    if (!read.ok())
        return;
    QByteArray bytes = withLfLineEnds(std::move(read.bytes));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const QDir folder = QFileInfo(strFileName).absoluteDir();
    enum class Section { None, General, Axis };
    Section section = Section::None;
    int32_t axis = 0;
    IniEntry entry;
    while (mdTips::ReadIniLine(file, entry, QStringLiteral("#"))) {
        const QString key = entry.Key.toLower();
        // A relative picture path names a file beside the style file.
        const QString value = key == u"picture" ? folder.absoluteFilePath(entry.Value) : entry.Value;
        if (key == u"[general]") {
            section = Section::General;
        } else if (key == u"[scale_base]" || key == u"[scale_plot]") {
            section = Section::Axis;
            axis = key == u"[scale_base]" ? 0 : 1;
        } else if (key == u"orientation" || key == u"background") {
            if (const auto number = toLong(value))
                (key == u"orientation" ? m_orientation : m_backStyle) = *number;
        } else if (key == u"backcolor") {
            m_backColor = mdTips::ParseColor(value);
        } else if (key == u"picture") {
            if (QImage image = vb::LoadPicture(value); !image.isNull())
                m_picture = std::make_shared<QImage>(std::move(image));
        } else if (section == Section::Axis) {
            applyAxisKey(axis, key, value);
        }
    }
}

void clsPlot::applyAxisKey(int32_t axis, const QString &key, const QString &value)
{
    PlotScale &s = m_scales[size_t(axis)];
    const auto setFlag = [&](bool &flag) { flag = vb::Val(value) != 0; };
    const auto setLong = [&](int32_t &field) {
        if (const auto number = toLong(value))
            field = *number;
    };
    const auto setSingle = [&](float &field) {
        if (const auto number = toSingle(value))
            field = *number;
    };
    const auto font = [&]() -> StdFont & { return *ScaleFont(axis); };

    if (key == u"draw")
        setFlag(s.ScaleDraw);
    else if (key == u"auto")
        setFlag(s.ScaleAutomatic);
    else if (key == u"rev")
        setFlag(s.ScaleReverse);
    else if (key == u"posrev")
        setFlag(s.ScalePosReverse);
    else if (key == u"grid")
        setFlag(s.GridDraw);
    else if (key == u"svalue")
        setLong(s.ScaleValueDraw);
    else if (key == u"lwidth")
        setLong(s.ScaleLineWidth);
    else if (key == u"lstyle")
        setLong(s.ScaleLineStyle);
    else if (key == u"glwidth")
        setLong(s.GridWidth);
    else if (key == u"glstyle")
        setLong(s.GridStyle);
    else if (key == u"max")
        setSingle(s.ScaleMax);
    else if (key == u"min")
        setSingle(s.ScaleMin);
    else if (key == u"mscale")
        setSingle(s.ScaleMScale);
    else if (key == u"hscale")
        setSingle(s.ScaleHScale);
    else if (key == u"lcolor")
        s.ScaleLineColor = mdTips::ParseColor(value);
    else if (key == u"glcolor")
        s.GridColor = mdTips::ParseColor(value);
    else if (key == u"fcolor")
        s.ScaleFontColor = mdTips::ParseColor(value);
    else if (key == u"fname")
        font().Name = value;
    else if (key == u"fsize") {
        if (const double size = vb::Val(value); std::isfinite(size))
            font().Size = size;
    } else if (key == u"fbold")
        setFlag(font().Bold);
    else if (key == u"fitalic")
        setFlag(font().Italic);
    else if (key == u"fundln")
        setFlag(font().Underline);
}
