#include <curl/curl.h>
#include <openssl/ssl.h>
#include "host/net/Transfer.h"
