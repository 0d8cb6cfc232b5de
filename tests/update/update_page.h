#pragma once

#include "page_content.h"
#include "recording_page.h"

#include <string>

// The program on line with its page shown, and the update file served as `file` and read by
// the hidden update browser. No update tick comes unless a test shortens the timer.
class UpdatePage {
 public:
  explicit UpdatePage(demo_site::PageContent file);

  TMainForm& Form() { return page_.Form(); }
  RecordingPage& Page() { return page_; }
  ProgramUnderTest& Program() { return page_.Program(); }

  // Loads the update file again and waits until its text has been read: the file's, or that of
  // the error page that took its place.
  bool ReadAgain();

 private:
  unsigned reads_ = 0;
  RecordingPage page_;
};

// The update file as a text file.
demo_site::PageContent TextFile(std::string body);
// The same, sent in chunks: the answer announces no length.
demo_site::PageContent ChunkedTextFile(std::string body);

// Another window takes the desktop's focus and gives it back, so the main window is activated afresh.
bool ActivateAfresh(TMainForm& form);
