// The add-in manager: finds module files in a folder, installs them, keeps the installed
// add-ins as records in the settings hive (in the order installed) and brackets their runs.
#pragma once

#include "platform/drawlib/AddinList.h"
#include "platform/drawlib/ModuleFileList.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace drawlib {

class ModuleFile;

// Made through std::make_shared: the module files it finds keep a weak reference to it.
class AddinManager : public std::enable_shared_from_this<AddinManager>
{
public:
    AddinManager();
    ~AddinManager();
    AddinManager(const AddinManager &) = delete;
    AddinManager &operator=(const AddinManager &) = delete;

    // Reads the add-ins installed for the program of that title (nothing of them is
    // loaded yet). Raises vb::Error 5 for a title that is empty or holds "\" or a line
    // break, which cannot name its records.
    void Initialize(const QString &appTitle);
    // Forgets and unloads the installed add-ins; nothing while an add-in runs.
    void Terminate();

    // Around every run; nested runs count. While one runs nothing is installed, removed,
    // refreshed or unloaded.
    void BeginRun() { ++m_runs; }
    void EndRun() { m_runs = std::max(m_runs - 1, 0); }
    bool IsRunning() const { return m_runs > 0; }

    AddinList &Addins() { return m_addins; }
    // Reads the records again (keeping the add-ins still recorded, loaded as they are);
    // nothing changes when the hive cannot be read.
    void Refresh();
    // The "*.so" files of folder that are not installed, in file-name order. bAll is
    // accepted for both callers; neither gets installed modules again.
    ModuleFileList FindModules(const QString &folder, bool bAll);

private:
    friend class ModuleFile;
    friend class AddinList;

    bool install(const ModuleFile &file);
    bool uninstall(int32_t n);
    bool isInstalled(const QString &canonicalPath) const;

    QString m_recordsKey; // empty until initialised
    AddinList m_addins;
    int32_t m_runs = 0;
};

} // namespace drawlib
