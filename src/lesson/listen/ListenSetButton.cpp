/*
 * Dresses one set's button at start and decides whether it can be pressed, by testing the set's
 * bit in the user's completedSets. OnStart gathers the labels first, because both the completed
 * look and the phonics are written to that list. SetSelected later hands the set found at start to
 * ListenBack.
 */
#include "lesson/listen/ListenSetButton.h"

#include "accounts/UserManager.h"
#include "content/ContentManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "lesson/PhonicLabel.h"
#include "lesson/listen/ListenBack.h"

namespace {

constexpr float kOutline = 3;  // canvas units
const host::Color kOutlineColor = host::Color::FromBytes(20, 60, 110);

}  // namespace

void ListenSetButton::OnStart() {
    for (host::HostObject* child : Object().Children()) {
        if (auto* label = child->GetComponent<host::Text>()) phonicLabels.push_back(label);
    }
    const ContentManager* content = ContentManager::Instance();
    loadedSet = content ? content->GetSet(static_cast<SetId>(setId)) : nullptr;
    const auto user = UserManager::CurrentUser();
    // setId is tested as a bit in a mask: with completedSets at 5 (binary 101), setId 4 is
    // completed and setId 2 is not. Without a user no set counts as completed.
    const bool completed = user && (static_cast<int>(user->completedSets) & setId) != 0;
    if (completed) {
        ShowCompleted();
    } else if (auto* button = Object().GetComponent<host::Button>()) {
        button->disabledTint = button->normalTint;  // an open set to come keeps its look
        button->SetInteractable(false);
    }
    if (!loadedSet) return;
    // content cannot be null here, since loadedSet could only have come from it.
    for (size_t i = 0; i < phonicLabels.size() && i < loadedSet->phonics.size(); ++i) {
        if (const Phonic* phonic = content->GetPhonic(loadedSet->phonics[i])) PhonicLabel::Show(*phonicLabels[i], *phonic);
    }
}

void ListenSetButton::ShowCompleted() {
    if (auto* image = Object().GetComponent<host::Image>(); image && completedSetSprite) {
        image->SetPicture(completedSetSprite);
    }
    for (auto* label : phonicLabels) {
        label->color = host::Color::White();
        label->outlineWidth = kOutline;
        label->outlineColor = kOutlineColor;
    }
}

void ListenSetButton::SetSelected() {
    if (!loadedSet) {
        host::Log::Warning("Listen back: no set " + std::to_string(setId) + " to open");
        return;
    }
    ListenBack::LoadSet(loadedSet);
}
