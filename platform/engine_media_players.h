#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Which of the engine's media players the program's player on the desktop shows. The engine may
// have several at once (one for each media session it publishes: a page's video, a sound a click
// plays, another web process's); the one shown is the one that plays (the last to start, when
// several do), else the one that played last, else the one that came last. When the shown one
// goes, another takes its place; the program's player goes only with the last.
class EngineMediaPlayers {
 public:
  void Appeared(std::string_view name);
  void Gone(std::string_view name);
  // What a player announced of its playback: "Playing", "Paused" or "Stopped".
  void StatusAnnounced(std::string_view name, std::string_view status);
  // The name of the player shown; empty when there is none.
  const std::string& Shown() const { return shown_; }

 private:
  struct Player {
    std::string name;
    bool playing = false;
    std::uint64_t cameAt = 0;
    std::uint64_t playedAt = 0;  // 0: never played
  };
  void Choose();

  std::vector<Player> players_;
  std::uint64_t clock_ = 0;
  std::string shown_;
};

// The longest text of the player's metadata passed to the desktop (a title, an artist, an album),
// in bytes; longer ones are cut at a character's start, as notification servers cut a body.
inline constexpr std::size_t kMediaTextLimit = 512;
std::string CutMediaText(std::string_view text);

// The largest data: image passed as the player's artwork.
inline constexpr std::size_t kMediaArtDataLimit = 64 * 1024;
// The longest http: or https: artwork address passed.
inline constexpr std::size_t kMediaArtAddressLimit = 4096;
// Whether the desktop may be given a page's artwork address: http:, https: and small data:
// images only; never file: or any scheme that would make the desktop open something of the user's.
bool MediaArtAddressPassed(std::string_view address);

}  // namespace platform
