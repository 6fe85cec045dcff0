# The one door: only src/host includes platform headers, and only src/host/backend includes SDL.
# cmake -DROOT=<source tree> -P CheckOneDoor.cmake scans ROOT/src and ROOT/app, prints every
# include that breaks the rule as "path: <header>" and fails when there is one. A host header that
# includes a platform header is the host's own: including it from outside src/host breaks the rule too.
cmake_policy(SET CMP0057 NEW)  # IN_LIST
if(NOT ROOT)
  message(FATAL_ERROR "CheckOneDoor: pass -DROOT=<source tree>")
endif()

# The window system's own headers (SDL, X11) stay in the backend.
set(sdl_headers "^SDL[_.2/]|^X11/")
set(platform_headers "${sdl_headers}|^curl/|^sqlite3|^libsecret/|^glib|^gio/|^pcre2|^openssl/|^mpg123|^gst/")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*")

# The headers a file includes, in `out`.
function(included_headers file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(headers "")
  foreach(line ${lines})
    string(REGEX REPLACE "${include_line}" "\\1" header "${line}")
    list(APPEND headers "${header}")
  endforeach()
  set(${out} "${headers}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp)

set(host_private "")
foreach(source ${sources})
  if(source MATCHES "^src/host/.*\\.h$")
    included_headers(${ROOT}/${source} headers)
    foreach(header ${headers})
      if(header MATCHES "${platform_headers}")
        string(REGEX REPLACE "^src/" "" private "${source}")
        list(APPEND host_private "${private}")
      endif()
    endforeach()
  endif()
endforeach()

set(breaches 0)
foreach(source ${sources})
  if(source MATCHES "^src/host/backend/")
    continue()
  elseif(source MATCHES "^src/host/")
    set(forbidden "${sdl_headers}")
  else()
    set(forbidden "${platform_headers}")
  endif()
  included_headers(${ROOT}/${source} headers)
  foreach(header ${headers})
    if(header MATCHES "${forbidden}" OR (NOT source MATCHES "^src/host/" AND header IN_LIST host_private))
      message("${source}: <${header}>")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} platform include(s) outside their host library: include our own host types instead")
endif()
