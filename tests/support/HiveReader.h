// The settings hive as the independent reader of the test tools (read_hive.py) sees it.
#pragma once

#include <QJsonObject>
#include <QString>

// {key: [[name, kind, value], ...]} for the hive file at path; the reader's complaint is
// reported as a test failure and answers an empty object.
QJsonObject ReadHiveWithPython(const QString &path);
