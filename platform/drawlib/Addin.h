// One installed add-in: what its record says of it, and running it.
#pragma once

#include "platform/drawlib/AddinModule.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace drawlib {

// The argument block of one run, in the order the module receives it.
struct AddinArguments
{
    QString Path;                // 0: the result file's path, "" when none is open
    int32_t File = -1;           // 1: the open file's descriptor; 0 or below: none
    int32_t Step = -1;           // 2: the current step
    int32_t Item = -1;           // 3: the current contour item
    int32_t PickCount = 0;       // 4: the number of picked objects
    std::vector<int32_t> Picks;  // 5: the picked numbers, then 0
    int32_t PickKind = 0;        // 6: 0 none, 1 nodes, 2 elements
};

class Addin
{
public:
    Addin(const QString &recordKey, const QString &fileName, const ModuleDescription &description);
    ~Addin();

    const QString &Name() const { return m_description.Name; }
    const QString &FileName() const { return m_fileName; }
    const QString &Description() const { return m_description.Description; }
    const QString &Provider() const { return m_description.Provider; }
    const QString &Version() const { return m_description.Version; }
    // The icon of the descriptor; a null image when there is none or it cannot be read.
    const QImage &Icon() const { return m_icon; }

    // Runs the module on a copy of args and returns when it has finished; Succeeded and
    // ErrorText then tell how it went. The module gets its own copies of every entry and a
    // duplicate of the descriptor, closed afterwards; only the step and item it leaves are
    // written back into args. The module is loaded on its first run when it is not yet.
    void Run(AddinArguments &args);
    bool Succeeded() const { return m_succeeded; }
    const QString &ErrorText() const { return m_errorText; }

    // The hive key holding this add-in's record.
    const QString &RecordKey() const { return m_recordKey; }
    // Keeps module, already loaded from this add-in's file.
    void setModule(std::unique_ptr<LoadedModule> module) { m_module = std::move(module); }

private:
    QString m_recordKey;
    QString m_fileName;
    ModuleDescription m_description;
    QImage m_icon;
    std::unique_ptr<LoadedModule> m_module;
    bool m_succeeded = false;
    QString m_errorText;
};

} // namespace drawlib
