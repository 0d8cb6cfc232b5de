/*
 * Builds a throwaway desktop setup whose web handler is a shell script appending to a text file,
 * which is read back line by line. Writer and reader share only the path under XDG_DATA_HOME, so
 * the constructor must run first.
 */
#include "default_browser_receiver.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace {

std::filesystem::path ReceivedFile() {
  const char* dataHome = getenv("XDG_DATA_HOME");
  return std::filesystem::path(dataHome != nullptr ? dataHome : "") / "received-addresses";
}

}  // namespace

DefaultBrowserReceiver::DefaultBrowserReceiver() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelvo-default-browser-XXXXXX").string();
  // mkdtemp fills in the X's inside the string itself, so afterwards the pattern holds the
  // folder's real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  const auto data = folder_ / "data";
  const auto config = folder_ / "config";
  std::filesystem::create_directories(data / "applications");
  std::filesystem::create_directories(config);

  const auto program = folder_ / "receive-address";
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (data / "received-addresses").string() << "'\n";
  // A file written through a stream has no execute permission, and the desktop entry's Exec needs
  // it.
  chmod(program.c_str(), 0700);

  std::ofstream(data / "applications" / "quelvo-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Navegador de prueba\nExec=" << program.string()
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
  std::ofstream(config / "mimeapps.list") << "[Default Applications]\n"
                                             "x-scheme-handler/http=quelvo-test-browser.desktop\n"
                                             "x-scheme-handler/https=quelvo-test-browser.desktop\n";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

DefaultBrowserReceiver::~DefaultBrowserReceiver() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> DefaultBrowserReceiver::Received() {
  std::vector<std::string> addresses;
  // Before the first launch there is no file, so the loop never runs and the list is empty.
  std::ifstream file(ReceivedFile());
  for (std::string line; std::getline(file, line);) addresses.push_back(line);
  return addresses;
}
