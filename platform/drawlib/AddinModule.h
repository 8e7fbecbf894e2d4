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

// Reads the descriptor of the module at modulePath: a regular file of at most 64 KiB
// holding a JSON object whose "name" is a text that is not blank, with "description",
// "provider", "version" and "icon" (a file name in the module's folder) as optional
// texts. Nothing when it is missing or not so. Line breaks and runs of blanks in the
// name, provider and version become one blank, so that they stay on their line wherever
// they are shown; every text is then made a ShownText, the description keeping its line
// breaks.
std::optional<ModuleDescription> ReadDescriptor(const QString &modulePath);

// Whether ShownText keeps line feeds.
enum class LineBreaks
{
    Drop,
    Keep,
};

// text as a module's text is shown: without control characters (line feeds kept when
// asked) and without the bidirectional marks, embeddings, overrides and isolates (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which could make a module's name
// read as another one.
QString ShownText(const QString &text, LineBreaks lineBreaks = LineBreaks::Drop);

// True when path is an absolute path, without the wildcards a file search would match
// against other names, of a regular file: the file started or loaded is the file checked,
// never one that a search (the loader's library path, the working folder) would find.
bool IsStartableFile(const QString &path);

// True when path is a regular file holding an ELF shared object of this machine's class,
// byte order and architecture. Reads its header only; nothing of it runs.
bool IsSharedObjectForThisMachine(const QString &path);

// True when path is a startable file (IsStartableFile) and a shared object of this
// machine: the only modules that are loaded.
bool IsRunnableModule(const QString &path);

} // namespace AddinModule

// A module loaded into the program with its entry point. Unloaded when destroyed.
class LoadedModule
{
public:
    ~LoadedModule();
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    // Loads the module at path (its initialisers run now) and finds its entry point;
    // nothing, with the loader's reason in error, when either fails. A path that is no
    // runnable module (AddinModule::IsRunnableModule) is never handed to the loader: error
    // then says "このモジュールを実行することはできません。".
    static std::unique_ptr<LoadedModule> load(const QString &path, QString &error);

    // Calls the entry point; answers its result.
    int run(velorn_addin_args &args, char *errorText, size_t errorSize) const;

private:
    LoadedModule() = default;

    void *m_handle = nullptr;
    int (*m_entry)(velorn_addin_args *, char *, size_t) = nullptr;
};

} // namespace drawlib
