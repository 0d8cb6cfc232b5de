# The program's built-in settings. They are compiled into the executable; the
# program reads no command line, environment or configuration file.

set(QUELVO_VENDOR_HOST "" CACHE STRING "The maker's HTTPS host, optionally with :port")
set(QUELVO_PROBE_ADDRESS "" CACHE STRING "IPv4 address (dotted quad) probed to decide whether the computer is online")
set(QUELVO_PROBE_PORT "53" CACHE STRING "TCP port of the connectivity probe")
set(QUELVO_VIRUSTOTAL_HOST "" CACHE STRING "Host of the VirusTotal web interface")
set(QUELVO_TRUSTED_CERTIFICATE "" CACHE FILEPATH "PEM certificate accepted for the vendor host only (loopback builds; empty in a release)")

if(QUELVO_VENDOR_HOST STREQUAL "")
  message(FATAL_ERROR "QUELVO_VENDOR_HOST is not set: configure with a preset (demo, test or release)")
endif()

# The program's one identity, made from the maker's host: the desktop id names the desktop entry,
# the icon and the AppStream component, and is the window's class (X11) and app id (Wayland) and
# the stem of the session bus names; the resource prefix is the same name as a path.
include(DesktopId)
quelvo_desktop_id("${QUELVO_VENDOR_HOST}" QUELVO_DESKTOP_ID)
string(REPLACE "." "/" QUELVO_RESOURCE_PREFIX "/${QUELVO_DESKTOP_ID}")
message(STATUS "Desktop id: ${QUELVO_DESKTOP_ID}")

# A dotted quad: four decimal numbers of one to three digits, each 0..255.
function(quelvo_check_dotted_quad value)
  if(NOT value MATCHES "^([0-9][0-9]?[0-9]?)\\.([0-9][0-9]?[0-9]?)\\.([0-9][0-9]?[0-9]?)\\.([0-9][0-9]?[0-9]?)$")
    message(FATAL_ERROR "QUELVO_PROBE_ADDRESS \"${value}\" is not a dotted-quad IPv4 address (four numbers 0-255 separated by dots, e.g. 127.0.0.1)")
  endif()
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 255)
      message(FATAL_ERROR "QUELVO_PROBE_ADDRESS \"${value}\" is not a dotted-quad IPv4 address: ${CMAKE_MATCH_${i}} is greater than 255")
    endif()
  endforeach()
endfunction()
quelvo_check_dotted_quad("${QUELVO_PROBE_ADDRESS}")

if(NOT QUELVO_PROBE_PORT MATCHES "^[0-9]+$" OR QUELVO_PROBE_PORT LESS 1 OR QUELVO_PROBE_PORT GREATER 65535)
  message(FATAL_ERROR "QUELVO_PROBE_PORT \"${QUELVO_PROBE_PORT}\" is not a TCP port number (1-65535)")
endif()

set(QUELVO_TRUSTED_CERTIFICATE_PEM "")
if(NOT QUELVO_TRUSTED_CERTIFICATE STREQUAL "")
  if(NOT EXISTS "${QUELVO_TRUSTED_CERTIFICATE}")
    message(FATAL_ERROR "QUELVO_TRUSTED_CERTIFICATE \"${QUELVO_TRUSTED_CERTIFICATE}\" does not exist")
  endif()
  file(READ "${QUELVO_TRUSTED_CERTIFICATE}" QUELVO_TRUSTED_CERTIFICATE_PEM)
  if(NOT QUELVO_TRUSTED_CERTIFICATE_PEM MATCHES "-----BEGIN CERTIFICATE-----")
    message(FATAL_ERROR "QUELVO_TRUSTED_CERTIFICATE \"${QUELVO_TRUSTED_CERTIFICATE}\" holds no PEM certificate")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUELVO_TRUSTED_CERTIFICATE}")
endif()

set(QUELVO_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/built_in_settings.h.in" "${QUELVO_GENERATED_DIR}/built_in_settings.h" @ONLY)
