# The desktop id made from the maker's host, for hosts of each shape; hosts that name no maker
# stop the configure step (checked in a cmake of their own, since that error ends the script).
#   cmake -DSOURCE_DIR=<tree> -P desktop_id_cases.cmake
include("${SOURCE_DIR}/cmake/DesktopId.cmake")

set(cases
  "www.tarnwell.com"        "com.tarnwell.QuelvoPlayer"
  "tarnwell.com"            "com.tarnwell.QuelvoPlayer"
  "www.tarnwell.com:443"    "com.tarnwell.QuelvoPlayer"
  "WWW.Tarnwell.COM."       "com.tarnwell.QuelvoPlayer"
  "app.tarnwell.co.uk"      "uk.co.tarnwell.app.QuelvoPlayer"
  "my-maker.example.org"    "org.example.my_maker.QuelvoPlayer"
  "x.1st-maker.org"         "org._1st_maker.x.QuelvoPlayer"
  "localhost"               "test.localhost.QuelvoPlayer"
  "localhost:27443"         "test.localhost.QuelvoPlayer"
  "site.localhost:8443"     "test.localhost.QuelvoPlayer"
  "127.0.0.1:8443"          "test.localhost.QuelvoPlayer"
  "[::1]:8443"              "test.localhost.QuelvoPlayer"
  "::1"                     "test.localhost.QuelvoPlayer")
while(cases)
  list(POP_FRONT cases host expected)
  quelvo_desktop_id("${host}" id)
  # A valid D-Bus name and desktop-file id: two or more elements of [A-Za-z0-9_], none led by a digit.
  if(NOT id STREQUAL expected OR NOT id MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$")
    message(SEND_ERROR "${host}: ${id}, expected ${expected}")
  else()
    message(STATUS "${host} -> ${id}")
  endif()
endwhile()

foreach(host "10.1.2.3" "[2001:db8::1]:443" "fe80::1" "tarnwell.com/path" "tarn well.com" "")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SOURCE_DIR} "-DHOST=${host}"
                          -P "${CMAKE_CURRENT_LIST_DIR}/desktop_id_of.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "No desktop id can be made")
    message(SEND_ERROR "\"${host}\" was accepted: ${output}")
  else()
    message(STATUS "\"${host}\" rejected")
  endif()
endforeach()
