#pragma once

#include "common/ServiceContext.h"

namespace zibbo::services {

// Adds the word content, category content, speech and picture routes to context.http.
void RegisterContentEndpoints(ServiceContext& context);

}  // namespace zibbo::services
