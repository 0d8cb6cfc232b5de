/*
 * Declares a window whose construction does all its set-up, error dialogs for the font included.
 */
#pragma once

#include "platform/form.h"

// The splash window: built at start, never shown.
class TFormSplashForm {
 public:
  TFormSplashForm();
  TFormSplashForm(const TFormSplashForm&) = delete;
  TFormSplashForm& operator=(const TFormSplashForm&) = delete;

  void FormCreate();
  void InstallSplashFont();
  void ApplySplashFont();

  // Stays first: the members below are looked up in it.
  platform::Form Form;
  platform::Label LabelCopyright;
  platform::Label LabelInfo;
  platform::Label LabelVersion;
  platform::Control ImageIcono;
  platform::Label LabelAppName;
};
