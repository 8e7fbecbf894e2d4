// Finding help documents in the help folder.
#include "help/HelpFolder.h"

#include <QFile>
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

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// The sub-folders (not those beginning with ".") and the regular files of a folder whose
// names pass accept, each sorted; links are followed.
template<class Accept>
Entries listFolder(const QString &folder, Accept accept)
{
    Entries entries;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info = {};
            if (::stat(QFile::encodeName(folder + name).constData(), &info) != 0)
                continue;
            isFolder = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if (isFolder && !name.startsWith(u'.'))
            entries.folders.append(name);
        else if (isFile && accept(name))
            entries.documents.append(name);
    }
    ::closedir(dir);
    sortNames(entries.folders);
    sortNames(entries.documents);
    return entries;
}

void walkFolder(const QString &folder, const std::function<void(const QString &)> &visit,
                std::set<FolderId> &visited)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    if (!visited.insert({info.st_dev, info.st_ino}).second)
        return;
    const Entries entries = listFolder(folder, IsHelpDocumentName);
    for (const QString &name : entries.folders)
        walkFolder(folder + name + u'/', visit, visited);
    for (const QString &name : entries.documents)
        visit(folder + name);
}

} // namespace

bool IsHelpDocumentName(QStringView name)
{
    if (name.startsWith(u'.'))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.sliced(dot + 1).startsWith(u"htm", Qt::CaseInsensitive);
}

QString FindIndexDocument(const QString &folder)
{
    const Entries entries = listFolder(folder, [](const QString &name) {
        return name.startsWith(u"index.htm", Qt::CaseInsensitive) && IsHelpDocumentName(name);
    });
    return entries.documents.isEmpty() ? QString() : folder + entries.documents.first();
}

void Walk(const QString &folder, const std::function<void(const QString &path)> &visit)
{
    std::set<FolderId> visited;
    walkFolder(folder, visit, visited);
}

} // namespace HelpFolder
