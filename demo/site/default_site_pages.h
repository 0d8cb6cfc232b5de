#pragma once

#include <map>
#include <string>

#include "page_content.h"

namespace demo_site {

// The demo pages (from www/, compiled in), keyed by request path.
std::map<std::string, PageContent> DefaultSitePages();

}  // namespace demo_site
