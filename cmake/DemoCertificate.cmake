# A self-signed certificate for the loopback demo and test vendor site.
# Made at configure time, once per build tree, so that no private key ever
# lives in the repository.
#
#   quelvo_generate_demo_certificate(<dir>)
#
# creates, when absent, <dir>/localhost-cert.pem and <dir>/localhost-key.pem
# (mode 0600) for CN=localhost, subjectAltName DNS:localhost, IP:127.0.0.1, IP:::1.
function(quelvo_generate_demo_certificate dir)
  set(cert "${dir}/localhost-cert.pem")
  set(key "${dir}/localhost-key.pem")
  if(EXISTS "${cert}" AND EXISTS "${key}")
    return()
  endif()

  find_program(QUELVO_OPENSSL_EXECUTABLE openssl)
  if(NOT QUELVO_OPENSSL_EXECUTABLE)
    message(FATAL_ERROR
      "The openssl command was not found; it is needed to make the demo site's certificate "
      "in ${dir}. Install it (Debian: apt-get install openssl) or set QUELVO_OPENSSL_EXECUTABLE.")
  endif()

  # Generate in a private directory so the key is never readable by others,
  # then move both files into place (a half-made pair is never left behind).
  set(work "${dir}/.certificate-in-progress")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(CHMOD "${work}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

  execute_process(
    COMMAND "${QUELVO_OPENSSL_EXECUTABLE}" req -x509 -nodes -sha256 -days 3650
            -newkey ec -pkeyopt ec_paramgen_curve:prime256v1
            -subj "/CN=localhost"
            -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1"
            -addext "extendedKeyUsage=serverAuth"
            -keyout "${work}/key.pem" -out "${work}/cert.pem"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT EXISTS "${work}/cert.pem" OR NOT EXISTS "${work}/key.pem")
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "openssl could not make the demo site's certificate in ${dir} (${result}):\n${output}")
  endif()

  file(CHMOD "${work}/key.pem" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME "${work}/key.pem" "${key}")
  file(RENAME "${work}/cert.pem" "${cert}")
  file(REMOVE_RECURSE "${work}")
  message(STATUS "Made the demo site's self-signed certificate: ${cert}")
endfunction()
