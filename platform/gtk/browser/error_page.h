#pragma once

#include <string>
#include <string_view>

namespace platform::gtk {

// The page shown in place of one that could not be loaded. Unlike the engine's own, it has a
// title, so that the document title changes as it does for any other page.
std::string ErrorPageHtml(std::string_view title, std::string_view failingUri, std::string_view reason);

}  // namespace platform::gtk
