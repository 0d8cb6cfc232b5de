/*
 * Shows the program a page that keeps its record in its own title, and reads that title back for
 * the test. The constructor puts the page in the program's site, starts the loader, shows the
 * window and waits until the page and the update browser are ready, then empties the record.
 * Seen() splits the title into entries, and Filters(), WaitFor() and Ask() work on what it
 * returns. The waiting methods run the event loop until the title says what they look for.
 */
#include "recording_page.h"

#include "site_paths.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The entries are joined with '|' and not escaped, so an entry that held this character would be
// read back as two. The title "listo", in the title element and in forget(), has to stay equal to
// kEmptyTitle. The key listeners capture, so the P key is noted before the page asks for full
// screen.
constexpr char kPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>listo</title>
<script>
const seen = [];
function note(entry) { seen.push(entry); document.title = seen.join('|'); }
function forget() { seen.length = 0; document.title = 'listo'; }
for (const type of ['keydown', 'keyup'])
  addEventListener(type, e => note([type, e.key, e.isTrusted ? 'trusted' : 'untrusted', e.ctrlKey ? 'ctrl' : ''].join(' ').trim()), true);
addEventListener('contextmenu', () => note('contextmenu'));
addEventListener('wheel', e => note('wheel' + (e.ctrlKey ? ' ctrl' : '')), {passive: true});
addEventListener('focus', () => note('focus'));
visualViewport.addEventListener('resize', () => note('scale ' + visualViewport.scale));
// P asks for the player's full screen, as a video player's full-screen button does.
addEventListener('keydown', e => {
  if (e.key !== 'p') return;
  document.getElementById('player').requestFullscreen().catch(error => note('fullscreen refused ' + error.name));
});
document.addEventListener('fullscreenchange', () => note('fullscreen ' + (document.fullscreenElement ? 'on' : 'off')));
new MutationObserver(() => note('filter ' + document.documentElement.style.filter))
  .observe(document.documentElement, {attributes: true, attributeFilter: ['style']});
</script></head>
<body style="height: 3000px"><p>Página de prueba</p>
<div id="player" style="width: 320px; height: 180px; background: #333"></div></body></html>
)";

}  // namespace

RecordingPage::RecordingPage(MainFormSettings settings, const std::function<void(TMainForm&)>& prepare) {
  program_.Site().SetPage(demo_site::kPlayerPagePath, {kPage, "text/html; charset=utf-8", {}, 200});
  program_.SetOnline(true);
  program_.StartLoader();
  form_ = &program_.CreateMainForm(settings);
  // Called before the handler below is wrapped, so a handler that `prepare` sets there is kept as
  // `original`.
  if (prepare) prepare(*form_);
  // The update browser's first read of its file ends by giving the page the focus.
  form_->WVBrowserActualizacion.OnExecuteScriptCompleted =
      [this, original = std::move(form_->WVBrowserActualizacion.OnExecuteScriptCompleted)](std::int32_t code,
                                                                                          const std::string& json) {
        if (original) original(code, json);
        // Counted after the original handler, so a count above zero means that its work for that
        // read is done.
        ++updateReads_;
      };
  form_->Form.Show();
  // The title alone is not enough: a focus given by a later read would be noted after Forget() and
  // open the new record.
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !form_->WVBrowser1.DocumentTitle().empty() && updateReads_ > 0; }))
      << "the page did not load: " << form_->WVBrowser1.DocumentTitle();
  // The record starts after that.
  EXPECT_TRUE(Forget()) << "the page did not load: " << form_->WVBrowser1.DocumentTitle();
}

std::vector<std::string> RecordingPage::Seen() const {
  const std::string title = form_->WVBrowser1.DocumentTitle();
  std::vector<std::string> entries;
  // Without this check the title of an empty record would come back as an entry named "listo".
  if (title == kEmptyTitle || title.empty()) return entries;
  std::string::size_type start = 0;
  while (true) {
    const auto end = title.find('|', start);
    // "a|b" gives "a" from 0 to 1, then "b" from 2. For the last entry `end` is npos, and the
    // length is then more than what remains, so substr takes the rest.
    entries.push_back(title.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return entries;
}

std::vector<std::string> RecordingPage::Filters() const {
  std::vector<std::string> filters;
  for (const std::string& entry : Seen())
    if (entry.starts_with("filter ")) filters.push_back(entry);
  return filters;
}

bool RecordingPage::BackToFullBrightness() {
  return ProgramUnderTest::RunUntil([&] {
    const auto filters = Filters();
    // No entry at all does not count as full brightness: the page must have noted a change since
    // the record was emptied.
    return !filters.empty() && filters.back() == "filter none";
  });
}

// The page notes "focus" whenever the window is activated again, which may come after the entry
// waited for: those notes are passed over unless "focus" itself is waited for.
bool RecordingPage::WaitFor(std::string_view entry) {
  return ProgramUnderTest::RunUntil([&] {
    auto entries = Seen();
    if (entry != "focus") std::erase(entries, "focus");
    return !entries.empty() && entries.back() == entry;
  });
}

bool RecordingPage::Forget() {
  form_->WVBrowser1.ExecuteScript("forget();");
  return ProgramUnderTest::RunUntil([&] { return form_->WVBrowser1.DocumentTitle() == kEmptyTitle; });
}

// The page may note more after the answer (it is given the focus whenever the window is
// activated again), so the answer is looked for among the entries that came since the question.
std::string RecordingPage::Ask(std::string_view expression) {
  const std::size_t before = Seen().size();
  // The parentheses keep the expression whole: without them "a ? b : c" would test the joined
  // string instead of a.
  form_->WVBrowser1.ExecuteScript("note('answer ' + (" + std::string(expression) + "));");
  std::string answer;
  ProgramUnderTest::RunUntil([&] {
    const auto entries = Seen();
    // Earlier answers lie below `before`: with three entries seen before the question, the search
    // starts at index 3.
    for (std::size_t i = before; i < entries.size(); ++i) {
      if (!entries[i].starts_with("answer ")) continue;
      answer = entries[i].substr(7);
      return true;
    }
    return false;
  });
  return answer;
}
