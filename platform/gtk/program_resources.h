#pragma once

namespace platform::gtk {

// Makes the resources compiled into the executable (form data, pictures, version record)
// reachable by their resource paths. Safe to call any number of times.
void RegisterProgramResources();

}  // namespace platform::gtk
