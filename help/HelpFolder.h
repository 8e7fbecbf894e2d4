// The help folder: which files are help documents, the folder's index document and the
// walk over every document below a folder. Free of widgets.
//
// Help documents are matched without regard to letter case: a file is one when its last
// suffix begins with "htm" ("a.HTML" is one, "a.htm.sh" is not) and it is not hidden. The
// rule lives in mdTips, so that the folder chooser accepts exactly the folders the help
// commands open.
#pragma once

#include "core/mdTips.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace HelpFolder {

using mdTips::FindIndexDocument;
using mdTips::IsHelpDocumentName;

// Calls visit with the path of every help document below folder (which ends with "/"):
// in each folder its sub-folders first, depth first, then its own documents, names in
// order without regard to case. Folders whose name begins with "." are not entered, a
// link is followed only to a folder or file inside folder's own tree (compared by
// canonical path), each folder is visited once however many links lead to it, only
// regular files count, and files and folders whose names are no UTF-8 are left out. A
// link may change after the walk checked it: documents are read with
// HelpDocument::ReadBytes(path, folder), which checks the very file it opens.
void Walk(const QString &folder, const std::function<void(const QString &path)> &visit);

// The file URL a document at path is handed to the desktop by. Whatever opens a URL removes
// its "." and ".." as text, so they are resolved first as the system resolves them
// (vb::AbsoluteName); an empty URL, which opens nothing, when that name is no text.
QUrl DocumentUrl(const QString &path);

} // namespace HelpFolder
