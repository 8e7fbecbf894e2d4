// Add-in modules and external tools: the program's one add-in manager, installing the
// modules found in the add-in folder, running an add-in on the open result and the picks,
// and the external tools registered in the settings hive.
#pragma once

#include "platform/vb/Runtime.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class clsMouse;
class clsStringArray;
struct ResultModel;
namespace drawlib {
class AddinManager;
}

// The add-in manager of the run: null before InitAddinManager and after TermAddinManager.
extern std::shared_ptr<drawlib::AddinManager> gAddinManager;

// One registered external tool.
struct ToolInfo
{
    QString Name;         // menu caption
    QString Description;  // status-bar hint
    QString Module;       // the program to start
    int32_t IconIndex = -1;
    QString Args;         // the argument template, with macros
    bool Wait = false;    // read and kept; a start never waits
    bool Missing = false; // the program was not found when the tool was read
    QImage Icon;          // null: programs here carry no icons of their own
};

namespace mdAddIn {

// ---- Add-in modules ----------------------------------------------------------------------

// The folder "addin" beside the program, ending with "/".
QString AddinFolder();

// Creates gAddinManager and initialises it with the program's title. False when that
// failed; error then holds the error raised, when one was.
bool InitAddinManager(std::optional<vb::Error> *error = nullptr);

// Offers the module files of folder (a separator is added when missing) for installation
// with one question, installs them all after Yes and reports the outcome. Nothing at all
// when the folder holds none.
void AutoInstallAddins(const QString &folder);

// The step and item a module left, where they differ from the model's and are a step and
// an item of the open result; the caller applies them as a choice of the step and item.
struct AddinPosition
{
    std::optional<int32_t> Step;
    std::optional<int32_t> Item;
};

// Runs add-in index (from 1) on the model's path, file, step and item and on the picks,
// all handed over as copies; a failed run is reported in a message box. Nothing happens
// while an add-in runs already or without a manager.
AddinPosition RunAddin(int32_t index, const ResultModel &model, const clsMouse &picks);

// True while an add-in runs: closing the program, the add-in manager dialog and another
// add-in must wait.
bool IsAddinRunning();

// Terminates and releases the manager; nothing while an add-in runs.
void TermAddinManager();

// ---- External tools ------------------------------------------------------------------------

// Reads the tools registered under "Software\Project Quarn\velorn\1.0\Tools". Reads only:
// a missing key or an unreadable hive leaves the list empty.
void LoadTools();
// Reads one tool's key into tool; True when the tool can be offered.
bool ReadTool(const QString &keyPath, ToolInfo &tool);
// The macros of the tool arguments with their values: "%f" the result path, "%p" its
// folder, "%a" the program folder, "%r" the product key, "%t" the tools key.
clsStringArray BuildToolMacros();
// The tool's arguments: template split into arguments first, then each argument's macros
// replaced in one pass, so that no value is expanded again. An argument written without
// quotes that expands to nothing is left out ("%f" with no result open); a quoted one
// stays, empty or not ("" and "%f" in quotes).
QStringList ToolArguments(const QString &strTemplate, const clsStringArray &cMacros);
// Starts tool index (from 0) without a shell and without waiting. A program that is not
// an absolute path of a regular file without wildcards, or that cannot be started, gives
// "このモジュールを実行することはできません。". Nothing for an index outside the list.
void RunTool(int32_t index);
int32_t GetToolCount();
// A copy of tool index; vb::Error 9 outside 0 to GetToolCount() - 1.
ToolInfo GetTool(int32_t index);

} // namespace mdAddIn
