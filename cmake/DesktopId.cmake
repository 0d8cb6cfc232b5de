# The program's desktop id: the maker's host reversed, followed by the program's name, as the
# freedesktop.org conventions name applications (desktop entry, AppStream component, icon):
# "www.tarnwell.com" gives "com.tarnwell.QuelvoPlayer".
#
#   quelvo_desktop_id(<host> <out-var>)
#
# The port and a leading "www." are dropped. A loopback host (localhost, 127.x.y.z, ::1), as the
# demo and test builds have, gives "test.localhost.QuelvoPlayer": "localhost.test" lies under
# the top-level name reserved for testing, which no maker can own, so that such a build never
# takes a real maker's name. Each part is made a valid D-Bus name element as the D-Bus naming
# rules advise: '-' becomes '_', and a part that starts with a digit gets a leading '_'. A host
# from which no such name can be made (an IP address other than loopback, say) stops the
# configure step.
function(quelvo_desktop_id host out)
  string(TOLOWER "${host}" name)
  if(name MATCHES "^\\[([^]]*)\\](:[0-9]+)?$")
    set(name "${CMAKE_MATCH_1}")                    # [IPv6]:port
  elseif(NOT name MATCHES ":.*:")
    string(REGEX REPLACE ":[0-9]*$" "" name "${name}")  # host:port (an IPv6 address has two colons)
  endif()
  string(REGEX REPLACE "\\.$" "" name "${name}")

  if(name STREQUAL "localhost" OR name MATCHES "\\.localhost$" OR name MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$"
     OR name STREQUAL "::1")
    set(${out} "test.localhost.QuelvoPlayer" PARENT_SCOPE)
    return()
  endif()
  if(name MATCHES "^[0-9.]+$" OR name MATCHES ":")
    message(FATAL_ERROR "No desktop id can be made from the maker's host \"${host}\": "
                        "an IP address names no maker; give its DNS name")
  endif()

  string(REGEX REPLACE "^www\\." "" name "${name}")
  if(NOT name MATCHES "^[a-z0-9-]+(\\.[a-z0-9-]+)*$")
    message(FATAL_ERROR "No desktop id can be made from the maker's host \"${host}\": "
                        "it must be a DNS name (letters, digits, '-' and dots)")
  endif()
  string(REPLACE "-" "_" name "${name}")
  string(REPLACE "." ";" parts "${name}")
  list(REVERSE parts)
  set(id "")
  foreach(part IN LISTS parts)
    if(part MATCHES "^[0-9]")
      set(part "_${part}")
    endif()
    string(APPEND id "${part}.")
  endforeach()
  set(${out} "${id}QuelvoPlayer" PARENT_SCOPE)
endfunction()
