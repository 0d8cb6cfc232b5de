# Prints the desktop id of -DHOST=<host>.
include("${SOURCE_DIR}/cmake/DesktopId.cmake")
quelvo_desktop_id("${HOST}" id)
message("${id}")
