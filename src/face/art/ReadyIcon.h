#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace calc::face::art {

// An icon of pictures already drawn for the sizes it is shown at (the window's icon, the tray's).
// Qt's icon of pixmaps puts every pixmap it hands out into the application's pixmap cache, whose
// trimming timer then wakes an idle program half a minute later and again until the cache is
// empty. These pictures are kept by the icon itself: a size it has is handed out as it is, another
// one is scaled from the nearest larger picture each time, and nothing is cached.
QIcon readyIcon(const QList<QPixmap>& pictures);

} // namespace calc::face::art
