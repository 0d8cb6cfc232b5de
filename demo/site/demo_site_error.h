#pragma once

#include <stdexcept>

namespace demo_site {

// The site could not start: a port is taken, a certificate is unreadable, and so on.
class DemoSiteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace demo_site
