/*
 * Registers a small shell script as the handler for web addresses and reads back what it wrote.
 * The constructor builds the script, its desktop entry and the default list, then points the XDG
 * variables at them; the accessors reread the logs on each call.
 */
#include "default_browser_recorder.h"

#include <cstdlib>
#include <fstream>

DefaultBrowserRecorder::DefaultBrowserRecorder()
    : folder_("quelvo-browser-"), log_(folder_ / "opened.txt"), buses_(folder_ / "buses.txt") {
  const auto data = folder_ / "data";
  const auto config = folder_ / "config";
  std::filesystem::create_directories(data / "applications");
  std::filesystem::create_directories(config);

  const auto program = folder_ / "record-address";
  // Each start appends one line to both logs, so entries at the same index belong together. The
  // temporary stream closes at the semicolon.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\" >> '" << buses_.string()
                          << "'\nprintf '%s\\n' \"$1\" >> '" << log_.string() << "'\n";
  // The script must be executable to be launched.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  std::ofstream(data / "applications" / "quelvo-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << program.string()
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
  std::ofstream(config / "mimeapps.list") << "[Default Applications]\n"
                                             "x-scheme-handler/http=quelvo-test-browser.desktop\n"
                                             "x-scheme-handler/https=quelvo-test-browser.desktop\n";
  // Replaces existing values for the whole process; children inherit them.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

namespace {

// A log not yet written gives an empty list.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream log(file);
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> DefaultBrowserRecorder::OpenedAddresses() const { return Lines(log_); }

std::vector<std::string> DefaultBrowserRecorder::SessionBuses() const { return Lines(buses_); }
