#pragma once

#include <nlohmann/json.hpp>

#include "assessment/KYTypes.h"

namespace KrelbyLabs {

// Reads a scored answer of the assessment service into a SubmissionResult. Members of the wrong
// kind read as absent, so no answer can throw.
class KYResultParser {
  public:
    // Fills resultId, audioUrl, categories, metadata and timestamp from an answer object and sets success.
    static void ParseResult(const nlohmann::json& answer, SubmissionResult& result);

  private:
    static ResultEntry ParseCategory(const nlohmann::json& item);
    static WordEntry ParseWord(const nlohmann::json& item);
    static PhoneEntry ParsePhone(const nlohmann::json& item);
    static std::string Text(const nlohmann::json& object, const char* key);
    static float Number(const nlohmann::json& object, const char* key);
    static int64_t Seconds(const nlohmann::json& object, const char* key);
    static float DecimalText(const nlohmann::json& object, const char* key);
    static const nlohmann::json& Array(const nlohmann::json& object, const char* key);
};

}  // namespace KrelbyLabs
