/*
 * Judges a finished request: success needs both an empty transport error and a status from 200 to
 * 299.
 */
#include "content/WebOutcome.h"

bool WebOutcome::Succeeded(const host::WebRequest& request) {
    return request.Error().empty() && request.Status() >= 200 && request.Status() < 300;
}

std::string WebOutcome::ErrorText(const host::WebRequest& request) {
    if (!request.Error().empty()) return request.Error();
    return Succeeded(request) ? std::string() : "HTTP " + std::to_string(request.Status());
}
