// Opening a result, the open dialog, the recent-file list and the window caption.
#include "mainwindow/frmMain.h"

#include "core/SettingRegistry.h"
#include "core/clsRegEdit.h"
#include "core/mdApplication.h"
#include "core/mdApplicationPropertyFile.h"
#include "core/mdTips.h"
#include "mainwindow/ScreenView.h"
#include "model/ResultModel.h"
#include "platform/registry/Hive.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

const QString kRecentFilesKey = QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Recent Files");
constexpr int32_t kRecentFilesStored = 10;

// The path a recent entry keeps: absolute, naming the file the system opens by path
// (vb::AbsoluteName: a relative path made so from the working folder's bytes, ".." after a
// link the link target's parent). Empty when that path cannot be kept as text (the working
// folder's name is no UTF-8): its decoded text would name another file.
QString recentPath(const QString &path)
{
    const vb::GivenName name = vb::AbsoluteName(QFile::encodeName(path));
    return name.usable ? name.text : QString();
}

QStringList entries(const clsStringArray &list)
{
    QStringList texts;
    for (int32_t i = 0; i < list.Count(); ++i)
        texts.append(list.Item(i));
    return texts;
}

void setEntries(clsStringArray &list, const QStringList &texts)
{
    list.Clear();
    for (const QString &text : texts)
        list.Add(text, true);
}

// Whether a value of the recent-file key is an entry of the list: a REG_SZ value named by a
// whole number. Every other value (a count or a note kept there by hand, a number of
// another type) is no entry, and stays as it is.
bool isEntry(QStringView name, int32_t type)
{
    return type == REG_SZ && !settingRegistry::digitsAfter({}, name).isEmpty();
}

// The open recent-file key as the list reads it.
struct RecentKey
{
    QStringList entries; // the entries' texts in the order of their numbers
    QSet<QString> others; // the names of the other values
};

RecentKey readRecentKey(const clsRegEdit &reg)
{
    std::vector<std::pair<QString, QString>> numbered; // number without leading zeros, text
    RecentKey key;
    QString name;
    int32_t type = 0;
    QVariant value;
    for (int32_t i = 0; reg.EnumRegValue(i, name, type, value); ++i) {
        if (!isEntry(name, type)) {
            key.others.insert(name);
            continue;
        }
        qsizetype zeros = 0;
        while (zeros < name.size() && name[zeros] == u'0')
            ++zeros;
        numbered.emplace_back(name.mid(zeros), value.toString());
    }
    // Numbers of any length compare by their digits; one number twice keeps the key's order.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    for (const auto &entry : numbered)
        key.entries.append(entry.second);
    return key;
}

// Appends to list, until it holds limit entries, each stored entry that names an existing
// file, as its recent path, when that path can be kept and the list does not hold it yet.
void appendStoredEntries(const QStringList &stored, QStringList &list, qsizetype limit)
{
    QSet<QString> listed(list.begin(), list.end());
    for (const QString &text : stored) {
        if (list.size() >= limit)
            return;
        if (text.isEmpty() || !QFileInfo(text).isFile())
            continue;
        const QString entry = recentPath(text);
        if (!entry.isEmpty() && !listed.contains(entry)) {
            listed.insert(entry);
            list.append(entry);
        }
    }
}

} // namespace

void frmMain::OpenResult(const QString &given)
{
    // Known by its absolute name from here on, as the recent list keeps it: the properties,
    // every message, the property file and what the add-ins receive name its folder. A name
    // whose absolute text would name another file (a working folder named in no UTF-8) is
    // kept as given.
    const vb::GivenName whole = vb::AbsoluteName(QFile::encodeName(given));
    const QString path = whole.usable ? whole.text : given;
    // A file dropped during a show: the show ends first, so the previous result gets back
    // its own contour settings before they are saved, and the new one starts from them.
    if (bSlideShow)
        ToggleSlideShow();
    if (IsOpen() && gSettings.AutoSave) {
        if (const QString failure = savePropertyFile(); !failure.isEmpty())
            mdApplication::ShowMessage(failure, vb::vbCritical | vb::vbOKOnly);
    }
    cMouse.Clear();
    mdApplication::UnloadGraphWindows();

    if (!mdVelornResultModel::OpenResultFile(path, gResultModel)) {
        // The previous result goes too, with its display settings, and the window is left as
        // a start leaves it: nothing of that result is shown again. Only its vector item sets
        // stay listed, with the settings that hold them, until the next result brings its
        // own (a choice among them shows nothing).
        mdVelornResultModel::CloseResultFile(gResultModel);
        gResultModel = ResultModel{};
        VectorSettings vector = std::move(gSettings.Vector);
        mdApplication::InitDrawSettings(gSettings);
        gSettings.Vector.Items = std::move(vector.Items);
        gSettings.Vector.ItemCount = vector.ItemCount;
        gSettings.Vector.DefaultItem = vector.DefaultItem;
        ShowNoResult();
        mdApplication::ShowMessage(QStringLiteral("ファイルの形式が不正です。\r\n") + path,
                                   vb::vbCritical | vb::vbOKOnly);
        return;
    }

    if (!mdApplication::LoadPropertyFile(gSettings, gResultModel))
        mdApplication::ResetDrawSettings(gSettings, gResultModel);
    // A property file written for another version of the result may remember a step,
    // item or standard step the result no longer has.
    DifferenceSettings &difference = gSettings.Difference;
    if (difference.StandardStep < -1 || difference.StandardStep >= gResultModel.StepCount)
        difference.StandardStep = -1;
    const int32_t step = std::clamp(gResultModel.CurrentStep, 0,
                                    std::max(gResultModel.StepCount - 1, 0));
    const int32_t item = std::clamp(gResultModel.CurrentItem, 0,
                                    std::max(gResultModel.ItemCount - 1, 0));
    // The file is sound but the remembered step may not be (the file was cut short since):
    // the first step that can be read is shown instead.
    int32_t unreadable = -1;
    if (!mdVelornResultModel::LoadStep(step, item, gResultModel, false, difference.StandardStep)
        && step < gResultModel.StepCount) {
        unreadable = step;
        for (int32_t k = 0; k < gResultModel.StepCount; ++k) {
            if (k != step && mdVelornResultModel::LoadStep(k, item, gResultModel, false, difference.StandardStep))
                break;
        }
    }

    bModelChanged = true;
    cMouse.Clear();

    // A file whose path cannot be kept is opened all the same, but not listed.
    if (whole.usable) {
        QStringList recent = entries(cRecentFiles);
        recent.removeAll(path);
        recent.prepend(path);
        setEntries(cRecentFiles, recent);
        m_openedRecent.removeAll(path);
        m_openedRecent.prepend(path);
        if (m_openedRecent.size() > kRecentFilesStored)
            m_openedRecent.removeLast();
        BuildRecentMenu();
    }

    ResetModelExtent();
    if (!isVisible()) {
        // The view takes its size as the window shows: the zoom below paints it, once.
        const bool busy = std::exchange(bBusy, true);
        show();
        bBusy = busy;
    }
    UpdateCaption();
    UpdateToolStates(true);
    setZoom(0);
    m_toldStandardStep = -1;
    TellUnreadableStep(unreadable);
}

