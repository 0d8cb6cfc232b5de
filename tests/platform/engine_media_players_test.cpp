/*
 * Checks three things about the engine's media players: which one is shown as they come, go, play
 * and pause, how long texts are cut, and which cover addresses are passed on. The first is tested
 * by replaying a list of events into a fresh object and comparing only the final choice. The text
 * and address checks call free functions and keep no state between them.
 */
#include "platform/engine_media_players.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One thing the engine's bus shows: a player coming or going, or announcing its playback.
struct Event {
  enum Kind { Comes, Goes, Plays, Pauses } kind;
  const char* player;
};

struct ChoiceCase {
  const char* name;
  std::vector<Event> events;
  std::string shown;  // after the last event; empty: the program's player is withdrawn
};

// GoogleTest prints a failing parameter through this overload, found by its argument's type. The
// suite below has no name generator, so its cases are numbered and this is where their names show.
void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

class EngineMediaPlayersTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(EngineMediaPlayersTest, ShowThePlayerThatPlays) {
  platform::EngineMediaPlayers players;
  for (const Event& event : GetParam().events) {
    switch (event.kind) {
      case Event::Comes: players.Appeared(event.player); break;
      case Event::Goes: players.Gone(event.player); break;
      case Event::Plays: players.StatusAnnounced(event.player, "Playing"); break;
      case Event::Pauses: players.StatusAnnounced(event.player, "Paused"); break;
    }
  }
  // Read once, after the whole list: a wrong choice midway goes unnoticed unless it affects the
  // last one, which is why longer rows repeat the events of shorter ones.
  EXPECT_EQ(players.Shown(), GetParam().shown);
}

// Short forms for the tables below; P is Plays, so Pauses has to be S.
constexpr auto C = Event::Comes, G = Event::Goes, P = Event::Plays, S = Event::Pauses;

// Order matters in these rows. In "a second that stops gives it back", b takes the place by
// playing, and its pause returns it to a, which never paused. In "none playing", a has paused and
// c comes last, yet a stays because it was the last to play.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineMediaPlayersTest,
    testing::Values(
        ChoiceCase{"none", {}, ""},
        ChoiceCase{"one that came", {{C, "a"}}, "a"},
        ChoiceCase{"a second that comes does not take a playing one's place", {{C, "a"}, {P, "a"}, {C, "b"}}, "a"},
        ChoiceCase{"a second that plays does, while it plays", {{C, "a"}, {P, "a"}, {C, "b"}, {P, "b"}}, "b"},
        ChoiceCase{"a second that stops gives it back", {{C, "a"}, {P, "a"}, {C, "b"}, {P, "b"}, {S, "b"}}, "a"},
        ChoiceCase{"a second that goes gives it back", {{C, "a"}, {P, "a"}, {C, "b"}, {P, "b"}, {G, "b"}}, "a"},
        ChoiceCase{"the shown one going leaves the other", {{C, "a"}, {P, "a"}, {C, "b"}, {G, "a"}}, "b"},
        ChoiceCase{"none playing: the last that played", {{C, "a"}, {C, "b"}, {P, "a"}, {S, "a"}, {C, "c"}}, "a"},
        ChoiceCase{"the last one going withdraws", {{C, "a"}, {P, "a"}, {C, "b"}, {G, "a"}, {G, "b"}}, ""},
        ChoiceCase{"a player that comes back", {{C, "a"}, {G, "a"}, {C, "a"}}, "a"},
        ChoiceCase{"an announcement of one never seen is none", {{P, "x"}}, ""}));

// The metadata's texts reach the desktop cut, whole characters only.
TEST(MediaText, CutsLongTextsAtACharactersStart) {
  EXPECT_EQ(platform::CutMediaText("Canción"), "Canción");
  // One byte short of the limit, so the first two-byte "ñ" would straddle it. It has to be dropped
  // whole, leaving the run of "a" and the ellipsis.
  const std::string longText(platform::kMediaTextLimit - 1, 'a');
  const std::string cut = platform::CutMediaText(longText + "ñññ");
  EXPECT_EQ(cut, longText + "…");
  // The limit bounds the kept text; the 3 extra bytes are the ellipsis in UTF-8.
  EXPECT_LE(platform::CutMediaText(std::string(40 * 1024 * 1024, 'x')).size(), platform::kMediaTextLimit + 3);
}

struct ArtCase {
  const char* address;
  bool passed;
};
class MediaArtTest : public testing::TestWithParam<ArtCase> {};
TEST_P(MediaArtTest, PassOnlyAddressesTheDesktopMayFetch) {
  EXPECT_EQ(platform::MediaArtAddressPassed(GetParam().address), GetParam().passed) << GetParam().address;
}
// The scheme is matched whatever its case, as the "HTTP" row shows, and a data address passes for
// an image but not for HTML.
INSTANTIATE_TEST_SUITE_P(Cases, MediaArtTest,
                         testing::Values(ArtCase{"https://example.com/cover.png", true},
                                         ArtCase{"HTTP://example.com/cover.png", true},
                                         ArtCase{"data:image/png;base64,iVBORw0KGgo=", true},
                                         ArtCase{"file:///etc/passwd", false},
                                         ArtCase{"ftp://example.com/a.png", false},
                                         ArtCase{"data:text/html,<b>x</b>", false},
                                         ArtCase{"javascript:alert(1)", false},
                                         ArtCase{"appstream://org.example", false},
                                         ArtCase{"", false}));

TEST(MediaArt, RefusesLargeDataImages) {
  // The prefix adds 22 characters to a payload already as long as the limit, so the whole address
  // is over it.
  EXPECT_FALSE(platform::MediaArtAddressPassed("data:image/png;base64," +
                                               std::string(platform::kMediaArtDataLimit, 'A')));
}

}  // namespace
