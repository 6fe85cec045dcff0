#pragma once

#include "common/ServiceContext.h"

namespace zibbo::services {

// The server's endpoint modules; each lives in its own file and adds its routes to context.http.
void RegisterConfigEndpoints(ServiceContext& context);
void RegisterFamilyEndpoints(ServiceContext& context);
void RegisterAssessmentEndpoints(ServiceContext& context);

}  // namespace zibbo::services
