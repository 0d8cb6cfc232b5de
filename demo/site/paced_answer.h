#pragma once

#include <libsoup/soup.h>

#include <cstdint>

#include "glib_holders.h"
#include "page_content.h"

namespace demo_site {

// One answer that does not go out whole at once: held back, never given, streamed piece by
// piece or broken off (see Delivery). Keeps its message until the message has finished;
// destroying it stops whatever it still had to do.
class PacedAnswer {
 public:
  PacedAnswer(SoupServerMessage* message, PageContent page);
  ~PacedAnswer();
  PacedAnswer(const PacedAnswer&) = delete;
  PacedAnswer& operator=(const PacedAnswer&) = delete;

  // The message has finished or its client has gone.
  bool Done() const { return done_; }

 private:
  void Send();
  void SendNextPiece();
  void BreakOff();

  GObjectHolder<SoupServerMessage> message_;
  PageContent page_;
  GBytesHolder piece_;
  std::uint64_t sent_ = 0;
  guint hold_source_ = 0;
  bool done_ = false;
};

}  // namespace demo_site
