#pragma once

#include <string>
#include <string_view>

// The browsers' profile folder "CustomCache". A copy of the program in a folder that is its
// user's own to write (unpacked into the home folder, say) keeps it beside the executable. An
// installed copy's folder is nobody's own (root could write it, but must not fill a package's
// folder with a profile), and its users must not share one profile: each user's lies in that user's
// own cache folder, under "quelvo-player". The start-up wipe, the browsers, the one running
// copy per profile and the wipe on exit all act on this one folder.
std::string ProfileFolder();

// The rule behind ProfileFolder, for the given places (folders without a trailing separator
// give the same answers as with one).
std::string ProfileFolderFor(std::string_view executableFolder, bool executableFolderWritable,
                             std::string_view userCacheFolder);
