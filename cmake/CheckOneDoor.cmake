# The one door: only src/host includes platform headers, and only src/host/backend includes SDL.
# cmake -DROOT=<source tree> -P CheckOneDoor.cmake scans ROOT/src and ROOT/app, prints every
# include that breaks the rule as "path: <header>" and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "CheckOneDoor: pass -DROOT=<source tree>")
endif()

set(sdl_headers "^SDL[_.2/]")
set(platform_headers "${sdl_headers}|^curl/|^sqlite3|^libsecret/|^glib|^gio/|^pcre2|^openssl/|^mpg123")

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
set(breaches 0)
foreach(source ${sources})
  if(source MATCHES "^src/host/backend/")
    continue()
  elseif(source MATCHES "^src/host/")
    set(forbidden "${sdl_headers}")
  else()
    set(forbidden "${platform_headers}")
  endif()
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    if(header MATCHES "${forbidden}")
      message("${source}: <${header}>")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} platform include(s) outside their host library: include our own host types instead")
endif()
