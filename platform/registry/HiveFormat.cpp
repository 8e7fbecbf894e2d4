// Reading and writing the hive's registry-export text.
#include "platform/registry/HiveFormat.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace registry {

namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
const QString kRootName = QStringLiteral("HKEY_CURRENT_USER");
// Hex data lines are wrapped before this column, as the registry editor does.
constexpr qsizetype kWrapColumn = 77;

// ---- Text of UTF-16LE files -----------------------------------------------------------

// A UTF-16LE file's text is handled as UTF-8 in which a unit that is half of no pair (no
// UTF-16 text, but a registry string may hold one) stands as any other unit of the basic
// plane would: three bytes, 0xED first, that valid UTF-8 never holds. Every unit so comes
// back out when the text is turned into UTF-16 again.
QByteArray unitsAsUtf8(QStringView text)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        bytes += text.sliced(start, i - start).toUtf8();
        bytes += static_cast<char>(0xE0 | (unit >> 12));
        bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (unit & 0x3F));
        start = i + 1;
    }
    return bytes + text.sliced(start).toUtf8();
}

// The units of a text made by unitsAsUtf8; other bytes that are no UTF-8 become U+FFFD.
QString unitsFromUtf8(QByteArrayView bytes)
{
    QString text;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        const auto third = static_cast<uint8_t>(bytes[i + 2]);
        if (static_cast<uint8_t>(bytes[i]) != 0xED || second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80)
            continue;
        text += QString::fromUtf8(bytes.sliced(start, i - start));
        text += QChar(static_cast<char16_t>(0xD000 | ((second & 0x3F) << 6) | (third & 0x3F)));
        i += 2;
        start = i + 1;
    }
    return text + QString::fromUtf8(bytes.sliced(start));
}

// Such a text as the bytes of a UTF-16LE file, without the byte-order mark.
QByteArray utf16Bytes(QByteArrayView text)
{
    return QStringEncoder(QStringConverter::Utf16LE).encode(unitsFromUtf8(text));
}

// ---- Writing --------------------------------------------------------------------------

// text as it goes into the file's text: every unit for a UTF-16 file; in a UTF-8 file a
// unit that is half of no pair is written as "?", so that it reads back as a name again.
QByteArray textBytes(QStringView text, bool utf16)
{
    return utf16 ? unitsAsUtf8(text) : text.toUtf8();
}

QByteArray quoted(const QString &text, bool utf16)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return '"' + textBytes(escaped, utf16) + '"';
}

// A REG_SZ that reads back the same from a "text" line: one terminating NUL, no other
// NUL, no line break, well-formed UTF-16.
bool isPlainText(const RegValue &value)
{
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    const QString text = value.utf16();
    const QStringView body = QStringView(text).first(text.size() - 1);
    return text.back() == QChar(0) && !body.contains(QChar(0)) && !body.contains(u'\n')
        && !body.contains(u'\r') && body.isValidUtf16();
}

void appendHex(QByteArray &out, QByteArray line, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray item = QByteArray::number(static_cast<uint8_t>(bytes[i]), 16).rightJustified(2, '0');
        if (i + 1 < bytes.size())
            item += ',';
        if (line.size() + item.size() > kWrapColumn) {
            out += line + "\\\n";
            line = "  ";
        }
        line += item;
    }
    out += line + '\n';
}

void appendValue(QByteArray &out, const NamedValue &v, bool utf16)
{
    const QByteArray name = v.name.isEmpty() ? QByteArray("@") : quoted(v.name, utf16);
    const RegValue &value = v.value;
    if (isPlainText(value)) {
        out += name + '=' + quoted(value.utf16().chopped(1), utf16) + '\n';
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        out += name + "=dword:" + QByteArray::number(value.dword(), 16).rightJustified(8, '0') + '\n';
    } else if (value.type == REG_BINARY) {
        appendHex(out, name + "=hex:", value.data);
    } else {
        appendHex(out, name + "=hex(" + QByteArray::number(value.type, 16) + "):", value.data);
    }
}

void appendLines(QByteArray &out, const QByteArrayList &lines)
{
    for (const QByteArray &line : lines)
        out += line + '\n';
}

// A section: its header, its values and kept lines, and the blank line that ends it.
void appendSection(QByteArray &out, const QByteArray &path, const QList<NamedValue> &values,
                   const QByteArrayList &lines, bool utf16)
{
    out += '[' + path + "]\n";
    for (const NamedValue &v : values)
        appendValue(out, v, utf16);
    appendLines(out, lines);
    out += '\n';
}

// The key's section, then the sections kept after it (the root's before its own section,
// where they stood in the file: before any section, or after the root's). A key without
// values or kept lines is left to the sections of its sub-keys, which make it again when
// read: written out anyway, a deep path would repeat at every level. Other keys always
// have their section, so that empty keys stay and kept sections follow the key they
// followed.
void appendKey(QByteArray &out, const HiveKey &key, const QByteArray &path, bool isRoot, bool hasSubKeys,
               bool utf16)
{
    const bool keptSections = !key.keptSections().isEmpty();
    if (isRoot && keptSections) {
        appendLines(out, key.keptSections());
        out += '\n';
    }
    const bool ownLines = !key.values().isEmpty() || !key.keptLines().isEmpty();
    if (ownLines || (!isRoot && (!hasSubKeys || keptSections)))
        appendSection(out, path, key.values(), key.keptLines(), utf16);
    if (!isRoot && keptSections) {
        appendLines(out, key.keptSections());
        out += '\n';
    }
}

