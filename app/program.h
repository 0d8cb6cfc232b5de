#pragma once

#include "app/main_form.h"
#include "app/splash/splash_form.h"
#include "platform/browser_loader.h"

#include <memory>

// The program's one browser loader and its two windows.
extern std::unique_ptr<platform::BrowserLoader> GlobalBrowserLoader;
extern std::unique_ptr<TMainForm> MainForm;
extern std::unique_ptr<TFormSplashForm> FormSplashForm;

// From process start to the end of the event loop; returns the exit code.
int RunProgram();
