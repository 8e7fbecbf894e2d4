// A generated help folder for the tests: nested folders, a dot folder, a symbolic-link
// loop, a link to a document outside the folder, a FIFO, a script that looks like a
// document, an upper-case index and a document without a title.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class HelpTree
{
public:
    HelpTree();

    bool isValid() const { return m_valid; }
    // The help folder, ending with "/".
    QString folder() const { return m_dir.path() + QStringLiteral("/help/"); }
    QString path(const QString &relative) const { return folder() + relative; }
    // Writes bytes to a file relative to the help folder, making its folders.
    bool write(const QString &relative, const QByteArray &bytes) const;

    // The documents the walk lists, in walk order, relative to the folder.
    static QStringList walked();
    // The titled documents' titles, sorted as the index lists them.
    static QStringList sortedTitles();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
