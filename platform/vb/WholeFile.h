// Writing a whole file so that it is either complete or not changed at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace vb {

// What a write does when its path is a symbolic link.
enum class LinkHandling
{
    WriteThrough, // the link's target is replaced, and made when the link dangles
    ReplaceLink,  // the link itself is replaced by a new file; its target is never touched
};

// Writes bytes to a temporary file beside path and renames it over path once every byte
// is on disk; on failure path is left as it was and errorString (when given) says why.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *errorString = nullptr,
                    LinkHandling links = LinkHandling::WriteThrough);

} // namespace vb
