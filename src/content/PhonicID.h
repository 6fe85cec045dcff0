#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A phonic identifier: a name and a 64-bit mask with one bit per phonic. Identifiers carry no
// identity; every accessor makes a new one and comparisons go by value. A reference that may be
// absent is a PhonicRef.
class PhonicID {
  public:
    static constexpr int Count = 42;
    static constexpr int64_t AllValue = (int64_t{1} << Count) - 1;

    PhonicID() = default;
    PhonicID(std::string name, int64_t value) : name(std::move(name)), value(value) {}

    const std::string& Name() const { return name; }
    void SetName(std::string text) { name = std::move(text); }
    int64_t Value() const { return value; }
    void SetValue(int64_t mask) { value = mask; }

    static PhonicID None() { return {"None", 0}; }
    static PhonicID All() { return {"All", AllValue}; }
    // One accessor per phonic, in inventory order ("or" is a C++ keyword, hence or_).
    static PhonicID s() { return At(0); }
    static PhonicID a() { return At(1); }
    static PhonicID t() { return At(2); }
    static PhonicID i() { return At(3); }
    static PhonicID p() { return At(4); }
    static PhonicID n() { return At(5); }
    static PhonicID ck() { return At(6); }
    static PhonicID e() { return At(7); }
    static PhonicID h() { return At(8); }
    static PhonicID r() { return At(9); }
    static PhonicID m() { return At(10); }
    static PhonicID d() { return At(11); }
    static PhonicID g() { return At(12); }
    static PhonicID o() { return At(13); }
    static PhonicID u() { return At(14); }
    static PhonicID l() { return At(15); }
    static PhonicID f() { return At(16); }
    static PhonicID b() { return At(17); }
    static PhonicID ai() { return At(18); }
    static PhonicID j() { return At(19); }
    static PhonicID oa() { return At(20); }
    static PhonicID ie() { return At(21); }
    static PhonicID ee() { return At(22); }
    static PhonicID or_() { return At(23); }
    static PhonicID z() { return At(24); }
    static PhonicID w() { return At(25); }
    static PhonicID ng() { return At(26); }
    static PhonicID v() { return At(27); }
    static PhonicID oo() { return At(28); }
    static PhonicID ooo() { return At(29); }
    static PhonicID y() { return At(30); }
    static PhonicID x() { return At(31); }
    static PhonicID ch() { return At(32); }
    static PhonicID sh() { return At(33); }
    static PhonicID th() { return At(34); }
    static PhonicID thh() { return At(35); }
    static PhonicID qu() { return At(36); }
    static PhonicID ou() { return At(37); }
    static PhonicID oi() { return At(38); }
    static PhonicID ue() { return At(39); }
    static PhonicID er() { return At(40); }
    static PhonicID ar() { return At(41); }

    // None, the 42 phonics in inventory order, All.
    static std::vector<PhonicID> List();
    // The listed identifier with this value, else a nameless one carrying it; never absent.
    static PhonicID FromValue(int64_t value);
    // The listed identifier whose name matches without regard to case; absent when none does.
    static std::optional<PhonicID> FromString(std::string_view roleString);
    // The k-th phonic of the inventory (0 to 41).
    static PhonicID At(int k);

    bool operator==(const PhonicID& other) const { return value == other.value; }

  private:
    std::string name;
    int64_t value = 0;
};

using PhonicRef = std::optional<PhonicID>;

// An absent operand counts as None; the result has no name even when it is a single phonic.
PhonicID operator&(const PhonicRef& a, const PhonicRef& b);
PhonicID operator|(const PhonicRef& a, const PhonicRef& b);
PhonicID operator&(const PhonicRef& a, int64_t b);
PhonicID operator|(const PhonicRef& a, int64_t b);

// Against an integer an absent identifier is neither equal nor unequal. These are more specialised
// than std::optional's own comparisons, so they are the ones chosen.
template <std::integral N>
bool operator==(const PhonicRef& a, N n) {
    return a && a->Value() == static_cast<int64_t>(n);
}
template <std::integral N>
bool operator!=(const PhonicRef& a, N n) {
    return a && a->Value() != static_cast<int64_t>(n);
}
