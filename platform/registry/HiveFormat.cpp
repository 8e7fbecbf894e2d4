// Reading and writing the hive's registry-export text.
#include "platform/registry/HiveFormat.h"

#include <QString>

#include <cctype>

namespace registry {

namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
const QString kRootName = QStringLiteral("HKEY_CURRENT_USER");
// Hex data lines are wrapped before this column, as the registry editor does.
constexpr qsizetype kWrapColumn = 77;

// ---- Writing --------------------------------------------------------------------------

QByteArray quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return '"' + escaped.toUtf8() + '"';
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

void appendValue(QByteArray &out, const NamedValue &v)
{
    const QByteArray name = v.name.isEmpty() ? QByteArray("@") : quoted(v.name);
    const RegValue &value = v.value;
    if (isPlainText(value)) {
        out += name + '=' + quoted(value.utf16().chopped(1)) + '\n';
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        out += name + "=dword:" + QByteArray::number(value.dword(), 16).rightJustified(8, '0') + '\n';
    } else if (value.type == REG_BINARY) {
        appendHex(out, name + "=hex:", value.data);
    } else {
        appendHex(out, name + "=hex(" + QByteArray::number(value.type, 16) + "):", value.data);
    }
}

// The key's section (skipped for the root when it holds no values), then its sub-keys.
void appendKey(QByteArray &out, const HiveKey &key, const QString &path, bool isRoot)
{
    if (!isRoot || !key.values().isEmpty()) {
        out += '[' + path.toUtf8() + "]\n";
        for (const NamedValue &v : key.values())
            appendValue(out, v);
        out += '\n';
    }
    for (const HiveKey &sub : key.subKeys())
        appendKey(out, sub, path + u'\\' + sub.name(), false);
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

// One "name"=data or @=data line into key; a line that cannot be read is skipped.
void readValueLine(QStringView line, HiveKey &key)
{
    QString name;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        const auto quotedName = readQuoted(line, pos);
        if (!quotedName || !isValidValueName(*quotedName))
            return;
        name = *quotedName;
    }
    const QStringView rest = line.sliced(pos).trimmed();
    if (!rest.startsWith(u'='))
        return;
    if (const auto value = readData(rest.sliced(1).trimmed()))
        key.setValue(name, *value);
}

// The key a section header names, made in root; nullptr for another root, a deletion
// entry or an empty name.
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

// The file's lines with "\" continuations joined; each trimmed.
QStringList logicalLines(const QString &text)
{
    QStringList lines;
    bool continued = false;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (continued && !line.startsWith(u'[')) {
            lines.back() += line;
        } else {
            lines.append(line.toString());
        }
        continued = lines.back().endsWith(u'\\');
        if (continued)
            lines.back().chop(1);
    }
    return lines;
}

} // namespace

HiveKey parseHive(QByteArrayView utf8)
{
    HiveKey root(kRootName);
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    HiveKey *current = nullptr;
    for (const QString &line : logicalLines(text)) {
        if (line.isEmpty() || line.startsWith(u';') || line == QLatin1String(kHeader))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2)
            current = readSection(line, root);
        else if (current)
            readValueLine(line, *current);
    }
    return root;
}

QByteArray formatHive(const HiveKey &root)
{
    QByteArray out = QByteArray(kHeader) + "\n\n";
    appendKey(out, root, kRootName, true);
    return out;
}

} // namespace registry
