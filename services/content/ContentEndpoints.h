#pragma once

#include "common/ServiceContext.h"

namespace zibbo::services {

// Adds the word content, category content, speech, picture and house advert routes to context.http.
void RegisterContentEndpoints(ServiceContext& context);

}  // namespace zibbo::services
