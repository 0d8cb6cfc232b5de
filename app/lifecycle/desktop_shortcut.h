#pragma once

// Writes the program's launcher on the user's desktop, replacing an earlier one.
void CreateDesktopShortcut();
