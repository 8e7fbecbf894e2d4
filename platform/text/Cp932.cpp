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
        if (i > runStart)
            out += decoder.decode(bytes.sliced(runStart, i - runStart));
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
            out += char(b);
        }
    }
    return out;
}

int ansiLength(const QString &s)
{
    return int(toAnsi(s).size());
}

} // namespace text
