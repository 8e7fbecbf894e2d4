// The help folder: which files are help documents, the folder's index document and the
// walk over every document below a folder. Free of widgets.
//
// Help documents are matched without regard to letter case: a file is one when its last
// suffix begins with "htm" ("a.HTML" is one, "a.htm.sh" is not) and it is not hidden.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace HelpFolder {

// True for the name of a help document (see above).
bool IsHelpDocumentName(QStringView name);

// The path of the first regular file in folder (which ends with "/") whose name, in any
// letter case, matches "index.htm*" and is a help document's name; "" when there is none.
QString FindIndexDocument(const QString &folder);

// Calls visit with the path of every help document below folder (which ends with "/"):
// in each folder its sub-folders first, depth first, then its own documents, names in
// order without regard to case. Folders whose name begins with "." are not entered, each
// folder is visited once however many links lead to it, and only regular files count.
void Walk(const QString &folder, const std::function<void(const QString &path)> &visit);

} // namespace HelpFolder
