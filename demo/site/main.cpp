// quelvo-demo-site: serves the demo vendor site on loopback until SIGTERM or SIGINT.
#include <glib-unix.h>

#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo_site_error.h"
#include "demo_vendor_site.h"
#include "glib_holders.h"
#include "site_paths.h"

namespace {

constexpr char kUsage[] =
    "usage: quelvo-demo-site --https-port N --probe-port N --cert FILE --key FILE [--player-page HTML_FILE]\n"
    "                        [--site-file URL_PATH=FILE]...\n";

// ParseOptions requires both ports, the certificate and the key; an empty player_page_file leaves
// the bundled page in place.
struct Options {
  std::uint16_t https_port = 0;
  std::uint16_t probe_port = 0;
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;
  // Served as the player's page instead of the bundled one (the benchmarks' pages).
  std::filesystem::path player_page_file;
  // Further files served as they are, by path (the benchmarks' video clips).
  std::vector<std::pair<std::string, std::filesystem::path>> site_files;
};

// Accepts only a whole decimal number from 0 to 65535. "8443x" fails because parsing stops before
// the x, "70000" fails the range check, and empty text is an error from from_chars.
std::optional<std::uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// Reads the arguments as pairs of name and value. A repeated --site-file adds another file, while
// a repeat of any other option replaces the earlier value. Any error gives nullopt, which main
// answers with the usage text.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  // Port 0 is a valid request for a free port, so whether a port was given needs its own flag.
  bool has_https_port = false;
  bool has_probe_port = false;
  // A last name without a value is skipped by this condition and caught by the argc check after
  // the loop.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    if (name == "--https-port" || name == "--probe-port") {
      const auto port = ParsePort(value);
      if (!port) return std::nullopt;
      (name == "--https-port" ? options.https_port : options.probe_port) = *port;
      (name == "--https-port" ? has_https_port : has_probe_port) = true;
    } else if (name == "--cert") {
      options.certificate_file = value;
    } else if (name == "--key") {
      options.key_file = value;
    } else if (name == "--player-page") {
      options.player_page_file = value;
    } else if (name == "--site-file") {
      // Splits at the first equals sign, so the file name may contain one but the URL path may
      // not: "/a.webm=/tmp/x=1.webm" serves "/tmp/x=1.webm" at "/a.webm".
      const auto equals = value.find('=');
      if (equals == std::string_view::npos || !value.starts_with('/') || equals + 1 == value.size())
        return std::nullopt;
      options.site_files.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else {
      return std::nullopt;
    }
  }
  // argc includes the program name, so complete pairs make it odd: four pairs give 9.
  if (argc % 2 != 1 || !has_https_port || !has_probe_port || options.certificate_file.empty() ||
      options.key_file.empty()) {
    return std::nullopt;
  }
  return options;
}

// Removes a main-context source when it goes out of scope.
class SourceGuard {
 public:
  explicit SourceGuard(guint id) : id_(id) {}
  ~SourceGuard() { g_source_remove(id_); }
  // A copy would remove the same source id a second time.
  SourceGuard(const SourceGuard&) = delete;
  SourceGuard& operator=(const SourceGuard&) = delete;

 private:
  guint id_;
};

// Reads the whole file into memory, in binary so that video bytes stay unchanged. A file that
// cannot be opened throws, which ends the program with status 1.
std::string FileBody(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw demo_site::DemoSiteError("cannot read " + file.string());
  std::ostringstream body;
  body << in.rdbuf();
  return body.str();
}

// The few kinds of file the benchmarks serve besides pages.
std::string ContentTypeOf(const std::filesystem::path& file) {
  // The comparison is case-sensitive, so ".MP4" gets the generic type at the end.
  const std::string extension = file.extension().string();
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".js") return "text/javascript; charset=utf-8";
  if (extension == ".webm") return "video/webm";
  if (extension == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

gboolean QuitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  // Keeps the source installed, so that SourceGuard still has a valid id to remove when main
  // leaves the block.
  return G_SOURCE_CONTINUE;
}

}  // namespace

// Returns 2 for unusable arguments, 1 when the site cannot start, and 0 after a signal has ended
// the loop.
int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    demo_site::DemoVendorSite site(options->certificate_file, options->key_file);
    if (!options->player_page_file.empty())
      site.SetPage(demo_site::kPlayerPagePath, {FileBody(options->player_page_file), "text/html; charset=utf-8", {}});
    // Runs after --player-page, so a --site-file for the player's path wins. The pages are set
    // before the listeners open, so the first request already sees them.
    for (const auto& [path, file] : options->site_files) site.SetPage(path, {FileBody(file), ContentTypeOf(file), {}});
    const std::uint16_t https_port = site.StartHttps(options->https_port);
    site.StartProbe(options->probe_port);

    demo_site::GMainLoopHolder loop(g_main_loop_new(nullptr, FALSE));
    // The guards are declared after the loop and so destroyed before it, which removes the signal
    // sources while their loop pointer is still valid.
    const SourceGuard on_term(g_unix_signal_add(SIGTERM, QuitLoop, loop.get()));
    const SourceGuard on_int(g_unix_signal_add(SIGINT, QuitLoop, loop.get()));

    // Printed once both listeners are up, with the port really in use, so a caller that passed 0
    // can learn it here.
    std::printf("ready https://localhost:%u/\n", static_cast<unsigned>(https_port));
    // Output to a pipe is buffered, so without the flush a waiting process would not see the line
    // while the loop runs.
    std::fflush(stdout);
    g_main_loop_run(loop.get());
  } catch (const demo_site::DemoSiteError& error) {
    std::fprintf(stderr, "quelvo-demo-site: %s\n", error.what());
    return 1;
  }
  return 0;
}
