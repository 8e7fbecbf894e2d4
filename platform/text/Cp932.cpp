// CP932 codec: ICU's Windows-31J table through QStringDecoder/QStringEncoder, with
// malformed bytes and unmappable characters replaced the way Cp932.h promises.
#include "platform/text/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace text {

namespace {

// ICU's name for the Windows code page 932 table (NEC and IBM extensions included).
constexpr const char *kCodecName = "windows-31j";

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool isSingleByte(uchar b) { return b <= 0x7F || (b >= 0xA1 && b <= 0xDF); }

// Length of the well-formed character at bytes[i], 0 when the byte starts none.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype i)
{
    const auto b = uchar(bytes[i]);
    if (isSingleByte(b))
        return 1;
    if (isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(uchar(bytes[i + 1])))
        return 2;
    return 0;
}

// ICU's table rotates three control codes the IBM way (byte 0x1A is U+001C, 0x1C is
// U+007F, 0x7F is U+001A); Windows maps every byte below 0x80 to itself. These put the
// decoded character and the encoded byte back to the Windows mapping.
char16_t windowsControlChar(char16_t c)
{
    switch (c) {
    case 0x1C: return 0x1A;
    case 0x7F: return 0x1C;
    case 0x1A: return 0x7F;
    default: return c;
    }
}
uchar windowsControlByte(uchar b)
{
    switch (b) {
    case 0x7F: return 0x1A;
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    default: return b;
    }
}

} // namespace

QString fromAnsi(QByteArrayView bytes)
{
    // ICU turns malformed bytes into U+001A and drops a lead byte cut off at the end, so
    // only well-formed runs go to the decoder; each malformed byte becomes U+FFFD here.
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype runStart = i;
        qsizetype n = 0;
        while (i < bytes.size() && (n = sequenceLength(bytes, i)) > 0)
            i += n;
        if (i > runStart) {
            QString run = decoder.decode(bytes.sliced(runStart, i - runStart));
            for (QChar &c : run)
                c = QChar(windowsControlChar(c.unicode()));
            out += run;
        }
        if (i < bytes.size()) {
            out += QChar::ReplacementCharacter;
            ++i;
        }
    }
    return out;
}

QByteArray toAnsi(const QString &s)
{
    // ICU writes the table's substitute 0xFC 0xFC for a character it cannot map; no
    // CP932 character has that code, so each one found on a character boundary is "?".
    QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    const QByteArray encoded = encoder.encode(s);
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const auto b = uchar(encoded[i]);
        if (isLeadByte(b) && i + 1 < encoded.size()) {
            const auto trail = uchar(encoded[i + 1]);
            if (b == 0xFC && trail == 0xFC) {
                out += '?';
            } else {
                out += char(b);
                out += char(trail);
            }
            ++i;
        } else {
            out += char(windowsControlByte(b));
        }
    }
    return out;
}

int ansiLength(const QString &s)
{
    return int(toAnsi(s).size());
}

} // namespace text
