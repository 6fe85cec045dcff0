#include "host/net/Transfer.h"
#include "host/net/WebRequest.h"
