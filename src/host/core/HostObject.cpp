/*
 * Keeps the tree of objects and drives the lifecycle hooks of their components. Each object owns
 * its children and components, and roots owns the top ones, so parent pointers are plain. Destroy
 * only sets a mark; DestroyPendingObjects later runs the closing hooks and frees the memory. The
 * enabledCalled flag pairs OnEnable with OnDisable, whether SetEnabled, SetActive or destruction
 * causes the change.
 */
#include "host/core/HostObject.h"

#include <algorithm>

#include "host/core/RoutineScheduler.h"

namespace host {

HostObject::HostObject(std::string name, HostObject* parent) : name(std::move(name)), parent(parent) {}

HostObject::~HostObject() {
    // Children go first so a behaviour never outlives the object it reads.
    children.clear();
    components.clear();
}

HostObject& HostObject::Create(std::string name, HostObject* parent) {
    auto object = std::unique_ptr<HostObject>(new HostObject(std::move(name), parent));
    // Taken before the move; the object stays at its address even when the owning vector grows.
    HostObject& created = *object;
    (parent ? parent->children : roots).push_back(std::move(object));
    return created;
}

void HostObject::Attach(std::unique_ptr<Behaviour> component) {
    Behaviour& behaviour = *component;
    // Must precede OnCreate, which may call Object().
    behaviour.object = this;
    components.push_back(std::move(component));
    behaviour.OnCreate();
    if (behaviour.enabled && IsActive() && !behaviour.destroyPending) {
        // Set before the hook, so an OnEnable that disables its own behaviour still gets its
        // OnDisable.
        behaviour.enabledCalled = true;
        behaviour.OnEnable();
    }
}

void HostObject::RefreshEnabled(Behaviour& behaviour) {
    // On an inactive object only the flag changes; NotifyActive reads it when the object becomes
    // active.
    if (!IsActive() || behaviour.destroyPending) return;
    if (behaviour.enabled && !behaviour.enabledCalled) {
        behaviour.enabledCalled = true;
        behaviour.OnEnable();
    } else if (!behaviour.enabled && behaviour.enabledCalled) {
        behaviour.enabledCalled = false;
        behaviour.OnDisable();
    }
}

bool HostObject::IsActive() const {
    for (const HostObject* o = this; o; o = o->parent) {
        if (!o->activeSelf) return false;
    }
    return true;
}

bool HostObject::IsPersistent() const {
    const HostObject* root = this;
    while (root->parent) root = root->parent;
    // Only the root's flag counts, which is why DontDestroyOnLoad marks the root of whatever
    // object it is given.
    return root->persistent;
}

void HostObject::SetActive(bool value) {
    if (activeSelf == value) return;
    bool wasActive = IsActive();
    activeSelf = value;
    // Under an inactive parent the object is inactive before and after, so no hook runs.
    // NotifyActive reads activeSelf once the parent comes back.
    if (wasActive != IsActive()) NotifyActive(!wasActive);
}

void HostObject::NotifyActive(bool nowActive) {
    for (auto& component : components) {
        Behaviour& b = *component;
        if (b.destroyPending) continue;
        if (nowActive && b.enabled && !b.enabledCalled) {
            b.enabledCalled = true;
            b.OnEnable();
        } else if (!nowActive) {
            // Deactivating an object stops its behaviours' routines, as users of such hosts expect.
            b.StopAllRoutines();
            if (b.enabledCalled) {
                b.enabledCalled = false;
                b.OnDisable();
            }
        }
    }
    for (auto& child : children) {
        // A child switched off itself is inactive either way, and so is everything below it.
        if (child->activeSelf) child->NotifyActive(nowActive);
    }
}

std::vector<HostObject*> HostObject::Children() const {
    std::vector<HostObject*> list;
    for (auto& child : children) {
        if (!child->destroyPending) list.push_back(child.get());
    }
    return list;
}

// Counts siblings marked for destruction too, although Children leaves them out.
size_t HostObject::SiblingIndex() const {
    const auto& siblings = parent ? parent->children : roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == this; });
    return static_cast<size_t>(it - siblings.begin());
}