// text with a carriage return before each line feed that has none.
QByteArray withCrlf(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.count('\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// ---- Reading --------------------------------------------------------------------------

// Reads a quoted text starting at s[pos] == '"' (escapes \\ and \"; any other
// backslash stays as written). pos ends after the closing quote.
std::optional<QString> readQuoted(QStringView s, qsizetype &pos)
{
    if (pos >= s.size() || s[pos] != u'"')
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            pos = i + 1;
            return text;
        }
        if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"'))
            text += s[++i];
        else
            text += c;
    }
    return std::nullopt;
}

std::optional<uint32_t> readHexNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || !std::isxdigit(static_cast<unsigned char>(u)))
            return std::nullopt;
    }
    return digits.toUInt(nullptr, 16);
}

// "01,02,ff" (blanks allowed, a trailing comma allowed) as bytes.
std::optional<QByteArray> readHexBytes(QStringView s)
{
    QByteArray bytes;
    const QStringView trimmed = s.trimmed();
    if (trimmed.isEmpty())
        return bytes;
    const auto items = trimmed.split(u',');
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QStringView item = items[i].trimmed();
        if (item.isEmpty() && i + 1 == items.size() && i > 0)
            break;
        const auto number = item.size() <= 2 ? readHexNumber(item) : std::nullopt;
        if (!number)
            return std::nullopt;
        bytes.append(static_cast<char>(*number));
    }
    return bytes;
}

std::optional<RegValue> readData(QStringView s)
{
    if (s.startsWith(u'"')) {
        qsizetype pos = 0;
        const auto text = readQuoted(s, pos);
        if (!text || !s.sliced(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegValue::fromString(*text);
    }
    if (s.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const auto number = readHexNumber(s.sliced(6).trimmed());
        return number ? std::optional(RegValue::fromDword(*number)) : std::nullopt;
    }
    if (s.startsWith(u"hex:", Qt::CaseInsensitive)) {
        const auto bytes = readHexBytes(s.sliced(4));
        return bytes ? std::optional(RegValue::fromBinary(*bytes)) : std::nullopt;
    }
    if (s.startsWith(u"hex(", Qt::CaseInsensitive)) {
        const qsizetype close = s.indexOf(u"):");
        const auto type = close > 4 ? readHexNumber(s.sliced(4, close - 4)) : std::nullopt;
        const auto bytes = type ? readHexBytes(s.sliced(close + 2)) : std::nullopt;
        return bytes ? std::optional(RegValue::fromBinary(*bytes, *type)) : std::nullopt;
    }
    return std::nullopt;
}

// One "name"=data or @=data line into key; false when the line cannot be read.
bool readValueLine(QStringView line, HiveKey &key)
{
    QString name;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        const auto quotedName = readQuoted(line, pos);
        if (!quotedName || !isValidValueName(*quotedName))
            return false;
        name = *quotedName;
    }
    const QStringView rest = line.sliced(pos).trimmed();
    if (!rest.startsWith(u'='))
        return false;
    const auto value = readData(rest.sliced(1).trimmed());
    if (value)
        key.setValue(name, *value);
    return value.has_value();
}

// The key a section header names, made in root; nullptr for another root, a deletion
// entry, an empty name or a path deeper than kMaxKeyDepth.
HiveKey *readSection(QStringView line, HiveKey &root)
{
    const QString path = line.sliced(1, line.size() - 2).toString();
    if (!path.startsWith(kRootName, Qt::CaseInsensitive))
        return nullptr;
    const QString below = path.sliced(kRootName.size());
    if (below.isEmpty())
        return &root;
    if (!below.startsWith(u'\\'))
        return nullptr;
    const auto names = splitKeyPath(below.sliced(1));
    return names ? &root.make(*names) : nullptr;
}

// A file's text as UTF-8, and whether the file is UTF-16LE (marked so by its first bytes,
// as the registry editor writes them): such a file's text converted by unitsAsUtf8. A
// UTF-8 byte-order mark is dropped.
struct FileText
{
    QByteArray utf8;
    bool utf16;
};

FileText fileText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return {unitsAsUtf8(QString(QStringDecoder(QStringConverter::Utf16LE).decode(bytes.sliced(2)))), true};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return {bytes.toByteArray(), false};
}

// A logical line: physical lines joined where one ends in "\\" and the next is no section.
// A blank next line ends the join: it joins the raw bytes but adds no text, so that a
// kept line written back, with a blank line after it, reads the same. A physical line
// ends at a line feed; a carriage return before it is no part of the text but stays in
// the raw bytes.
struct LogicalLine
{
    QString text;   // trimmed, the joins' backslashes and blanks removed
    QByteArray raw; // the physical lines as they stood, joined with line feeds
    bool readable;  // without NUL bytes, valid UTF-8 or the units of a UTF-16 file
};

