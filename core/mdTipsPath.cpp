// Path, file and window-placement helpers of mdTips.
#include "core/mdTips.h"

#include "platform/text/Cp932.h"
#include "platform/vb/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace mdTips {

namespace {

QChar separatorOf(const QString &arg)
{
    return arg.isEmpty() ? QChar(u'/') : arg.front();
}

// One line of the device without its line end, decoded from CP932.
QString readAnsiLine(QIODevice &file)
{
    // readLine keeps the line end, so "\n" goes first and then a "\r" before it. Cutting bytes
    // before decoding is sound because neither value occurs as the second byte of a CP932
    // character.
    QByteArray bytes = file.readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return text::fromAnsi(bytes);
}

// A file-search pattern as an expression: "*" any characters, "?" one character, every
// other character itself (brackets too, which may be part of a file name).
QRegularExpression wildcardExpression(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole name: "*.txt" matches "a.txt" but not
    // "a.txt.bak". The dot option lets "*" and "?" also match a line break, which a file name may
    // hold. Letter case counts.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString ReadTextFile(const QString &path, int32_t maxBytes)
{
    const vb::FileRead read = maxBytes > 0
                                  ? vb::ReadWholeFile(path, maxBytes, vb::Oversize::ReadPart)
                                  : vb::ReadWholeFile(path, kMaxTextFileBytes);
    return text::fromAnsi(read.bytes);
}

bool ReadIniLine(QIODevice &file, IniEntry &entry, const QString &commentChar)
{
    // Continued lines are appended in place: joining them costs their length, not its square.
    QString pending;
    while (!file.atEnd()) {
        pending += StripComment(readAnsiLine(file), commentChar).trimmed();
        // Blank lines are skipped only while nothing is pending; after a continued line, a blank
        // one ends the entry.
        if (pending.isEmpty())
            continue;
        if (!pending.endsWith(u'\\'))
            break;
        // Blanks before the backslash survive and those leading the next line do not: "a = 1 \"
        // followed by "  2" gives "a = 1 2". When the file ends after a continued line, the text
        // gathered so far is still parsed below.
        pending.chop(1);
    }

    entry = IniEntry();
    if (pending.isEmpty())
        return false;
    // Only the first "=" divides key from value, so "a = b=c" has the value "b=c". A line without
    // "=" is an entry with a key and no value.
    const qsizetype eq = pending.indexOf(u'=');
    if (eq < 0) {
        entry.Key = pending;
        return true;
    }
    entry.Key = pending.left(eq).trimmed();
    QString value = pending.mid(eq + 1).trimmed();
    // Trimming came first, so blanks inside the quotes are kept. The size test keeps a lone quote
    // from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    // Tested after the quotes are dropped, so a quoted "{...}" counts as a block too.
    entry.IsBlock = value.startsWith(u'{') && value.endsWith(u'}');
    entry.Value = value;
    return true;
}

QString AddSeparator(const QString &path, const QString &separator)
{
    const QChar sep = separatorOf(separator);
    return path.endsWith(sep) ? path : path + sep;
}

QString RemoveSeparator(const QString &path, const QString &separator)
{
    return path.endsWith(separatorOf(separator)) ? path.chopped(1) : path;
}

QStringList SplitPath(const QString &path, const QString &separator, qsizetype capacity)
{
    const QChar sep = separatorOf(separator);
    QString text = path.startsWith(sep) ? path.mid(1) : path;
    // With a final separator always present, "/a/b" and "/a/b/" both split into "a", "b" and one
    // empty last text, which is then removed. An empty path becomes a lone separator and leaves
    // one empty component.
    if (!text.endsWith(sep))
        text += sep;
    QStringList components = text.split(sep);
    components.removeLast(); // the empty text after the final separator
    if (components.size() > capacity)
        components.resize(capacity);
    return components;
}

QString GetFullPath(const QString &relativePath, const QString &base, const QString &separator)
{
    const QChar sep = separatorOf(separator);
    const QString from = base.isEmpty() ? QDir::currentPath() : base;
    QStringList folders = SplitPath(from, QStringLiteral("/"));
    // SplitPath gives one empty component for "/", which would otherwise add a second separator to
    // the result.
    if (folders == QStringList{QString()})
        folders.clear(); // the root itself: no folder below it
    const QStringList relative = SplitPath(relativePath, QStringLiteral("/"));

    qsizetype i = 0;
    // Climbing stops quietly at the top: further ".." components are consumed without effect. From
    // "/a/b", "../x" leaves the folder "a" and gives "/a/x/". Only leading ".." components climb;
    // later ones are copied as they stand.
    for (; i < relative.size() && relative.at(i) == u".."; ++i) {
        if (!folders.isEmpty())
            folders.removeLast();
    }
    if (i < relative.size() && relative.at(i) == u".")
        ++i;

    // A base from the root stays rooted.
    QString result = from.startsWith(u'/') ? QString(sep) : QString();
    for (const QString &folder : std::as_const(folders))
        result += folder + sep;
    for (; i < relative.size(); ++i)
        result += relative.at(i) + sep;
    return result;
}

QString SplitFileName(const QString &path, int32_t part, QString &folder, QString &baseName,
                      QString &extension)
{
    // Without a "/" the index is -1, so the folder is empty and the whole path is the file name.
    // "/d/a.tar.gz" gives "/d/", "a" and "tar.gz".
    const qsizetype slash = path.lastIndexOf(u'/');
    folder = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);
    const qsizetype dot = fileName.indexOf(u'.');
    baseName = dot < 0 ? fileName : fileName.left(dot);
    extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    switch (part) {
    case 0: return folder;
    case 1: return baseName;
    case 2: return extension;
    case 3: return fileName;
    case 4: return folder + baseName;
    default: return QString();
    }
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const qsizetype slash = path.lastIndexOf(u'/');
    QString pattern = path.mid(slash + 1);
    // Ordinary files only: no folders, no hidden files, no special (system) entries.
    if (!pattern.isEmpty() && !pattern.contains(u'*') && !pattern.contains(u'?')) {
        // A name without wildcards is looked up directly, without listing its folder.
        const QFileInfo info(path);
        return info.isFile() && !info.isHidden();
    }
    // "*.*" stands for every file here, including names without a dot, which the expression built
    // from it would miss.
    if (pattern.isEmpty() || pattern == u"*.*")
        pattern = QStringLiteral("*");
    const QDir dir(slash < 0 ? QStringLiteral(".") : path.left(slash + 1));
    if (!dir.exists())
        return false;
    const QRegularExpression match = wildcardExpression(pattern);
    // Without QDir::Hidden the listing leaves hidden files out, in keeping with the isHidden test
    // above.
    const QStringList names = dir.entryList(QDir::Files);
    return std::any_of(names.cbegin(), names.cend(),
                       [&match](const QString &name) { return match.match(name).hasMatch(); });
}

bool IsHelpDocumentName(QStringView name)
{
    if (name.startsWith(u'.'))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.sliced(dot + 1).startsWith(u"htm", Qt::CaseInsensitive);
}

QString FindIndexDocument(const QString &folder)
{
    // QDir takes an empty path as the current folder, which must not be searched here.
    if (folder.isEmpty())
        return {};
    // Regular files and links to them; no hidden files, no FIFOs or devices.
    const QStringList names = QDir(folder).entryList(QDir::Files);
    QString first;
    for (const QString &name : names) {
        if (!name.startsWith(u"index.htm", Qt::CaseInsensitive) || !IsHelpDocumentName(name))
            continue;
        // Names that differ only in case tie at 0 and are then ordered by character code, so
        // "INDEX.HTM" wins over "index.htm" whatever order the listing has.
        const int order = first.isEmpty() ? -1 : name.compare(first, Qt::CaseInsensitive);
        if (order < 0 || (order == 0 && name < first))
            first = name;
    }
    return first.isEmpty() ? QString() : folder + first;
}

QString ShortenPath(const QString &path, int32_t maxBytes)
{
    if (text::ansiLength(path) < maxBytes)
        return path;
    const int32_t budget = maxBytes - 3;
    if (!path.contains(u'/'))
        return path;
    // Going from the leftmost "/" to the right, the tails get shorter, so the first that fits is
    // the longest. With maxBytes 12 the tail may take 9 bytes: "/home/user/doc.txt" tries tails of
    // 18, 13 and 8 bytes and gives "/ho.../doc.txt".
    for (qsizetype i = path.indexOf(u'/'); i >= 0; i = path.indexOf(u'/', i + 1)) {
        const QString tail = path.mid(i);
        if (text::ansiLength(tail) <= budget)
            return path.left(3) + QStringLiteral("...") + tail;
    }
    // Even the file name is too long: keep as much of its end as the budget allows.
    qsizetype start = path.size();
    // The tail grows backwards by one character while its ANSI length fits, so a two-byte
    // character is taken whole or left out.
    while (start > 0 && text::ansiLength(path.mid(start - 1)) <= budget)
        --start;
    return path.left(3) + QStringLiteral("...") + path.mid(start);
}

QString ProperCasePath(const QString &path)
{
    QString s = path.toLower();
    // The bound leaves a final "/" alone, as no letter follows it. The first letter of a relative
    // path stays lower case: "docs/a" becomes "docs/A".
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s.at(i) == u'/')
            s[i + 1] = s.at(i + 1).toUpper();
    }
    // A colon at index 1 marks a drive letter, so "c:/x" becomes "C:/X".
    if (s.indexOf(u':') == 1)
        s[0] = s.at(0).toUpper();
    return s;
}

QPoint CenteredOrigin(const QRect &screen, const QSize &frame)
{
    // The screen's own origin is added because a further monitor need not start at 0. A frame of
    // 800 x 600 on 1920 x 1080 at (0, 0) goes to (560, 240).
    return QPoint(screen.left() + (screen.width() - frame.width()) / 2,
                  screen.top() + (screen.height() - frame.height()) / 2);
}

void CenterForm(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    // The frame's size is used, title bar and borders included, because move places the frame's
    // corner rather than the client area's.
    window.move(CenteredOrigin(screen->availableGeometry(), window.frameGeometry().size()));
}

QPoint ThirdHeightOrigin(const QRect &screen, const QSize &frame)
{
    // For the same 800 x 600 frame on 1920 x 1080, the free height of 480 puts the top at 160.
    return QPoint(screen.left() + (screen.width() - frame.width()) / 2,
                  screen.top() + (screen.height() - frame.height()) / 3);
}

void CenterFormThird(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    window.move(ThirdHeightOrigin(screen->availableGeometry(), window.frameGeometry().size()));
}

} // namespace mdTips
