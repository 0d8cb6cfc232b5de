# The program's version resource. Both the Linux record generator and the
# windres script that checks it take their data from here, so the two cannot
# drift apart.

set(QUELVO_VERSION_NUMBERS "1.0.2.3")         # file and product version
set(QUELVO_RELEASE_DATE "2026-12-15")         # the day this version was released
set(QUELVO_VERSION_FILE_FLAGS_MASK "0x3F")
set(QUELVO_VERSION_FILE_FLAGS "0x0")
set(QUELVO_VERSION_FILE_OS "0x00040004")      # VOS_NT_WINDOWS32
set(QUELVO_VERSION_FILE_TYPE "0x1")           # VFT_APP
set(QUELVO_VERSION_FILE_SUBTYPE "0x0")
set(QUELVO_VERSION_LANGUAGE_ID "040A")        # Spanish (Spain, traditional sort)
set(QUELVO_VERSION_CODE_PAGE "04E4")          # Windows-1252

# String table entries, in the order they are written.
set(QUELVO_VERSION_STRING_KEYS
  Comments CompanyName FileDescription InternalName LegalCopyright
  LegalTrademarks OriginalFilename ProductName ProductVersion FileVersion)
set(QUELVO_VERSION_STRING_Comments "Quelvo Player")
set(QUELVO_VERSION_STRING_CompanyName "Tarnwell")
set(QUELVO_VERSION_STRING_FileDescription "Quelvo Player")
set(QUELVO_VERSION_STRING_InternalName "Quelvo Player")
set(QUELVO_VERSION_STRING_LegalCopyright "Copyright © 2021-2026 Tarnwell. Todos los derechos reservados.")
set(QUELVO_VERSION_STRING_LegalTrademarks "Quelvo Player")
set(QUELVO_VERSION_STRING_OriginalFilename "Quelvo Player.exe")
set(QUELVO_VERSION_STRING_ProductName "Quelvo Player")
set(QUELVO_VERSION_STRING_ProductVersion "${QUELVO_VERSION_NUMBERS}")
set(QUELVO_VERSION_STRING_FileVersion "${QUELVO_VERSION_NUMBERS}")

# --- Derived forms; nothing below holds data of its own. ---

if(DEFINED PROJECT_VERSION AND NOT PROJECT_VERSION STREQUAL QUELVO_VERSION_NUMBERS)
  message(FATAL_ERROR "VersionInfo.cmake says ${QUELVO_VERSION_NUMBERS} but the project is ${PROJECT_VERSION}")
endif()

set(QUELVO_VERSION_STRING_TABLE "${QUELVO_VERSION_LANGUAGE_ID}${QUELVO_VERSION_CODE_PAGE}")
string(REPLACE "." "," QUELVO_VERSION_RC_NUMBERS "${QUELVO_VERSION_NUMBERS}")

# Arguments of quelvo-make-version-record (after --output) and the VALUE lines
# of the windres script.
set(QUELVO_VERSION_RECORD_ARGS
  --file-version "${QUELVO_VERSION_NUMBERS}"
  --product-version "${QUELVO_VERSION_NUMBERS}"
  --file-flags-mask "${QUELVO_VERSION_FILE_FLAGS_MASK}"
  --file-flags "${QUELVO_VERSION_FILE_FLAGS}"
  --file-os "${QUELVO_VERSION_FILE_OS}"
  --file-type "${QUELVO_VERSION_FILE_TYPE}"
  --file-subtype "${QUELVO_VERSION_FILE_SUBTYPE}"
  --translation "${QUELVO_VERSION_STRING_TABLE}"
  --string-table "${QUELVO_VERSION_STRING_TABLE}")
set(QUELVO_VERSION_RC_STRING_VALUES "")
foreach(key IN LISTS QUELVO_VERSION_STRING_KEYS)
  set(value "${QUELVO_VERSION_STRING_${key}}")
  list(APPEND QUELVO_VERSION_RECORD_ARGS --string "${key}=${value}")
  # Resource-script strings double their quotes and escape backslashes.
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\"\"" value "${value}")
  string(APPEND QUELVO_VERSION_RC_STRING_VALUES "      VALUE \"${key}\", \"${value}\"\n")
endforeach()
unset(value)
