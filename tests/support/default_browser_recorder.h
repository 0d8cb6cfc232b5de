#pragma once

#include "temporary_folder.h"

#include <filesystem>
#include <string>
#include <vector>

// Makes a recorder the desktop's default web browser for this process: a desktop entry of our
// own, registered for http and https in private XDG folders, whose program notes every address
// it is started with, and the session bus it was given. Create it before anything asks the desktop for its default applications.
class DefaultBrowserRecorder {
 public:
  DefaultBrowserRecorder();
  DefaultBrowserRecorder(const DefaultBrowserRecorder&) = delete;
  DefaultBrowserRecorder& operator=(const DefaultBrowserRecorder&) = delete;

  // The addresses opened so far, in order.
  std::vector<std::string> OpenedAddresses() const;
  // The session bus address of each start, in order.
  std::vector<std::string> SessionBuses() const;

 private:
  TemporaryFolder folder_;
  std::filesystem::path log_;
  std::filesystem::path buses_;
};
