#pragma once

#include <string>
#include <utility>
#include <vector>

namespace demo_site {

// What the site answers for one path.
struct PageContent {
  std::string body;
  std::string content_type;
  // Sent as they are, e.g. {"Content-Disposition", "attachment; filename=\"a.txt\""}.
  std::vector<std::pair<std::string, std::string>> extra_headers;
  unsigned status = 200;
};

}  // namespace demo_site
