#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zibbo::services {

// Where a phone sits in its word; the model has separate triphones for each place.
enum class WordPosition : int16_t { Internal = 0, Begin = 1, End = 2, Single = 3 };

// The acoustic model's binary definition file: its base phones, the triphones built on them, and the three
// tied states (senones) and transition matrix of each.
class ModelDefinition {
  public:
    static constexpr int kStatesPerPhone = 3;

    // False (and a message) when the file cannot be read or is not in the binary format.
    bool Load(const std::string& path, std::string& error);

    // The base phone named like "AE" or "SIL"; -1 when the model has none.
    int BasePhone(std::string_view name) const;
    const std::string& BaseName(int basePhone) const { return baseNames[static_cast<size_t>(basePhone)]; }
    int BasePhoneCount() const { return static_cast<int>(baseNames.size()); }
    int Silence() const { return silence; }
    // A phone of speech: neither silence nor one of the model's noises.
    bool IsSpeech(int basePhone) const { return basePhone != silence && !IsFiller(basePhone); }
    // The triphone of `base` between `left` and `right`, or the base phone when the model lacks it.
    int Triphone(int base, int left, int right, WordPosition position) const;
    const std::array<int, kStatesPerPhone>& Senones(int phone) const;
    int TransitionMatrix(int phone) const { return phones[static_cast<size_t>(phone)].transitionMatrix; }
    int SenoneCount() const { return senoneCount; }
    // The base phone whose Gaussian codebook a senone's mixture draws on.
    const std::vector<int>& BaseOfSenones() const { return baseOfSenone; }

  private:
    // The triphone index is a tree: word position, then base phone, then left context, then right.
    struct TreeNode {
        int16_t context = 0;
        int16_t children = 0;  // 0 at a leaf, where `index` is the triphone
        int32_t index = 0;     // otherwise the node's first child
    };
    struct Phone {
        int32_t senoneSequence = 0;
        int32_t transitionMatrix = 0;
        std::array<uint8_t, 4> info{};  // base phones: filler flag first
    };

    bool ReadBody(std::ifstream& file, std::string& error);
    bool IsFiller(int basePhone) const { return phones[static_cast<size_t>(basePhone)].info[0] != 0; }
    void MapSenonesToBases();

    std::vector<std::string> baseNames;
    int silence = -1;
    int senoneCount = 0;
    std::vector<TreeNode> tree;
    std::vector<Phone> phones;
    std::vector<std::array<int, kStatesPerPhone>> senoneSequences;
    std::vector<int> baseOfSenone;
};

}  // namespace zibbo::services
