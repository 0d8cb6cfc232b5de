#pragma once

// The splash window: built at start, never shown.
class TFormSplashForm {
 public:
  TFormSplashForm();
  void FormCreate();
};
