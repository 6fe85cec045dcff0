/*
 * Checks CheckInput at two levels. The plain fixture asks for the verdict on single texts and
 * reads the explanation shown for a refused name, while the form fixture wires two fields, a
 * choice list and two buttons together the way a screen would. There the tests only change a field
 * or the list; the change events call back into the checker, which then updates the buttons and
 * colours that the assertions read. Both fixtures need the headless host of AccountsTest, because
 * the controls are components on host objects.
 */
#include "AccountsTest.h"
#include "accounts/CheckInput.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"

namespace {

// The host belongs to the base fixture, so it already exists when the member initialisers here and
// in derived fixtures create objects. The fixture holds plain references, so a test that calls
// Restart(), which drops the host, must not use them afterwards.
class CheckInputTest : public accounts_test::AccountsTest {
  protected:
    template <typename T>
    T& Make(const std::string& name) {
        return host::HostObject::Create(name).AddComponent<T>();
    }

    CheckInput& check = Make<CheckInput>("Form");
};

TEST_F(CheckInputTest, FieldsAreValidatedByTheirPatterns) {
    struct Case {
        FieldType type;
        std::string text;
        bool valid;
    };
    // Non-ASCII text is written as UTF-8 bytes. A password needs at least one character that is
    // not a space of some kind: two no-break spaces fail, but one followed by é passes. The long s
    // and the Kelvin sign fold to s and k when Unicode case is ignored, so those rows make sure
    // that accepting capitals in an address does not let them in. Some literals are split in two
    // because a hex escape would otherwise swallow a following letter such as the a in "am".
    const std::vector<Case> cases = {
        {FieldType::Alphanumeric, "", false},
        {FieldType::Alphanumeric, "Anna2", true},
        {FieldType::Alphanumeric, "Anna Lee", false},
        {FieldType::Alphanumeric, "Anna-Lee", false},
        {FieldType::Alphanumeric, "Zoë", false},
        {FieldType::Alphanumeric, "Anna\n", false},
        {FieldType::Alphanumeric, "\xEF\xBC\xA1nna", false},  // a full-width A
        {FieldType::Alphanumeric, std::string(CheckInput::MaxNameLength, 'a'), true},
        {FieldType::Alphanumeric, std::string(CheckInput::MaxNameLength + 1, 'a'), false},
        {FieldType::Password, "", false},
        {FieldType::Password, "   ", false},
        {FieldType::Password, "\xC2\xA0\xC2\xA0", false},              // no-break spaces
        {FieldType::Password, "\xE3\x80\x80\xE2\x80\x83\t", false},    // ideographic and em space
        {FieldType::Password, "\xE2\x80\xA8\xE2\x80\xAF", false},      // line separator, narrow no-break space
        {FieldType::Password, "  x ", true},
        {FieldType::Password, "\xC2\xA0\xC3\xA9", true},
        {FieldType::Password, "correct horse", true},
        {FieldType::Email, "", false},
        {FieldType::Email, "parent@example.org", true},
        {FieldType::Email, "PARENT@EXAMPLE.ORG", true},
        {FieldType::Email, "first.last+tag@mail.example.co.uk", true},
        {FieldType::Email, "a,b-c@example.org", true},
        {FieldType::Email, "o'neil@example.org", true},
        {FieldType::Email, "parent@example.x", false},
        {FieldType::Email, ".parent@example.org", false},
        {FieldType::Email, "parent.@example.org", false},
        {FieldType::Email, "par..ent@example.org", false},
        {FieldType::Email, "parent@example", false},
        {FieldType::Email, "parent@-example.org", false},
        {FieldType::Email, "parent@example..org", false},
        {FieldType::Email, "parent example@example.org", false},
        {FieldType::Email, "parent@example.org1", false},
        {FieldType::Email, "@example.org", true},  // the pattern allows an empty local part
        {FieldType::Email, "\xC5\xBF" "am@example.org", false},           // long s
        {FieldType::Email, "\xE2\x84\xAA" "im@example.org", false},      // Kelvin sign
        {FieldType::Email, "kim@example.\xE2\x84\xAA" "z", false},
        {FieldType::Email, "parent@example.org\n", false},
    };
    for (const auto& c : cases) {
        // The row is printed on failure and the loop goes on, so one run shows every row that
        // fails.
        EXPECT_EQ(check.IsValid(c.text, c.type), c.valid)
            << "type " << static_cast<int>(c.type) << " text \"" << c.text << "\"";
    }
}

class CheckInputFormTest : public CheckInputTest {
  protected:
    // The controls declared below are already bound when this body runs, so their addresses can be
    // taken here.
    CheckInputFormTest() {
        check.validatedInputs = {{&email, FieldType::Email}, {&password, FieldType::Password}};
        check.interactionTargets = {{&submit, true, &submitLabel, host::Color::Black(), grey}, {&marker, false}};
        email.onValueChanged.Subscribe([this](const std::string&) { check.ValidateInput(); });
        password.onValueChanged.Subscribe([this](const std::string&) { check.ValidateInput(); });
        // Index 0 is the placeholder; real choices start at 1.
        age.options = {"Age", "3-4", "5-6"};
        age.captionText = &ageCaption;
        check.dropdown = &age;
        age.onValueChanged.Subscribe([this](int) { check.DropdownSelectionChanged(); });
    }

