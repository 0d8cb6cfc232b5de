# Configures the project with each bad probe address and expects the configure step to stop
# with a message that names the setting.
set(bad_addresses "256.0.0.1" "1.2.3" "1.2.3.4.5" "a.b.c.d" "1.2.3.-4" " 1.2.3.4" "1.2.3.4:53" "" "0x7f.0.0.1" "1.2.3.0004")
set(index 0)
foreach(address IN LISTS bad_addresses)
  math(EXPR index "${index} + 1")
  set(build "${WORK_DIR}/${index}")
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}"
            -DQUELVO_VENDOR_HOST=localhost:27443 "-DQUELVO_PROBE_ADDRESS=${address}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "configuring with QUELVO_PROBE_ADDRESS=\"${address}\" succeeded")
  endif()
  if(NOT errors MATCHES "QUELVO_PROBE_ADDRESS \"[^\"]*\" is not a dotted-quad IPv4 address")
    message(FATAL_ERROR "configuring with QUELVO_PROBE_ADDRESS=\"${address}\" failed without saying why:\n${errors}")
  endif()
  message(STATUS "rejected \"${address}\"")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
