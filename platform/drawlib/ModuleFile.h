// A module file found in a folder, not installed yet.
#pragma once

#include "platform/drawlib/AddinModule.h"

#include <QString>

#include <memory>

namespace drawlib {

class AddinManager;

class ModuleFile
{
public:
    // The file at fileName, as its descriptor describes it (description is nothing when
    // the descriptor is missing or invalid: the name is then the file's name).
    ModuleFile(std::weak_ptr<AddinManager> manager, const QString &fileName,
               const std::optional<ModuleDescription> &description, bool runnable);

    const QString &Name() const { return m_description.Name; }
    const QString &FileName() const { return m_fileName; }
    const QString &Description() const { return m_description.Description; }
    const QString &Provider() const { return m_description.Provider; }
    const QString &Version() const { return m_description.Version; }
    // True for a file that is no runnable module (AddinModule::IsRunnableModule) or lacks
    // a valid descriptor.
    bool CannotInstall() const { return m_cannotInstall; }

    // Installs the module through the manager that found it: loads it and records it.
    // False when it cannot be installed, is installed already, or the manager is gone.
    bool Install() const;

private:
    std::weak_ptr<AddinManager> m_manager;
    QString m_fileName;
    ModuleDescription m_description;
    bool m_cannotInstall = true;
};

} // namespace drawlib
