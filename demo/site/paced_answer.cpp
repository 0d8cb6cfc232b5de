/*
 * Answers one HTTP request at the pace its page's Delivery asks for. The constructor sends at
 * once, pauses the message until a timer fires, or pauses it with nothing set to resume it. Send
 * hands over a plain body whole; for a streamed one it queues a first piece, and each wrote-chunk
 * signal then has SendNextPiece queue another, with sent_ counting the bytes queued so far.
 * Signals and timer hold a bare pointer to the object, so the destructor withdraws them.
 */
#include "paced_answer.h"

#include <algorithm>
#include <string>
#include <utility>

namespace demo_site {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

// One piece of a streamed body: the page's body repeated (a blank page streams "x").
GBytes* RepeatedPiece(const std::string& body) {
  // An empty pattern would never lengthen the piece, and the loop below would not end.
  const std::string pattern = body.empty() ? std::string("x") : body;
  std::string piece;
  piece.reserve(kPieceBytes + pattern.size());
  while (piece.size() < kPieceBytes) piece += pattern;
  // Cuts the last repeat short: a 3-byte body reaches 65538 bytes after 21846 repeats and is
  // trimmed to 65536. The pattern therefore starts afresh at each piece.
  piece.resize(kPieceBytes);
  return g_bytes_new(piece.data(), piece.size());
}

}  // namespace

PacedAnswer::PacedAnswer(SoupServerMessage* message, PageContent page)
    : message_(SOUP_SERVER_MESSAGE(g_object_ref(message))), page_(std::move(page)) {
  auto finish = +[](SoupServerMessage*, gpointer self) { static_cast<PacedAnswer*>(self)->done_ = true; };
  g_signal_connect(message, "finished", G_CALLBACK(finish), this);
  g_signal_connect(message, "disconnected", G_CALLBACK(finish), this);

  if (page_.delivery.never_answered) {
    soup_server_message_pause(message);
  } else if (page_.delivery.hold_milliseconds > 0) {
    soup_server_message_pause(message);
    hold_source_ = g_timeout_add(page_.delivery.hold_milliseconds,
                                 +[](gpointer data) -> gboolean {
                                   auto* self = static_cast<PacedAnswer*>(data);
                                   // Returning G_SOURCE_REMOVE ends this source, so its id must
                                   // not be left for the destructor to remove again.
                                   self->hold_source_ = 0;
                                   // Status, headers and body must be in place before the message
                                   // is unpaused.
                                   self->Send();
                                   soup_server_message_unpause(self->message_.get());
                                   return G_SOURCE_REMOVE;
                                 },
                                 this);
  } else {
    Send();
  }
}

PacedAnswer::~PacedAnswer() {
  if (hold_source_ != 0) g_source_remove(hold_source_);
  g_signal_handlers_disconnect_matched(message_.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
}

void PacedAnswer::Send() {
  SoupServerMessage* message = message_.get();
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_server_message_set_status(message, page_.status, nullptr);
  for (const auto& [name, value] : page_.extra_headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());

  if (page_.delivery.streamed_bytes == 0) {
    soup_server_message_set_response(message, page_.content_type.c_str(), SOUP_MEMORY_COPY, page_.body.data(),
                                     page_.body.size());
    return;
  }
  soup_message_headers_replace(headers, "Content-Type", page_.content_type.c_str());
  if (page_.delivery.announces_length)
    soup_message_headers_set_content_length(headers, static_cast<goffset>(page_.delivery.streamed_bytes));
  else
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  // Without accumulation libsoup lets go of chunks once written, so memory use does not grow with
  // the streamed length.
  soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
  piece_.reset(RepeatedPiece(page_.body));
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage*, guint, gpointer self) {
                     static_cast<PacedAnswer*>(self)->SendNextPiece();
                   }),
                   this);
  SendNextPiece();
}

void PacedAnswer::SendNextPiece() {
  const Delivery& delivery = page_.delivery;
  SoupMessageBody* body = soup_server_message_get_response_body(message_.get());
  // Tested before completion, so a break-off equal to the streamed length still cuts the
  // connection. With 200000 streamed and a break-off at 100000, pieces of 65536 and 34464 bytes go
  // out, and the next call breaks off.
  if (delivery.break_off_after_bytes > 0 && sent_ >= delivery.break_off_after_bytes) {
    BreakOff();
    return;
  }
  const std::uint64_t end = delivery.break_off_after_bytes > 0
                                ? std::min(delivery.break_off_after_bytes, delivery.streamed_bytes)
                                : delivery.streamed_bytes;
  if (sent_ >= end) {
    soup_message_body_complete(body);
    return;
  }
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, end - sent_));
  // Full pieces share one buffer by reference; a shorter last one is a slice of it.
  GBytesHolder piece(size == kPieceBytes ? g_bytes_ref(piece_.get()) : g_bytes_new_from_bytes(piece_.get(), 0, size));
  soup_message_body_append_bytes(body, piece.get());
  sent_ += size;
}

// Like a server that goes away in the middle of an answer: the client sees the connection end.
void PacedAnswer::BreakOff() {
  if (GSocket* socket = soup_server_message_get_socket(message_.get())) g_socket_shutdown(socket, TRUE, TRUE, nullptr);
}

}  // namespace demo_site
