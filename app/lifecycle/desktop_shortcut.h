#pragma once

// Writes the program's launcher on the user's desktop, replacing an earlier one. A desktop
// without a folder is passed over in silence; a launcher that cannot be written is reported
// in a message box, and the caller goes on either way.
void CreateDesktopShortcut();
