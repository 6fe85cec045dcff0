/*
 * Guards the maker's endpoints: a handler calls this first and stops on false, because the 401
 * answer is already filled in.
 */
#include "common/BasicAuth.h"
#include "common/JsonAnswer.h"
#include "common/ServiceContext.h"

namespace zibbo::services {

bool CheckMakerCredential(const httplib::Request& request, httplib::Response& response,
                          const ServiceSettings& settings) {
    auto presented = ParseBasicAuthorization(request.get_header_value("Authorization"));
    // An empty configured credential refuses every request; the expected value goes second because
    // its length sets the comparison's loop.
    if (presented && !settings.makerCredential.empty() && ConstantTimeEquals(*presented, settings.makerCredential)) {
        return true;
    }
    response.set_header("WWW-Authenticate", "Basic realm=\"quorvel\"");
    SendError(response, 401, "Unauthorized");
    return false;
}

}  // namespace zibbo::services
