#include "recording_page.h"

#include "platform/keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

enum class Delivery {
  Source,       // <video src>: the engine fetches the file itself
  MediaSource,  // the page fetches it and appends its segments to a MediaSource, as streaming players do
};

struct FormatCase {
  const char* name;
  const char* clip;  // in clips/, made by clips/make-clips.sh
  // As the site serves the clip; with a media source, the type of its SourceBuffer.
  const char* type;
  Delivery delivery;
  bool decodable;
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

// The user presses Space, the player's play key, and the clip starts with its sound on, as from a
// player's play button (the engine lets a page start sound from the user's action). The page notes
// "media played <frames presented> frames <audio tracks> audio <muted|unmuted>" once the clip has
// played 2.5 seconds, "media error <code>" when the element fails, "media refused <error>" when
// playing or feeding it is refused.
// A media source gets the initialization segment (ftyp, moov), then each media segment (moof,
// mdat), each once the one before is in; the index at the file's end (mfra) is not needed.
constexpr char kPlayer[] = R"(
addEventListener('keydown', event => {
  if (event.key !== ' ') return;
  const video = document.createElement('video');
  document.body.prepend(video);
  video.addEventListener('error', () => note('media error ' + video.error.code));
  video.addEventListener('timeupdate', function played() {
    if (video.currentTime < 2.5) return;
    video.removeEventListener('timeupdate', played);
    const quality = video.getVideoPlaybackQuality();
    note(['media played', quality.totalVideoFrames - quality.droppedVideoFrames, 'frames',
          video.audioTracks.length, 'audio', video.muted ? 'muted' : 'unmuted'].join(' '));
  });
  const refused = error => note('media refused ' + error.name);
  if (segments) appendSegments(video).catch(refused); else video.src = clip;
  video.play().catch(refused);
}, {once: true});

async function appendSegments(video) {
  const source = new MediaSource();
  video.src = URL.createObjectURL(source);
  await new Promise(opened => source.addEventListener('sourceopen', opened, {once: true}));
  const buffer = source.addSourceBuffer(type);
  const data = new Uint8Array(await (await fetch(clip)).arrayBuffer());
  const boxes = new DataView(data.buffer);
  let segmentStart = 0;
  for (let at = 0; at < data.length;) {
    const box = String.fromCharCode(...data.subarray(at + 4, at + 8));
    at += boxes.getUint32(at);
    if (box !== 'moov' && box !== 'mdat') continue;
    buffer.appendBuffer(data.subarray(segmentStart, at));
    await new Promise(appended => buffer.addEventListener('updateend', appended, {once: true}));
    segmentStart = at;
  }
  source.endOfStream();
}
)";

constexpr char kClipsPath[] = "/QuelvoPlayerFinal/media/";

std::string ClipBytes(const char* clip) {
  std::ifstream file(std::filesystem::path(QUELVO_MEDIA_CLIPS) / clip, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> MediaEntries(const RecordingPage& page) {
  std::vector<std::string> entries;
  for (const std::string& entry : page.Seen())
    if (entry.starts_with("media ")) entries.push_back(entry);
  return entries;
}

class MediaFormats : public testing::TestWithParam<FormatCase> {};

// The test sessions have no sound server: the clips play with their sound on all the same (the
// engine's audio output falls back to one that keeps time and discards the sound). A format that
// no decoder of the machine handles ends with the element's error (MEDIA_ERR_SRC_NOT_SUPPORTED),
// and the program and its page go on answering.
TEST_P(MediaFormats, PlayInThePageWithTheirSoundOn) {
  const FormatCase& format = GetParam();
  RecordingPage page;
  TMainForm& form = page.Form();
  const std::string clipPath = std::string(kClipsPath) + format.clip;
  const std::string body = ClipBytes(format.clip);
  ASSERT_FALSE(body.empty()) << format.clip;
  page.Program().Site().SetPage(clipPath, {body, format.type, {}, 200});

  form.WVBrowser1.ExecuteScript("(() => { const clip = '" + clipPath + "', type = '" + format.type +
                                "', segments = " + (format.delivery == Delivery::MediaSource ? "true" : "false") +
                                ";" + kPlayer + "})();");
  ASSERT_EQ(page.Ask("'ready'"), "ready");
  form.WVWindowParent1.SetFocus();
  const platform::KeyPress space[] = {{platform::VirtualKey::Space, true}, {platform::VirtualKey::Space, false}};
  platform::SendKeyPresses(form.WVWindowParent1, space);

  const auto arrived = [&](const char* outcome) {
    return ProgramUnderTest::RunUntil(
        [&] {
          const auto entries = MediaEntries(page);
          return std::ranges::any_of(entries, [&](const std::string& entry) { return entry.starts_with(outcome); });
        },
        std::chrono::seconds(60));
  };
  if (format.decodable) {
    ASSERT_TRUE(arrived("media ")) << testing::PrintToString(page.Seen());
    // Nothing refused on the way, pictures shown, the sound decoded into a track of its own.
    EXPECT_THAT(MediaEntries(page), ElementsAre(MatchesRegex("media played [1-9][0-9]* frames 1 audio unmuted")));
  } else {
    ASSERT_TRUE(arrived("media error")) << testing::PrintToString(page.Seen());
    EXPECT_THAT(MediaEntries(page), Contains("media error 4"));
    EXPECT_THAT(MediaEntries(page), Not(Contains(StartsWith("media played"))));
    EXPECT_EQ(page.Ask("document.querySelector('video').networkState"), "3") << "NETWORK_NO_SOURCE";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MediaFormats,
    testing::Values(
        FormatCase{"H264AndAacInMp4", "h264-aac.mp4", "video/mp4", Delivery::Source, true},
        FormatCase{"H264AndAacInMp4SegmentsThroughMediaSource", "h264-aac-fragmented.mp4",
                   "video/mp4; codecs=\"avc1.4D401E, mp4a.40.2\"", Delivery::MediaSource, true},
        FormatCase{"Vp9AndOpusInWebm", "vp9-opus.webm", "video/webm", Delivery::Source, true},
        FormatCase{"VvcWithoutDecoder", "vvc.mp4", "video/mp4", Delivery::Source, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
