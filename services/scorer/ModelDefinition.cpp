/*
 * Loads a binary acoustic model definition and answers lookups on it. Load checks the file's
 * identity and skips its description, ReadBody fills the tables in file order, and
 * MapSenonesToBases then derives the senone-to-base table from them. Base phones come first in the
 * phone table, so one number serves as index into both the names and the phones. The lookups index
 * these tables without checking, so a Load must have succeeded before them.
 */
#include "scorer/ModelDefinition.h"

#include <algorithm>
#include <fstream>

namespace zibbo::services {
namespace {

constexpr char kMagic[4] = {'B', 'M', 'D', 'F'};
constexpr int32_t kVersion = 1;
constexpr int kWordPositions = 4;

// Copies raw bytes with no byte swapping, so T must be laid out exactly as in the file.
template <typename T>
bool Read(std::ifstream& file, T& value) {
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&value), sizeof value));
}

template <typename T>
bool ReadArray(std::ifstream& file, std::vector<T>& values, size_t count) {
    values.resize(count);
    return static_cast<bool>(
        file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * sizeof(T))));
}

}  // namespace

bool ModelDefinition::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    int32_t version = 0, descriptionLength = 0;
    // The conditions run left to right and each read moves the file on, so their order is the
    // file's order. A version 1 stored in the other byte order would read as 16777216 and be
    // refused.
    if (!file || !file.read(magic, sizeof magic) || !std::equal(magic, magic + 4, kMagic) || !Read(file, version) ||
        version != kVersion || !Read(file, descriptionLength)) {
        error = path + " is not a binary model definition in this machine's byte order";
        return false;
    }
    file.seekg(descriptionLength, std::ios::cur);
    if (!ReadBody(file, error)) {
        error = path + ": " + error;
        return false;
    }
    // Must follow ReadBody, whose range checks let the mapping index its tables unchecked.
    MapSenonesToBases();
    return true;
}

bool ModelDefinition::ReadBody(std::ifstream& file, std::string& error) {
    // Read as one block of ten 32-bit integers, so the order of the fields is the file format;
    // unused ones must stay to keep the rest in place.
    struct {
        int32_t basePhones, phones, statesPerPhone, baseSenones, senones, matrices, sequences, contexts, treeNodes,
            silence;
    } counts{};
    if (!Read(file, counts) || counts.statesPerPhone != kStatesPerPhone || counts.basePhones <= 0 ||
        counts.phones < counts.basePhones || counts.sequences <= 0 || counts.silence >= counts.basePhones) {
        error = "unexpected header";
        return false;
    }
    baseNames.resize(static_cast<size_t>(counts.basePhones));
    size_t nameBytes = 0;
    for (std::string& name : baseNames) {
        std::getline(file, name, '\0');
        nameBytes += name.size() + 1;
    }
    // The count includes each name's terminator. With 10 name bytes this skips 2; with 12 the
    // outer remainder turns 4 into 0.
    file.seekg(static_cast<std::streamoff>((4 - nameBytes % 4) % 4), std::ios::cur);  // padded to 4 bytes
    silence = counts.silence;
    senoneCount = counts.senones;

    std::vector<int16_t> sequences;
    int32_t sequenceValues = 0;
    // Tree, phones, value count and sequences follow each other in the file, so these reads cannot
    // be reordered. The stored count must agree with the header: 42 sequences need 126 values.
    if (!ReadArray(file, tree, static_cast<size_t>(counts.treeNodes)) ||
        !ReadArray(file, phones, static_cast<size_t>(counts.phones)) || !Read(file, sequenceValues) ||
        sequenceValues != counts.sequences * kStatesPerPhone ||
        !ReadArray(file, sequences, static_cast<size_t>(sequenceValues))) {
        error = "the file ends early";
        return false;
    }
    senoneSequences.resize(static_cast<size_t>(counts.sequences));
    for (size_t s = 0; s < senoneSequences.size(); ++s)
        for (size_t state = 0; state < kStatesPerPhone; ++state) {
            // The file holds the sequences as one flat run of 16-bit values: sequence 2 takes
            // values 6, 7 and 8.
            senoneSequences[s][state] = sequences[s * kStatesPerPhone + state];
            if (senoneSequences[s][state] < 0 || senoneSequences[s][state] >= senoneCount) {
                error = "a senone lies outside the model";
                return false;
            }
        }
    for (const Phone& phone : phones)
        if (phone.senoneSequence < 0 || phone.senoneSequence >= counts.sequences || phone.transitionMatrix < 0 ||
            phone.transitionMatrix >= counts.matrices) {
            error = "a phone refers to a missing senone sequence or transition matrix";
            return false;
        }
    return true;
}

// A senone shared by phones of different bases keeps the base of the last one in phone order, and
// a senone used by no phone keeps 0.
void ModelDefinition::MapSenonesToBases() {
    baseOfSenone.assign(static_cast<size_t>(senoneCount), 0);
    for (size_t p = 0; p < phones.size(); ++p) {
        // Triphones name their base phone in their second info byte.
        const int base = p < baseNames.size() ? static_cast<int>(p) : phones[p].info[1];
        for (int senone : senoneSequences[static_cast<size_t>(phones[p].senoneSequence)])
            baseOfSenone[static_cast<size_t>(senone)] = base;
    }
}

int ModelDefinition::BasePhone(std::string_view name) const {
    const auto found = std::find(baseNames.begin(), baseNames.end(), name);
    return found == baseNames.end() ? -1 : static_cast<int>(found - baseNames.begin());
}

// Walks the tree one level for each entry of the path, scanning the current run of siblings for
// the wanted context. An inner node gives the next run: index 4 with 40 children means nodes 4 to
// 43. Whatever cannot be found falls back to the base phone, itself a valid phone number. Both
// neighbours must be valid base phones, as the filler test indexes with them.
int ModelDefinition::Triphone(int base, int left, int right, WordPosition position) const {
    // Fillers (noise) count as silence for the phones beside them.
    if (IsFiller(left)) left = silence;
    if (IsFiller(right)) right = silence;
    const int16_t path[] = {static_cast<int16_t>(position), static_cast<int16_t>(base), static_cast<int16_t>(left),
                            static_cast<int16_t>(right)};
    // The root level is the first four nodes, one for each word position.
    size_t first = 0, count = kWordPositions;
    for (int16_t context : path) {
        const auto level = tree.begin() + static_cast<std::ptrdiff_t>(first);
        const auto node = std::find_if(level, level + static_cast<std::ptrdiff_t>(count),
                                       [&](const TreeNode& n) { return n.context == context; });
        if (node == level + static_cast<std::ptrdiff_t>(count)) return base;
        if (node->children == 0)
            return node->index >= 0 && node->index < static_cast<int32_t>(phones.size()) ? node->index : base;
        first = static_cast<size_t>(node->index);
        count = static_cast<size_t>(node->children);
        if (first + count > tree.size()) return base;
    }
    // Reached only when the node matched for the right context still has children instead of being
    // a leaf.
    return base;
}

// The reference points into the loaded table, so it must not be kept across another Load.
const std::array<int, ModelDefinition::kStatesPerPhone>& ModelDefinition::Senones(int phone) const {
    return senoneSequences[static_cast<size_t>(phones[static_cast<size_t>(phone)].senoneSequence)];
}

}  // namespace zibbo::services
