// What the add-in manager knows of a module file without running it (its descriptor and
// whether it is a shared object for this machine), and a module loaded to run.
#pragma once

#include <QString>

#include <memory>
#include <optional>

struct velorn_addin_args;

namespace drawlib {

// The texts a module's descriptor file gives; IconFile is a path, empty for none.
struct ModuleDescription
{
    QString Name;
    QString Description;
    QString Provider;
    QString Version;
    QString IconFile;
};

namespace AddinModule {

// The descriptor beside modulePath: the same path with ".addin" in place of ".so".
QString DescriptorPath(const QString &modulePath);

// Reads the descriptor of the module at modulePath: a JSON object of at most 64 KiB whose
// "name" is a text that is not blank, with "description", "provider", "version" and
// "icon" (a file name in the module's folder) as optional texts. Nothing when it is
// missing or not so. Line breaks and runs of blanks in the name, provider and version
// become one blank, so that they stay on their line wherever they are shown.
std::optional<ModuleDescription> ReadDescriptor(const QString &modulePath);

// True when path is a regular file holding an ELF shared object of this machine's class,
// byte order and architecture. Reads its header only; nothing of it runs.
bool IsSharedObjectForThisMachine(const QString &path);

} // namespace AddinModule

// A module loaded into the program with its entry point. Unloaded when destroyed.
class LoadedModule
{
public:
    ~LoadedModule();
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    // Loads the module at path (its initialisers run now) and finds its entry point;
    // nothing, with the loader's reason in error, when either fails.
    static std::unique_ptr<LoadedModule> load(const QString &path, QString &error);

    // Calls the entry point; answers its result.
    int run(velorn_addin_args &args, char *errorText, size_t errorSize) const;

private:
    LoadedModule() = default;

    void *m_handle = nullptr;
    int (*m_entry)(velorn_addin_args *, char *, size_t) = nullptr;
};

} // namespace drawlib
