#include "host/core/Log.h"
  #  include <sqlite3.h>
#include <pcre2.h> // a comment
