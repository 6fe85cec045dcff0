#include "host/net/WebRequest.h"
#include "curl/curl.h"
