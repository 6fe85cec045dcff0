# The include check over a small tree with planted includes: it fails and names exactly the
# includes that break the rule (host/ may use curl and OpenSSL, only host/backend may use SDL, and a
# host header that includes curl stays inside host/).
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/one-door -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with planted includes:\n${output}")
endif()
string(REGEX MATCHALL "[^\n]+: <[^>\n]+>" found "${output}")
set(expected
  "app/main.cpp: <curl/curl.h>"
  "src/host/ui/Widget.h: <SDL2/SDL.h>"
  "src/lesson/Planted.cpp: <sqlite3.h>"
  "src/lesson/Planted.cpp: <pcre2.h>"
  "src/lesson/Turn.cpp: <host/net/Transfer.h>")
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "expected\n  ${expected}\nbut the check named\n  ${found}")
endif()
