// Finding help documents in the help folder.
#include "help/HelpFolder.h"

#include "platform/vb/GivenName.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace HelpFolder {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct Entries
{
    QStringList folders;
    QStringList documents;
};

struct WalkState
{
    QString root; // the canonical path of the walked folder, ending with "/"
    std::set<FolderId> visited;
};

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// True when path, every link in it resolved, lies inside the tree of root (a canonical
// path ending with "/"); False when it cannot be resolved.
bool insideTree(const QString &path, const QString &root)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (canonical + u'/').startsWith(root);
}

// The sub-folders (not those beginning with ".") and the help documents among the regular
// files of a folder, those whose names are UTF-8, each sorted. Links are followed; a link
// to a file counts only when the file lies inside root's tree (links to folders are
// checked as they are entered).
Entries listFolder(const QString &folder, const QString &root)
{
    Entries entries;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        // A name that is no UTF-8 would be handed on as its decoded text, the path of
        // another file or of none: such files and folders are left out.
        const vb::GivenName given = vb::DecodeName(entry->d_name);
        const QString &name = given.text;
        if (!given.usable || name == u"." || name == u"..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        const bool resolved = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        if (resolved) {
            struct stat info = {};
            if (::stat(QFile::encodeName(folder + name).constData(), &info) != 0)
                continue;
            isFolder = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if (isFolder && !name.startsWith(u'.'))
            entries.folders.append(name);
        else if (isFile && IsHelpDocumentName(name) && (!resolved || insideTree(folder + name, root)))
            entries.documents.append(name);
    }
    ::closedir(dir);
    sortNames(entries.folders);
    sortNames(entries.documents);
    return entries;
}

void walkFolder(const QString &folder, const std::function<void(const QString &)> &visit, WalkState &state)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // A link may lead anywhere, up to "/": only folders of the walked tree are entered.
    if (!insideTree(folder, state.root))
        return;
    if (!state.visited.insert({info.st_dev, info.st_ino}).second)
        return;
    const Entries entries = listFolder(folder, state.root);
    for (const QString &name : entries.folders)
        walkFolder(folder + name + u'/', visit, state);
    for (const QString &name : entries.documents)
        visit(folder + name);
}

} // namespace

void Walk(const QString &folder, const std::function<void(const QString &path)> &visit)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    WalkState state;
    state.root = canonical.endsWith(u'/') ? canonical : canonical + u'/';
    walkFolder(folder, visit, state);
}

QUrl DocumentUrl(const QString &path)
{
    const vb::GivenName name = vb::AbsoluteName(QFile::encodeName(path));
    return name.usable ? QUrl::fromLocalFile(name.text) : QUrl();
}

} // namespace HelpFolder
