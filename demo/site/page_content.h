#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo_site {

// How an answer goes out. By default the whole body at once; the other ways let tests play a
// slow, stuck, endless or broken site. The site keeps serving other requests meanwhile.
struct Delivery {
  // The answer is held back this long before it starts.
  unsigned hold_milliseconds = 0;
  // The request is never answered while the site runs.
  bool never_answered = false;
  // Non-zero: the body is repeated until this many bytes have gone out, piece by piece, so
  // that the site never holds a large answer whole in memory.
  std::uint64_t streamed_bytes = 0;
  // A streamed body announces its length (Content-Length); otherwise it goes out chunked.
  bool announces_length = true;
  // Non-zero: the connection is dropped once this many bytes of a streamed body have gone out.
  std::uint64_t break_off_after_bytes = 0;
};

// What the site answers for one path.
struct PageContent {
  std::string body;
  std::string content_type;
  // Sent as they are, e.g. {"Content-Disposition", "attachment; filename=\"a.txt\""}.
  std::vector<std::pair<std::string, std::string>> extra_headers;
  unsigned status = 200;
  Delivery delivery = {};
};

}  // namespace demo_site
