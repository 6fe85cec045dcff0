/*
 * Maps a status code to a fixed text; codes without a case, such as 503, get the default. Status 0
 * shares the text of 401, so a caller wanting NoAnswerMessage must choose it itself.
 */
#include "assessment/KYResponseCode.h"

namespace KrelbyLabs {

std::string KYResponseCode::GetErrorMessage(int64_t responseCode) {
    switch (responseCode) {
        case 0:
        case 401:
            return "Incorrect username or password";
        case 200:
            return "Success!";
        case 400:
            return "The request cannot be fulfilled due to bad syntax";
        case 403:
            return "Consent not provided. Please check your inbox for a consent email.";
        case 404:
            return "Requested resource not found";
        case 500:
            return "Internal server error";
        default:
            return "Unknown HTTP error";
    }
}

}  // namespace KrelbyLabs
