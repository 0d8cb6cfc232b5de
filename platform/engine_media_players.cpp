/*
 * Keeps the known players in a list and works out the one to show afresh after each change, so the
 * choice depends on the list alone. One counter stamps both arrivals and changes of playback,
 * which makes the stamps comparable between players. Two free functions limit what a page's
 * metadata may pass on: texts by length, artwork addresses by scheme and length.
 */
#include "platform/engine_media_players.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace platform {

void EngineMediaPlayers::Appeared(std::string_view name) {
  const auto found = std::ranges::find(players_, name, &Player::name);
  if (found == players_.end())
    players_.push_back({std::string(name), false, ++clock_, 0});
  else
    found->cameAt = ++clock_;
  Choose();
}

void EngineMediaPlayers::Gone(std::string_view name) {
  std::erase_if(players_, [name](const Player& player) { return player.name == name; });
  Choose();
}

void EngineMediaPlayers::StatusAnnounced(std::string_view name, std::string_view status) {
  const auto found = std::ranges::find(players_, name, &Player::name);
  if (found == players_.end()) return;
  const bool playing = status == "Playing";
  // A start and a stop both take a new stamp; a repeated status takes none. If A starts at 3, B at
  // 4 and both pause, A at 5 and B at 6, B stays shown.
  if (playing && !found->playing) found->playedAt = ++clock_;
  if (!playing && found->playing) found->playedAt = ++clock_;
  found->playing = playing;
  Choose();
}

void EngineMediaPlayers::Choose() {
  // Tuples compare from the left: playing outranks any stamp, and cameAt decides only between
  // equal playedAt, as among players that never played.
  const auto rank = [](const Player& player) {
    return std::tuple(player.playing, player.playedAt, player.cameAt);
  };
  const auto best = std::ranges::max_element(players_, {}, rank);
  shown_ = best == players_.end() ? std::string() : best->name;
}

std::string CutMediaText(std::string_view text) {
  if (text.size() <= kMediaTextLimit) return std::string(text);
  // The text is longer than the limit here, so text[end] exists. A two-byte character at 511 and
  // 512 moves end back to 511 and is dropped whole.
  std::size_t end = kMediaTextLimit;
  // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "…";
}

bool MediaArtAddressPassed(std::string_view address) {
  const auto startsWith = [address](std::string_view prefix) {
    return address.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), address.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  if (startsWith("http://") || startsWith("https://")) return address.size() <= kMediaArtAddressLimit;
  return startsWith("data:image/") && address.size() <= kMediaArtDataLimit;
}

}  // namespace platform
