#include "app/lifecycle/desktop_shortcut.h"

void CreateDesktopShortcut() {}
