#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>

#include "host/core/Event.h"

namespace host {

// The global named-event broadcaster: any code may broadcast a message by name with arguments;
// listeners of that name and argument types get it, until their Subscription goes. Text
// arguments travel as std::string however they are written, so a message sent with a string
// literal reaches a listener of std::string.
class Messenger {
  public:
    template <typename... Args>
    static Subscription AddListener(const std::string& name, std::function<void(Args...)> handler) {
        return Channel<Carried<Args>...>(name).Listen(std::move(handler));
    }

    template <typename... Args>
    static void Broadcast(const std::string& name, Args&&... args) {
        Channel<Carried<Args>...>(name).Invoke(Carried<Args>(std::forward<Args>(args))...);
    }

  private:
    template <typename T>
    using Plain = std::remove_cvref_t<std::decay_t<T>>;
    template <typename T>
    using Carried = std::conditional_t<std::is_convertible_v<Plain<T>, std::string_view> &&
                                           !std::is_same_v<Plain<T>, std::nullptr_t>,
                                       std::string, Plain<T>>;

    template <typename... Args>
    static Event<Args...>& Channel(const std::string& name) {
        auto key = std::make_pair(name, std::type_index(typeid(std::tuple<Args...>)));
        auto it = channels.find(key);
        if (it == channels.end()) it = channels.emplace(key, std::make_shared<Event<Args...>>()).first;
        return *std::any_cast<std::shared_ptr<Event<Args...>>&>(it->second);
    }
    static inline std::map<std::pair<std::string, std::type_index>, std::any> channels;
};

}  // namespace host
