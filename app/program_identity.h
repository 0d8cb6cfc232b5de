#pragma once

#include "built_in_settings.h"
#include "platform/application.h"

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
