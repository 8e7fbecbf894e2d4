// The 16 by 16 images of the main window's tools, drawn in code.
#pragma once

#include <QImage>
#include <QString>

namespace BarIcons {

// The image of the named tool on a transparent ground; a null image for a tool without one.
QImage image(const QString &toolName);

} // namespace BarIcons