// A logical line whose join a section or the end of the text cut off takes a blank line
// into its raw bytes, as a blank next line would have joined it.
LogicalLine &finished(LogicalLine &line, bool continued)
{
    if (continued)
        line.raw += '\n';
    return line;
}

// Calls take with each logical line of the text in turn.
template<typename Take>
void forEachLogicalLine(const FileText &file, Take take)
{
    const QByteArray &utf8 = file.utf8;
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    std::optional<LogicalLine> logical;
    bool continued = false;
    for (qsizetype start = 0; start <= utf8.size();) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        const QByteArrayView physical = QByteArrayView(utf8).sliced(start, end - start);
        start = end + 1;
        const QByteArrayView content = physical.endsWith('\r') ? physical.chopped(1) : physical;
        decoder.resetState();
        const QString decoded = file.utf16 ? unitsFromUtf8(content) : QString(decoder.decode(content));
        const bool readable = !decoder.hasError() && !content.contains('\0');
        const QStringView line = QStringView(decoded).trimmed();
        if (logical && continued && !line.startsWith(u'[')) {
            logical->text += line;
            logical->raw += '\n' + physical.toByteArray();
            logical->readable = logical->readable && readable;
            continued = !line.isEmpty() && logical->text.endsWith(u'\\');
        } else {
            if (logical)
                take(finished(*logical, continued));
            logical = LogicalLine{line.toString(), physical.toByteArray(), readable};
            continued = logical->text.endsWith(u'\\');
        }
        if (continued)
            logical->text.chop(1);
    }
    if (logical)
        take(finished(*logical, continued));
}

} // namespace

HiveKey parseHive(QByteArrayView bytes)
{
    const FileText file = fileText(bytes);
    HiveKey root(kRootName);
    root.setInUtf16(file.utf16);
    HiveKey *current = nullptr; // the key of the section being read; none in a section not taken in
    HiveKey *anchor = &root;    // the key of the last section taken in
    forEachLogicalLine(file, [&](const LogicalLine &line) {
        if (line.readable && (line.text.isEmpty() || line.text == QLatin1String(kHeader)))
            return;
        if (line.text.startsWith(u'[') && line.text.endsWith(u']') && line.text.size() >= 2) {
            current = line.readable ? readSection(line.text, root) : nullptr;
            if (current)
                anchor = current;
            else
                anchor->keepSectionLine(line.raw);
            return;
        }
        if (current && line.readable && readValueLine(line.text, *current))
            return;
        if (current)
            current->keepLine(line.raw);
        else
            anchor->keepSectionLine(line.raw);
    });
    return root;
}

QByteArray formatHive(const HiveKey &root)
{
    const bool utf16 = root.inUtf16();
    QByteArray out = hiveHeader();
    // Sections in the order of a walk down the tree, sub-keys in order, on a stack of
    // their own rather than the call stack.
    std::vector<std::pair<const HiveKey *, QByteArray>> pending{{&root, kRootName.toUtf8()}};
    while (!pending.empty()) {
        auto [key, path] = std::move(pending.back());
        pending.pop_back();
        const std::vector<const HiveKey *> subs = key->subKeys();
        appendKey(out, *key, path, key == &root, !subs.empty(), utf16);
        for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub)
            pending.emplace_back(*sub, path + '\\' + textBytes((*sub)->name(), utf16));
    }
    return utf16 ? "\xFF\xFE" + utf16Bytes(out) : out;
}

QByteArray hiveHeader()
{
    return QByteArray(kHeader) + "\n\n";
}

QByteArray keptAddition(const HiveKey &root, const QByteArray &held)
{
    const FileText file = fileText(held);
    // A kept copy that is not there yet is made in the hive's encoding.
    const bool utf16 = held.isEmpty() ? root.inUtf16() : file.utf16;
    // The file's text, which a section's text is looked for in, after a line break.
    const QByteArray text = '\n' + file.utf8;
    const qsizetype firstBreak = text.indexOf('\n', 1);
    const bool crlf = firstBreak > 1 && text[firstBreak - 1] == '\r';
    QByteArray added;
    for (const DroppedSection &section : root.droppedSections()) {
        QByteArray path = kRootName.toUtf8();
        for (const QString &name : section.path)
            path += '\\' + textBytes(name, utf16);
        QByteArray sectionText;
        appendSection(sectionText, path, section.values, section.lines, utf16);
        if (crlf)
            sectionText = withCrlf(sectionText);
        if (utf16) // as it reads back: bytes that are no UTF-8 have no UTF-16 form
            sectionText = unitsAsUtf8(unitsFromUtf8(sectionText));
        if (!text.contains('\n' + sectionText))
            added += sectionText;
    }
    if (added.isEmpty())
        return added;
    if (text.size() == 1)
        added.prepend(hiveHeader());
    else if (!text.endsWith('\n'))
        added.prepend(crlf ? "\r\n" : "\n");
    if (!utf16)
        return added;
    return held.isEmpty() ? "\xFF\xFE" + utf16Bytes(added) : utf16Bytes(added);
}

} // namespace registry
