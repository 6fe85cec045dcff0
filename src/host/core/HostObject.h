#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Behaviour.h"

namespace host {

// A named node of the scene tree carrying behaviours. Root objects belong to the loaded scene
// unless kept across loads; children belong to their parent. Destruction is deferred to the end
// of the frame, so pointers stay valid for the rest of the frame they were destroyed in.
class HostObject {
  public:
    static HostObject& Create(std::string name, HostObject* parent = nullptr);
    ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& component : components) {
            if (component->destroyPending) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(
            [&](const HostObject& o) {
                if (!found) found = o.GetComponent<T>();
            },
            includeInactive);
        return found;
    }

    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> found;
        ForEachObject(
            [&](HostObject& o) {
                for (auto& component : o.components) {
                    if (component->destroyPending) continue;
                    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
                }
            },
            includeInactive);
        return found;
    }

    static HostObject* Find(std::string_view name);
    static void Destroy(HostObject& object);
    static void Destroy(Behaviour& behaviour);
    static void DontDestroyOnLoad(HostObject& object);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    void SetActive(bool value);
    bool ActiveSelf() const { return activeSelf; }
    bool IsActive() const;  // active itself and every parent active
    bool IsDestroyed() const { return destroyPending; }
    bool IsPersistent() const;
    HostObject* Parent() const { return parent; }
    std::vector<HostObject*> Children() const;
    // Child by name, or a '/'-separated path of names below this object.
    HostObject* FindChild(std::string_view path) const;
    // Position among the parent's children (or the roots); widgets are drawn in this order.
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);  // past the end: the last position
    std::string Path() const;  // names from the root, '/'-separated

    // Used by the frame loop and scene loading.
    static void ForEachObject(const std::function<void(HostObject&)>& visit, bool includeInactive);
    static std::vector<Behaviour*> RunnableBehaviours();
    static void DestroyPendingObjects();
    static void DestroySceneObjects();
    static void DestroyAll();

  private:
    friend class Behaviour;
    HostObject(std::string name, HostObject* parent);
    void Attach(std::unique_ptr<Behaviour> component);
    void RefreshEnabled(Behaviour& behaviour);
    void NotifyActive(bool nowActive);
    void Teardown();
    static void TeardownBehaviour(Behaviour& behaviour);
    void Walk(const std::function<void(const HostObject&)>& visit, bool includeInactive) const;
    static void EraseDestroyed(std::vector<std::unique_ptr<HostObject>>& list);
    static bool AnyPending(const std::vector<std::unique_ptr<HostObject>>& list);

    std::string name;
    HostObject* parent = nullptr;
    bool activeSelf = true;
    bool persistent = false;
    bool destroyPending = false;
    bool tornDown = false;
    std::vector<std::unique_ptr<HostObject>> children;
    std::vector<std::unique_ptr<Behaviour>> components;

    static inline std::vector<std::unique_ptr<HostObject>> roots;
};

}  // namespace host