bool frmMain::ShowFileDialog(QString &path)
{
    mdApplication::HideGraphWindows();
    const QString title = vb::AppTitle();
    const QString filter = title + QStringLiteral(" 計算結果ファイル(*.qvd);;すべてのファイル(*.*)");
    const QString start = path.isEmpty() ? QDir::currentPath() : path;
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, filter);
    mdApplication::ShowGraphWindows();
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

void frmMain::LoadRecentFiles()
{
    clsRegEdit reg;
    // A missing key is not created here: loading alone never writes the registry.
    if (!settingRegistry::openExisting(reg, kRecentFilesKey))
        return;
    QStringList recent;
    appendStoredEntries(readRecentKey(reg).entries, recent, std::numeric_limits<qsizetype>::max());
    setEntries(cRecentFiles, recent);
}

void frmMain::SaveRecentFiles()
{
    // Nothing opened here: the list stays as the hive holds it, whoever stored it.
    if (m_openedRecent.isEmpty())
        return;
    try {
        // The files opened here in front of the list the hive holds now, which another
        // instance may have changed since this one read it.
        clsRegEdit reg;
        QStringList recent = m_openedRecent;
        RecentKey stored;
        if (settingRegistry::openExisting(reg, kRecentFilesKey)) {
            stored = readRecentKey(reg);
            reg.CloseRegKey();
            appendStoredEntries(stored.entries, recent, kRecentFilesStored);
        }
        // The entries take the numbers from 1 up that no other value of the key takes.
        settingRegistry::StoredKey values;
        QSet<QString> names;
        for (qsizetype number = 1; values.size() < recent.size(); ++number) {
            const QString name = QString::number(number);
            if (!stored.others.contains(name)) {
                settingRegistry::addText(values, name, recent[values.size()]);
                names.insert(name);
            }
        }
        settingRegistry::writeChangedValues(reg, kRecentFilesKey, values, nullptr);
        // The key's entries are that list alone: an entry it dropped (a duplicate, a file
        // that is gone) never comes back.
        settingRegistry::removeValues(kRecentFilesKey, [&names](const registry::NamedValue &v) {
            return isEntry(v.name, int32_t(v.value.type)) && !names.contains(v.name);
        });
        registry::whenWritten([this] { m_openedRecent.clear(); });
    } catch (const vb::Error &) {
        // The list is left as far as it got.
    }
}

void frmMain::ResetModelExtent()
{
    float minX = 1e20f;
    float minY = 1e20f;
    float maxX = -1e20f;
    float maxY = -1e20f;
    for (const ResultNode &node : gResultModel.Mesh.Nodes()) {
        if (node.X < minX)
            minX = node.X;
        if (node.X > maxX)
            maxX = node.X;
        if (node.Y < minY)
            minY = node.Y;
        if (node.Y > maxY)
            maxY = node.Y;
    }
    if (minX > maxX || minY > maxY) // no node with finite coordinates
        minX = maxX = minY = maxY = 0;
    float width = std::abs(maxX - minX);
    float height = std::abs(maxY - minY);
    // One node, or every node on one point: a box of 200 around it.
    if (width == 0 && height == 0) {
        minX -= 100;
        maxX += 100;
        minY -= 100;
        maxY += 100;
        width = height = 200;
    }
    // Nodes on one line take their margin from the side that has a length.
    const float margin = width == 0    ? height * 0.1f
                         : height == 0 ? width * 0.1f
                                       : std::min(width, height) * 0.1f;
    cMeshBounds.SetRect(minX - margin, maxY + margin, maxX + margin, minY - margin);
    cViewWindow.SetRect(minX - margin, maxY + margin, maxX + margin, minY - margin);
}

void frmMain::UpdateCaption()
{
    QString name = QStringLiteral("(未定義)");
    if (IsOpen()) {
        QString folder, baseName, extension;
        name = mdTips::SplitFileName(gResultModel.Path, 1, folder, baseName, extension);
    }
    QString caption = vb::AppTitle() + QStringLiteral(" - ") + name;
    if (bSlideShow)
        caption += QStringLiteral(" [スライドショー]");
    setWindowTitle(caption);
}