    static constexpr host::Color grey{0.5f, 0.5f, 0.5f, 1};
    host::InputField& email = Make<host::InputField>("Email");
    host::InputField& password = Make<host::InputField>("Password");
    host::Button& submit = Make<host::Button>("Submit");
    host::Text& submitLabel = Make<host::Text>("SubmitLabel");
    host::Button& marker = Make<host::Button>("Marker");
    host::Dropdown& age = Make<host::Dropdown>("Age");
    host::Text& ageCaption = Make<host::Text>("AgeCaption");
};

TEST_F(CheckInputFormTest, TargetsAreUsableOnlyWhileEveryFieldIsValid) {
    // With the password still empty, one valid field is not enough.
    email.SetText("parent@example.org");
    EXPECT_FALSE(submit.interactable());
    EXPECT_EQ(submitLabel.color, grey);
    password.SetText("pw");
    EXPECT_TRUE(submit.interactable());
    EXPECT_TRUE(marker.interactable());
    EXPECT_EQ(submitLabel.color, host::Color::Black());
    email.SetText("parent@example");
    EXPECT_FALSE(submit.interactable());
    EXPECT_FALSE(marker.interactable());
}

TEST_F(CheckInputFormTest, WithTheChoiceListCheckedThePlaceholderKeepsTargetsUnusable) {
    check.validateDropdown = true;
    email.SetText("parent@example.org");
    password.SetText("pw");
    EXPECT_FALSE(submit.interactable());

    // No text changes here, so the list's own event has to refresh the buttons as well.
    age.SetValue(2);
    EXPECT_TRUE(check.validDropdown);
    EXPECT_TRUE(submit.interactable());
    EXPECT_EQ(ageCaption.color, check.dropdownValidColour);

    age.SetValue(0);
    EXPECT_FALSE(check.validDropdown);
    EXPECT_FALSE(submit.interactable());
    EXPECT_EQ(ageCaption.color, check.dropdownInvalidColour);
}

TEST_F(CheckInputFormTest, AnUncheckedChoiceListIsIgnored) {
    age.SetValue(1);
    // Index 1 is a real choice, yet the flag stays false: while the list is not checked, a
    // selection is not recorded as valid and does not hold the buttons back.
    EXPECT_FALSE(check.validDropdown);
    email.SetText("parent@example.org");
    password.SetText("pw");
    EXPECT_TRUE(submit.interactable());
}

// The parent reads under the name field why the name cannot be used; the rule itself stays.
TEST_F(CheckInputTest, ARefusedNameSaysWhyUnderItsField) {
    struct Case {
        std::string name;
        std::string said;  // "" when nothing is said
    };
    // A two-byte letter such as ë must be quoted whole, not by its first byte. The 200 letters are
    // all allowed, so only the length can be the reason given.
    const std::vector<Case> cases = {
        {"", ""},
        {"Zoe", ""},
        {"Zo\xC3\xAB", "\"\xC3\xAB\" cannot be in a name, only letters a to z and digits."},
        {"Jos\xC3\xA9", "\"\xC3\xA9\" cannot be in a name"},
        {"Anna Lee", "A space cannot be in a name"},
        {"Anna-Lee", "\"-\" cannot be in a name"},
        {std::string(200, 'a'), "A name can have at most 24 letters and digits."},
    };
    auto& field = Make<host::InputField>("Name");
    auto& reason = Make<host::Text>("Reason");
    check.validatedInputs = {{&field, FieldType::Alphanumeric}};
    check.reasonText = &reason;
    field.onValueChanged.Subscribe([this](const std::string&) { check.ValidateInput(); });
    for (const auto& c : cases) {
        field.SetText(c.name);
        // Any text starts with an empty string, so silence needs an exact comparison.
        if (c.said.empty()) {
            EXPECT_EQ(reason.text, "") << c.name;
        } else {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; rows may therefore give just the opening of the message.
            EXPECT_EQ(reason.text.rfind(c.said, 0), 0u) << c.name << ": " << reason.text;
        }
    }
}

}  // namespace
