/*
 * Splits label text into styled runs in one pass from left to right. Text between tags is appended
 * in the style of the tags open at that point, and a bracketed piece either changes the stack of
 * open tags or is appended as text itself. Strip goes through the same parser, so it removes
 * exactly what Parse takes as a tag.
 */
#include "host/ui/Markup.h"

namespace host {

namespace {

enum class TagKind { Bold, Italic, Color };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color> color;
};

// Names must match exactly, without spaces or capitals. A colour that does not parse gives no tag,
// so the piece stays visible in the label.
std::optional<Tag> ReadTag(std::string_view body) {
    bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    if (body == "b") return Tag{TagKind::Bold, closing, {}};
    if (body == "i") return Tag{TagKind::Italic, closing, {}};
    if (closing && body == "color") return Tag{TagKind::Color, true, {}};
    if (!closing && body.starts_with("color=")) {
        auto color = Color::Parse(body.substr(6));
        if (color) return Tag{TagKind::Color, false, color};
    }
    return std::nullopt;
}

class Parser {
  public:
    std::vector<TextRun> Run(std::string_view text) {
        size_t pos = 0;
        while (pos < text.size()) {
            size_t open = text.find('<', pos);
            size_t close = open == std::string_view::npos ? open : text.find('>', open);
            // Without a further complete pair of brackets the rest is plain text; tags still open
            // simply last to the end.
            if (close == std::string_view::npos) {
                Append(text.substr(pos));
                break;
            }
            Append(text.substr(pos, open - pos));
            std::string_view raw = text.substr(open, close - open + 1);
            auto tag = ReadTag(raw.substr(1, raw.size() - 2));
            if (!tag || !Apply(*tag)) Append(raw);
            pos = close + 1;
        }
        return std::move(runs);
    }

  private:
    bool Apply(const Tag& tag) {
        if (!tag.closing) {
            stack.push_back(tag);
            return true;
        }
        // Close the innermost open tag of this kind.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind == tag.kind) {
                // A reverse iterator's base lies one past its element, so the next one's base is
                // the element itself. Tags may close out of order: in <b><i>x</b>y</i>, x is bold
                // and italic and y only italic.
                stack.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    // Later tags overwrite the colour, so the innermost wins, and the outer colour returns once
    // that tag leaves the stack.
    TextRun Style() const {
        TextRun run;
        for (const auto& tag : stack) {
            if (tag.kind == TagKind::Bold) run.bold = true;
            if (tag.kind == TagKind::Italic) run.italic = true;
            if (tag.kind == TagKind::Color) run.color = tag.color;
        }
        return run;
    }

    void Append(std::string_view piece) {
        if (piece.empty()) return;
        TextRun style = Style();
        // Equal neighbours are joined, so a<b></b>c gives the single run "ac", and a rejected tag
        // does not split the text around it.
        if (!runs.empty() && runs.back().bold == style.bold && runs.back().italic == style.italic &&
            runs.back().color == style.color) {
            runs.back().text.append(piece);
            return;
        }
        style.text = std::string(piece);
        runs.push_back(std::move(style));
    }

    std::vector<Tag> stack;
    std::vector<TextRun> runs;
};

}  // namespace

std::vector<TextRun> Markup::Parse(std::string_view text) {
    return Parser().Run(text);
}

std::string Markup::Strip(std::string_view text) {
    std::string plain;
    for (const auto& run : Parse(text)) plain += run.text;
    return plain;
}

}  // namespace host
