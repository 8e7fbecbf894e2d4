// A log of text lines in the user's temporary folder, named after the program's title.
#pragma once

#include <QFile>
#include <QString>

class clsLogger
{
public:
    // Opens (and empties) <temporary folder>/<title>.log; when that fails an information
    // box says so and the logger writes nothing.
    clsLogger();
    ~clsLogger();
    clsLogger(const clsLogger &) = delete;
    clsLogger &operator=(const clsLogger &) = delete;

    // Writes strMsg and CR LF (UTF-8), straight to the file; nothing without an open log.
    void DumpMessage(const QString &strMsg);
    // Kept for the logger's callers; opening and closing go with the instance's life.
    void Initialize() {}
    void Finalize() {}

private:
    QFile m_file;
};
