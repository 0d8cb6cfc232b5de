#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The user's default web browser during the tests: a desktop entry registered for http and
// https addresses in a temporary data folder, whose program notes each address it is given.
// Build it before GLib reads the user's folders (first thing in main): it points
// XDG_DATA_HOME and XDG_CONFIG_HOME at its own folder for the whole process.
class DefaultBrowserReceiver {
 public:
  DefaultBrowserReceiver();
  ~DefaultBrowserReceiver();
  DefaultBrowserReceiver(const DefaultBrowserReceiver&) = delete;
  DefaultBrowserReceiver& operator=(const DefaultBrowserReceiver&) = delete;

  // The addresses opened so far, one per launch.
  static std::vector<std::string> Received();

 private:
  std::filesystem::path folder_;
};
