#pragma once

#include <string>
#include <vector>

// Notes every message dialog that appears while it exists. A dialog that no test expects is
// closed again, so that an unexpected one fails the test instead of blocking it.
class DialogWatch {
 public:
  DialogWatch();
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

  const std::vector<std::string>& Seen() const { return seen_; }

 private:
  unsigned source_ = 0;
  std::vector<std::string> seen_;
};
