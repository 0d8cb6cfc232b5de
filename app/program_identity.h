#pragma once

#include "app/lifecycle/desktop_entry.h"
#include "built_in_settings.h"
#include "platform/application.h"
#include "platform/executable_path.h"

#include <string>
#include <string_view>

// The resource path of `name` ("main-form.ui", "images/quelvo-player.png") among the resources
// compiled into the executable, which lie under the program's identity.
inline std::string ProgramResource(std::string_view name) {
  return std::string(built_in::ResourcePrefix) + "/" + std::string(name);
}

// Who the program is to the desktop: its desktop id and its windows' icon.
inline platform::ProgramIdentity ProgramIdentity() {
  return {std::string(built_in::DesktopId), ProgramResource("images/quelvo-player.png")};
}

// The program's icon as a picture file: the one the build places beside the executable.
inline std::string ProgramIconFile() { return platform::ExecutableDirectory() + "/" + kProgramIconName; }
