#include "app/splash/splash_form.h"

TFormSplashForm::TFormSplashForm() { FormCreate(); }

void TFormSplashForm::FormCreate() {}
