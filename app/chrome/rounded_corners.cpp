#include "app/chrome/rounded_corners.h"

void SetRoundedCorners(platform::Form&, bool) {}