void HostObject::SetSiblingIndex(size_t index) {
    auto& siblings = parent ? parent->children : roots;
    const size_t from = SiblingIndex();
    // Also covers an empty list, where size() - 1 below would wrap round.
    if (from >= siblings.size()) return;
    const size_t to = std::min(index, siblings.size() - 1);
    auto first = siblings.begin();
    if (from < to) {
        // Moves one entry and shifts those between. With A B C D, moving 0 to 2 gives B C A D; in
        // the other branch, moving 3 to 1 gives A D B C.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

// Takes one name off the path per round: "Panel/Button" looks for "Panel" here, then "Button" in
// it. The first child of that name is followed with no return to a later namesake, and an empty
// path gives this object.
HostObject* HostObject::FindChild(std::string_view path) const {
    const HostObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const HostObject* next = nullptr;
        for (auto& child : current->children) {
            if (!child->destroyPending && child->name == part) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<HostObject*>(current);
}

std::string HostObject::Path() const { return parent ? parent->Path() + "/" + name : name; }

void HostObject::Walk(const std::function<void(const HostObject&)>& visit, bool includeInactive) const {
    // Leaves out the whole subtree. Checking activeSelf alone is enough when the walk starts at a
    // root, since each ancestor has passed the same check.
    if (destroyPending || (!includeInactive && !activeSelf)) return;
    visit(*this);
    for (auto& child : children) child->Walk(visit, includeInactive);
}

void HostObject::ForEachObject(const std::function<void(HostObject&)>& visit, bool includeInactive) {
    // Snapshot the roots: a visitor may create objects.
    std::vector<HostObject*> snapshot;
    for (auto& root : roots) snapshot.push_back(root.get());
    for (HostObject* root : snapshot) {
        root->Walk([&](const HostObject& o) { visit(const_cast<HostObject&>(o)); }, includeInactive);
    }
}

HostObject* HostObject::Find(std::string_view name) {
    HostObject* found = nullptr;
    ForEachObject(
        [&](HostObject& o) {
            // The walk goes on after a match, so the first in tree order is kept.
            if (!found && o.name == name) found = &o;
        },
        false);
    return found;
}

std::vector<Behaviour*> HostObject::RunnableBehaviours() {
    std::vector<Behaviour*> list;
    ForEachObject(
        [&](HostObject& o) {
            for (auto& component : o.components) {
                // The pointers hold until marked objects are next destroyed, and a caller must
                // recheck each behaviour, since hooks can change it meanwhile.
                if (component->enabled && !component->destroyPending) list.push_back(component.get());
            }
        },
        false);
    return list;
}

void HostObject::Destroy(HostObject& object) { object.destroyPending = true; }

void HostObject::Destroy(Behaviour& behaviour) { behaviour.destroyPending = true; }

void HostObject::DontDestroyOnLoad(HostObject& object) {
    HostObject* root = &object;
    while (root->parent) root = root->parent;
    root->persistent = true;
}

// Runs the closing hooks, children before the object's own components, but frees nothing. The flag
// is set first, so a second call while hooks run does nothing.
void HostObject::Teardown() {
    if (tornDown) return;
    tornDown = true;
    for (auto& child : children) child->Teardown();
    for (auto& component : components) TeardownBehaviour(*component);
}

void HostObject::TeardownBehaviour(Behaviour& b) {
    if (b.destroyed) return;
    b.StopAllRoutines();
    if (b.enabledCalled) {
        b.enabledCalled = false;
        b.OnDisable();
    }
    // Set before OnDestroy, so that StartRoutine called from that hook returns an empty handle.
    b.destroyed = true;
    b.OnDestroy();
}

bool HostObject::AnyPending(const std::vector<std::unique_ptr<HostObject>>& list) {
    for (auto& object : list) {
        if (object->destroyPending) return true;
        for (auto& component : object->components) {
            if (component->destroyPending && !component->destroyed) return true;
        }
        if (AnyPending(object->children)) return true;
    }
    return false;
}

void HostObject::EraseDestroyed(std::vector<std::unique_ptr<HostObject>>& list) {
    // Tear down first (hooks may create or destroy other objects), erase afterwards.
    std::vector<HostObject*> snapshot;
    for (auto& object : list) snapshot.push_back(object.get());
    for (HostObject* object : snapshot) {
        if (object->destroyPending) {
            object->Teardown();
            continue;
        }
        // By index: a hook may add components to this object.
        for (size_t i = 0; i < object->components.size(); ++i) {
            if (object->components[i]->destroyPending) TeardownBehaviour(*object->components[i]);
        }
        // Goes by destroyed and not by the mark: a component that a hook marked after its turn has
        // had no teardown yet and stays for the next round.
        std::erase_if(object->components, [](const auto& b) { return b->destroyed; });
        EraseDestroyed(object->children);
    }
    // The same holds for objects: only those torn down go, and one marked late waits for another
    // round.
    std::erase_if(list, [](const auto& object) { return object->tornDown; });
}

void HostObject::DestroyPendingObjects() {
    // Hooks run during teardown may destroy further objects; a few rounds settle it.
    for (int round = 0; round < 8 && AnyPending(roots); ++round) EraseDestroyed(roots);
}

void HostObject::DestroySceneObjects() {
    for (auto& root : roots) {
        // Persistent roots stay, but anything already marked inside them is still destroyed below.
        if (!root->persistent) root->destroyPending = true;
    }
    DestroyPendingObjects();
}

void HostObject::DestroyAll() {
    for (auto& root : roots) root->destroyPending = true;
    DestroyPendingObjects();
    // Frees the roots that hooks created during teardown, which never got a mark.
    roots.clear();
}

}  // namespace host
