# The hardening Debian builds its packages with: checked buffer functions, stack protection, a
# position-independent program with its relocations read-only and bound at start (relro, now).
# Sanitizer builds do without it: ASan replaces the checked functions and wants plain frames.
if(NOT ZIBBO_SANITIZE)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  # The checked functions need the optimiser; a debug build would only warn that they are off.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong
    -fstack-clash-protection -fcf-protection -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
