#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Form;

// Who the program is to the desktop, given by the program as webview and wry take theirs.
struct ProgramIdentity {
  // The desktop entry's id ("com.example.Program"): the windows' class on X11 and their app id
  // on Wayland, so that docks and task switchers find the entry's name and icon, and the stem of
  // the running copies' names on the session bus.
  std::string desktopId;
  // The resource path of the picture every window shows as its icon.
  std::string iconResource;
};

// Sets up the toolkit, the program's identity and its embedded resources. Call once, before any
// form exists.
void InitializeApplication(const ProgramIdentity& identity);

// The application title captions every dialog and message box of the program.
void SetApplicationTitle(std::string_view title);
std::string ApplicationTitle();

// Shows the main form (its OnShow runs before it reaches the screen) and runs the event loop
// until TerminateApplication, or until the main form closes after a close request it allowed.
// The event loop ends once the handler running at the time has returned.
void RunApplication(Form& mainForm);
// Ends the program's run, also when asked inside nested dialogs or menus: every open dialog is
// answered as closed (no OK) and every open menu closes, no dialog or menu opens any more, and no
// handler of the program runs again (ticks, browser events, posted commands and the user's input
// are dropped). The handlers on the way out finish their own steps; then the event loop ends.
// Outside RunApplication it does nothing.
void TerminateApplication();

// Blocks the calling (GUI) thread; no events are processed meanwhile.
void Sleep(unsigned milliseconds);

// One running copy of the program per browsers' profile folder: a later start with the same
// profile hands over to the running copy, which brings its main window to the front, and ends.
// Copies with different profiles (in different folders, or installed ones of different users)
// run side by side. Without a session bus every start runs alone.
class ProgramInstance {
 public:
  explicit ProgramInstance(const ProgramIdentity& identity);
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
  std::string desktopId_;
  std::unique_ptr<Registration> registration_;
};

// The session bus name of the copies of the program `desktopId` whose profile is `profileFolder`
// (any bytes).
std::string ProgramInstanceId(std::string_view desktopId, std::string_view profileFolder);

}  // namespace platform
