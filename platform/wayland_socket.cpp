#include "platform/wayland_socket.h"

#include <algorithm>
#include <array>

namespace platform {

CompositorSocket CompositorSocketForTheSandbox(std::string_view waylandDisplay) {
  if (!waylandDisplay.starts_with('/')) return CompositorSocket::LentByTheEngine;
  const std::string_view rest = waylandDisplay.substr(1);
  const std::string_view top = rest.substr(0, rest.find('/'));
  // The folders the sandbox makes anew, and the empty name of a path that begins with "//".
  constexpr std::array<std::string_view, 4> kRefused{"", "dev", "proc", "sys"};
  return std::ranges::find(kRefused, top) != kRefused.end() ? CompositorSocket::NotLendable
                                                             : CompositorSocket::LentByTheProgram;
}

}  // namespace platform
