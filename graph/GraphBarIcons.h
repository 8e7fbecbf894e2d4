// The pictures of the graph window's tool bar, drawn in code for each size they are
// shown at.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace GraphBarIcons {

// The picture of the button with that key ("save", "print", "copy", "image", "style",
// "legend") at size by size pixels, on a transparent ground; a null image for another key.
QImage image(const QString &key, int size);

// The button's icon, drawn at 16 and 32 pixels; an empty icon for another key.
QIcon icon(const QString &key);

} // namespace GraphBarIcons
