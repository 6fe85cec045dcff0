# Build settings. Override any of them with -D on the cmake command line or a preloaded cache file
# (cmake -C my-settings.cmake). They reach the app and the local services only through the
# generated packaged resources "KrelbyConfig" and "BuildSettings", never through source code.

set(ZIBBO_APP_ID "zibbo-phonics" CACHE STRING "Application id at the assessment and maker services")
set(ZIBBO_APP_KEY "zk-local-7d1f0c2e9b4a" CACHE STRING "Application key sent as x-app-key")
set(ZIBBO_DEBUG_APP_KEY "D3bugK3yForLocalServices0123456789abcdefghijABCDEFGHIJ0123456789" CACHE STRING
    "Application key used when debugMode is on (64 letters and digits)")
set(ZIBBO_DEBUG_MODE OFF CACHE BOOL "Packaged debugMode")
set(ZIBBO_VERSION "0.1.0" CACHE STRING "App version sent to the services")
set(ZIBBO_DEBUG_OUTPUT -1 CACHE STRING "Packaged debugOutput flag set")
# User name of 10 characters, a colon, a password of 23 characters.
set(ZIBBO_MAKER_CREDENTIAL "zibbolocal:l0cal-services-only-pw1" CACHE STRING "Maker service build credential")
# Defaults for remote deployments; the app points these at its own local services when it starts them.
set(ZIBBO_ASSESSMENT_URL "http://127.0.0.1:8710/v1/" CACHE STRING "Assessment service base URL (ends in v1/)")
set(ZIBBO_MAKER_URL "http://127.0.0.1:8710/quorvel/" CACHE STRING "Maker API base URL (ends in quorvel/)")
set(ZIBBO_WORD_CONTENT_URL "http://127.0.0.1:8710/words/content" CACHE STRING "Word content address")
set(ZIBBO_ADS_URL "http://127.0.0.1:8710/ads/list" CACHE STRING "House advert list address")
set(ZIBBO_SUPPORT_EMAIL "support@zibbo-phonics.example" CACHE STRING "Support address shown in account errors")
# TLS: an extra CA (PEM file) every HTTPS request trusts besides the system store, and the maker's
# server certificate (PEM file) that the Android build hands to the platform's trust layer. Both
# optional; the local services speak plain HTTP on loopback.
set(ZIBBO_TRUSTED_CA_FILE "" CACHE FILEPATH "Extra trusted CA certificate (PEM) for HTTPS")
set(ZIBBO_SERVER_CERTIFICATE_FILE "" CACHE FILEPATH "Maker server certificate (PEM) packaged for Android")

string(LENGTH "${ZIBBO_DEBUG_APP_KEY}" _len)
if(NOT _len EQUAL 64)
  message(FATAL_ERROR "ZIBBO_DEBUG_APP_KEY must have 64 characters")
endif()
string(LENGTH "${ZIBBO_MAKER_CREDENTIAL}" _len)
if(NOT _len EQUAL 34)
  message(FATAL_ERROR "ZIBBO_MAKER_CREDENTIAL must be 34 characters (10 + ':' + 23)")
endif()
