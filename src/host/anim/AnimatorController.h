#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimationClip.h"

namespace host {

// What drives an animator, shared by every animator that uses it: parameters, and layers of
// states joined by transitions. Read from a JSON file:
//   {"parameters": {"bools": {"listen": false}, "ints": {"SetZoom": 0}, "floats": {"voice": 0}},
//    "layers": [{"name": "Body", "default": "idle",
//                "states": {"idle": {"clip": "idle"}, "hi": {"clip": "hi"}},
//                "transitions": [{"from": "any", "to": "hi", "triggers": ["hi"], "duration": 0.15},
//                                {"from": "hi", "to": "idle", "atEnd": true, "duration": 0.2},
//                                {"from": "idle", "to": "listen", "when": {"listen": true}}]}]}
// "default" names the state a layer starts in. Triggers are the names the transitions list. A condition compares a
// parameter with a value: `true`, `2`, or [">", 0.4] ("==", "!=", ">", "<"). Transitions are tried in file order; a
// transition "from": "any" leaves every state, and goes back into the state it is in only on a
// trigger. Later layers override the properties they animate.
class AnimatorController {
  public:
    enum class ParameterType { Trigger, Bool, Int, Float };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0;
    };
    struct Condition {
        enum class Op { Equal, NotEqual, Greater, Less };
        int parameter = 0;
        Op op = Op::Equal;
        float value = 0;
        bool Holds(float actual) const;
    };
    static constexpr int AnyState = -1;
    struct Transition {
        int from = AnyState;
        int to = 0;
        std::vector<int> triggers;  // any one of them (parameter indices)
        std::vector<Condition> conditions;
        bool atEnd = false;  // once the state's clip has played to its end
        float duration = 0;  // cross-fade, seconds
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // none: the state animates nothing
        float speed = 1;
        float Length() const { return clip ? clip->length / speed : 0; }
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        int defaultState = 0;
        std::vector<Transition> transitions;
        int FindState(std::string_view state) const;  // -1 when none
    };

    // Finds a clip by its name ("hi"); nullptr (and `error` set) when it cannot be read.
    using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& name, std::string& error)>;

    // Reads a controller from the packaged resources ("Mascot/Zibbo/Controller"), its clips from
    // the folder "Clips" beside it; nullptr with `error` naming the file (and the field at fault).
    static std::shared_ptr<const AnimatorController> Load(const std::string& resource, std::string& error);
    // Reads a controller; nullptr with `error` naming the file and the field at fault.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& text, const std::string& file,
                                                           const ClipSource& clips, std::string& error);

    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<Layer>& Layers() const { return layers; }
    std::optional<int> FindParameter(std::string_view name) const;
    // Every clip its states play, by name.
    const std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Clips() const { return clips; }

  private:
    friend class ControllerReader;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};

}  // namespace host
