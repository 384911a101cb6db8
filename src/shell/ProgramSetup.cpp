/*
 * Applies the application-wide setting: the size limit of Qt's pixmap cache.
 */
#include "shell/ProgramSetup.h"

#include <QPixmapCache>

namespace orv {

// Must run after the application object exists and before any window paints.
void setUpApplication() {
  QPixmapCache::setCacheLimit(kPixmapCacheKb);
}

}  // namespace orv
