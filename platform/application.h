#pragma once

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
// until TerminateApplication.
void RunApplication(Form& mainForm);
void TerminateApplication();

// Blocks the calling (GUI) thread; no events are processed meanwhile.
void Sleep(unsigned milliseconds);

}  // namespace platform
