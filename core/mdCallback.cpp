// The activation hook over the application's state signal and the font table over
// Qt's font database.
#include "core/mdCallback.h"

#include "core/clsHashTable.h"
#include "core/mdApplication.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

clsHashTable *gFontTable = nullptr;

namespace mdCallback {

namespace {

std::unique_ptr<clsHashTable> fontTableStorage;

struct Hook
{
    QPointer<QWidget> window;
    QMetaObject::Connection connection;
};

Hook hook;

bool isVerticalFace(const QString &face)
{
    return face.startsWith(u'@') || face.startsWith(u'\xFF20');
}

} // namespace

void HookWindow(QWidget *hWnd)
{
    if (hWnd == nullptr || qGuiApp == nullptr)
        return;
    if (hook.window)
        UnhookWindow(hook.window);
    hook.window = hWnd;
    // The window is the context, so the connection ends with it.
    hook.connection = QObject::connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, hWnd,
        [](Qt::ApplicationState state) {
            mdApplication::SetGraphWindowsVisible(state == Qt::ApplicationActive);
        });
}

void UnhookWindow(QWidget *hWnd)
{
    if (hWnd == nullptr || hook.window != hWnd)
        return;
    QObject::disconnect(hook.connection);
    hook = Hook{};
}

clsHashTable &FillFontTable()
{
    if (gFontTable == nullptr) {
        fontTableStorage = std::make_unique<clsHashTable>();
        gFontTable = fontTableStorage.get();
    }
    if (gFontTable->Count() > 0)
        return *gFontTable;

    // Faces equal without regard to case share one entry, flagged when any is scalable;
    // the table is filled in one batch so it is ordered once, at its first lookup.
    QMap<QString, std::pair<QString, int32_t>> faces;
    const QStringList families = QFontDatabase::families();
    for (const QString &face : families) {
        if (isVerticalFace(face))
            continue;
        const int32_t outline = QFontDatabase::isSmoothlyScalable(face) ? 1 : 0;
        const QString key = face.toCaseFolded();
        const auto it = faces.find(key);
        if (it == faces.end())
            faces.insert(key, {face, outline});
        else
            it->second |= outline;
    }
    for (const auto &[face, outline] : std::as_const(faces))
        gFontTable->Add(face, outline);
    return *gFontTable;
}

} // namespace mdCallback
