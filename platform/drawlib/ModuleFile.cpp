// A module file and its installation.
#include "platform/drawlib/ModuleFile.h"

#include "platform/drawlib/AddinManager.h"

#include <QFileInfo>

namespace drawlib {

ModuleFile::ModuleFile(std::weak_ptr<AddinManager> manager, const QString &fileName,
                       const std::optional<ModuleDescription> &description, bool runnable)
    : m_manager(std::move(manager))
    , m_fileName(fileName)
    , m_cannotInstall(!description || !runnable)
{
    // Without a descriptor only the name is filled in, from the file name without its folder; the
    // other texts keep their defaults.
    if (description)
        m_description = *description;
    else
        m_description.Name = AddinModule::ShownText(QFileInfo(fileName).fileName());
}

bool ModuleFile::Install() const
{
    // The lock keeps the manager alive until install returns; if it is already gone, the result is
    // False.
    const std::shared_ptr<AddinManager> manager = m_manager.lock();
    return manager && manager->install(*this);
}

} // namespace drawlib
