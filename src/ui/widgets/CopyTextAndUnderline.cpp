/*
 * Cuts the parent label at its angle brackets and builds the child label from the pieces, leaving
 * both untouched if either is unset.
 */
#include "ui/widgets/CopyTextAndUnderline.h"

#include <vector>

#include "host/ui/Text.h"
#include "host/ui/Utf8.h"

namespace {

std::vector<std::string> SplitAtTags(const std::string& text) {
    // Starts with one empty piece, so pieces[0] exists even for an empty text.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '<' || c == '>') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text has no last character to measure to, so it ends here.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void CopyTextAndUnderline::OnEnable() {
    if (!textParent || !textChild) return;
    // "The <b>cat</b> sat" splits into "The ", "b", "cat", "/b", " sat": the word is the third piece.
    const auto pieces = SplitAtTags(textParent->text);
    mainText = Trimmed(pieces[0]);
    const size_t letters = pieces.size() > 2 ? host::Utf8::Count(pieces[2]) : 0;
    // Without a tagged word the count is 0; the test keeps the unsigned subtraction from wrapping
    // to a huge length.
    underline = std::string(letters > 0 ? letters - 1 : 0, '_');
    textChild->text = mainText + "<b>" + underline + "</b>";
}
