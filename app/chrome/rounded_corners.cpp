/*
 * Turns a yes-or-no choice of rounded corners into the platform's corner preference.
 */
#include "app/chrome/rounded_corners.h"

void SetRoundedCorners(platform::Form& form, bool rounded) {
  form.SetCornerPreference(rounded ? platform::cpRound : platform::cpDoNotRound);
}
