# Sanitizer builds. ZIBBO_SANITIZE builds everything with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, and any undefined behaviour stops the program, so a test that meets it
# fails. ZIBBO_FUZZ (clang only) adds libFuzzer's coverage hooks and the fuzz targets of fuzz/.
option(ZIBBO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZIBBO_FUZZ "Build the libFuzzer targets of fuzz/ (clang; implies ZIBBO_SANITIZE)" OFF)

if(ZIBBO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZIBBO_FUZZ needs clang (configure with CC=clang CXX=clang++; tools/fuzz does)")
  endif()
  set(ZIBBO_SANITIZE ON)
  # Every library gets the coverage hooks; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Environment of every test (and of the programs tests start): reports with stacks and leak
# checking, with the leaks of third-party libraries named in LeakSuppressions.txt left out.
set(ZIBBO_SANITIZER_ENVIRONMENT "")
if(ZIBBO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14 cannot compile our coroutines with the check of calls through function pointers
    # ("Cannot represent a difference across sections", llvm issue 49689); gcc has no such check.
    add_compile_options(-fno-sanitize=function)
  endif()
  set(ZIBBO_SANITIZER_ENVIRONMENT
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.txt:print_suppressions=0")
endif()
