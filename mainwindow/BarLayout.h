// The main window's menu bar, tool bars, sub-menus and context menu as it is created.
#pragma once

namespace bar {
class ActiveBar;
}

namespace BarLayout {

// Adds every band and tool of the main window to an empty bar: names, IDs, captions, menu
// texts, hints, shortcut keys, images, combo tools, sub-menus and separators. Every tool
// starts enabled and unchecked; "tbSlideShow" starts hidden.
void build(bar::ActiveBar &bar);

} // namespace BarLayout
