#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Form;

// Sets up the toolkit and the program's embedded resources. Call once, before any form exists.
void InitializeApplication();

// The application title captions every dialog and message box of the program.
void SetApplicationTitle(std::string_view title);
std::string ApplicationTitle();

// Shows the main form (its OnShow runs before it reaches the screen) and runs the event loop
// until TerminateApplication, or until the main form closes after a close request it allowed.
// The event loop ends once the handler running at the time has returned.
void RunApplication(Form& mainForm);
void TerminateApplication();

// Blocks the calling (GUI) thread; no events are processed meanwhile.
void Sleep(unsigned milliseconds);

// One running copy of the program per browsers' profile folder: a later start with the same
// profile hands over to the running copy, which brings its main window to the front, and ends.
// Copies with different profiles (in different folders, or installed ones of different users)
// run side by side. Without a session bus every start runs alone.
class ProgramInstance {
 public:
  ProgramInstance();
  ~ProgramInstance();
  ProgramInstance(const ProgramInstance&) = delete;
  ProgramInstance& operator=(const ProgramInstance&) = delete;

  // Registers this start with its profile folder. True when a copy with the same profile was
  // running and has been asked to come forward: this start must then end at once, having
  // touched nothing.
  bool HandOverToRunningInstance(const std::string& profileFolder);

  // While this copy runs, every later start brings `mainForm` to the front.
  void PresentOnLaterStarts(Form& mainForm);

  struct Registration;

 private:
  std::unique_ptr<Registration> registration_;
};

// The session bus name of the copies whose profile is `profileFolder` (any bytes).
std::string ProgramInstanceId(std::string_view profileFolder);

}  // namespace platform
