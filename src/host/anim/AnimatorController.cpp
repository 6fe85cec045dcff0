/*
 * Turns a controller's JSON text into an immutable, shareable graph of layers, states and
 * transitions in which names have become indices. Load fetches the text and supplies a clip source
 * for the folder beside it, then Parse runs the reader over the document and hands back either the
 * finished controller or nullptr. The reader works strictly forwards: declared parameters, then
 * per layer its states, default and transitions, because each step looks up names stored by the
 * one before. Triggers are the exception, joining the parameter list when a transition first
 * mentions them.
 */
#include "host/anim/AnimatorController.h"

#include <algorithm>

#include "host/anim/JsonField.h"

namespace host {

// Builds a controller from its JSON document; every fault throws a FieldError.
class ControllerReader {
  public:
    // Both arguments are kept as references, so the controller and the clip source must outlive
    // the reader.
    ControllerReader(AnimatorController& controller, const AnimatorController::ClipSource& clips)
        : controller(controller), clipSource(clips) {}

    void Read(const JsonField& root) {
        // Must come before the layers: conditions look up these names, and a trigger sharing a
        // name with one of them is refused.
        if (root.Has("parameters")) ReadParameters(root["parameters"]);
        root["layers"].ForEachItem([&](const JsonField& layer) { ReadLayer(layer); });
        if (controller.layers.empty()) root["layers"].Fail("expected at least one layer");
    }

  private:
    using Type = AnimatorController::ParameterType;

    void ReadParameters(const JsonField& field) {
        // This order fixes the indices: bools first, then ints, then floats, whatever the order in
        // the file. Triggers follow as transitions mention them.
        const std::pair<const char*, Type> kinds[] = {
            {"bools", Type::Bool}, {"ints", Type::Int}, {"floats", Type::Float}};
        for (const auto& [key, type] : kinds) {
            if (!field.Has(key)) continue;
            // Copied by name: clang 14 cannot capture a structured binding.
            field[key].ForEachMember([&, type = type](const std::string& name, const JsonField& value) {
                // The lookup ignores the type, so the kinds share one set of names: "voice" under
                // both "ints" and "floats" fails.
                if (controller.FindParameter(name)) value.Fail("a second parameter \"" + name + "\"");
                const float initial = type == Type::Bool  ? static_cast<float>(value.Bool())
                                      : type == Type::Int ? static_cast<float>(value.Integer())
                                                          : value.Number();
                controller.parameters.push_back({name, type, initial});
            });
        }
    }

    void ReadLayer(const JsonField& field) {
        AnimatorController::Layer layer;
        layer.name = field["name"].String();
        // States go in before "default" and the transitions, which are stored as indices into this
        // list.
        field["states"].ForEachMember(
            [&](const std::string& name, const JsonField& state) { layer.states.push_back(ReadState(name, state)); });
        if (layer.states.empty()) field["states"].Fail("expected at least one state");
        layer.defaultState = StateIndex(layer, field["default"]);
        if (field.Has("transitions")) {
            field["transitions"].ForEachItem([&](const JsonField& t) { ReadTransitions(layer, t); });
        }
        // Added only once complete, so lookups for this layer use the local object until here.
        controller.layers.push_back(std::move(layer));
    }

    AnimatorController::State ReadState(const std::string& name, const JsonField& field) {
        AnimatorController::State state{name, nullptr, 1};
        // State::Length divides by the speed, so it must be above zero: a 2 s clip at speed 4
        // lasts 0.5 s.
        if (field.Has("speed")) state.speed = field["speed"].PositiveNumber();
        if (!field.Has("clip")) return state;
        const std::string clipName = field["clip"].String();
        // States naming the same clip share one object, and the source is asked once per clip
        // name.
        if (auto known = controller.clips.find(clipName); known != controller.clips.end()) {
            state.clip = known->second;
            return state;
        }
        std::string error;
        state.clip = clipSource(clipName, error);
        // A source that explains its failure has its own text passed on; one that returns null
        // silently gets the blame put on the "clip" field instead.
        if (!state.clip && !error.empty()) throw FileError(error);
        if (!state.clip) field["clip"].Fail("no clip \"" + clipName + "\"");
        controller.clips.emplace(clipName, state.clip);
        return state;
    }

    static int StateIndex(const AnimatorController::Layer& layer, const JsonField& field) {
        const int index = layer.FindState(field.String());
        if (index < 0) field.Fail("no state \"" + field.String() + "\" in layer \"" + layer.name + "\"");
        return index;
    }

    // "from" may name several states: one transition is made for each.
    void ReadTransitions(AnimatorController::Layer& layer, const JsonField& field) {
        const JsonField from = field["from"];
        if (!from.Raw().is_array()) {
            layer.transitions.push_back(ReadTransition(layer, field, from));
            return;
        }
        // The whole transition is read again for each source state. That is harmless for triggers,
        // as a known name gives back its index, and it keeps the copies next to each other in the
        // order transitions are tried.
        from.ForEachItem(
            [&](const JsonField& state) { layer.transitions.push_back(ReadTransition(layer, field, state)); });
    }

    AnimatorController::Transition ReadTransition(const AnimatorController::Layer& layer, const JsonField& field,
                                                  const JsonField& from) {
        AnimatorController::Transition t;
        // "any" is matched before state names, so a state called "any" cannot be named as a
        // source. StateIndex throws rather than return -1, so -1 here can only mean AnyState.
        t.from = from.String() == "any" ? AnimatorController::AnyState : StateIndex(layer, from);
        t.to = StateIndex(layer, field["to"]);
        if (field.Has("triggers")) {
            field["triggers"].ForEachItem([&](const JsonField& name) { t.triggers.push_back(Trigger(name)); });
        }
        if (field.Has("when")) {
            field["when"].ForEachMember([&](const std::string& name, const JsonField& value) {
                t.conditions.push_back(ReadCondition(name, value));
            });
        }
        if (field.Has("atEnd")) t.atEnd = field["atEnd"].Bool();
        // A negative duration becomes 0, a change without a cross-fade.
        if (field.Has("duration")) t.duration = std::max(0.0f, field["duration"].Number());
        // Without one of these nothing would hold the transition back. "atEnd": false counts as
        // leaving it out.
        if (t.triggers.empty() && t.conditions.empty() && !t.atEnd) {
            field.Fail("a transition needs \"triggers\", \"when\" or \"atEnd\"");
        }
        // Conditions do not lift this rule; a trigger does, so "any" with "atEnd" and a trigger is
        // accepted.
        if (t.from == AnimatorController::AnyState && t.triggers.empty() && t.atEnd) {
            field["atEnd"].Fail("\"atEnd\" needs a state to come from, not \"any\"");
        }
        return t;
    }

    // Mentioning a trigger declares it: the first use appends a parameter, later uses in any layer
    // get the same index. Parameters are only ever appended, so indices already stored in
    // transitions stay valid.
    int Trigger(const JsonField& field) {
        const std::string name = field.String();
        if (auto index = controller.FindParameter(name)) {
            if (controller.parameters[*index].type != Type::Trigger) field.Fail("\"" + name + "\" is not a trigger");
            return *index;
        }
        controller.parameters.push_back({name, Type::Trigger, 0});
        return static_cast<int>(controller.parameters.size()) - 1;
    }

    AnimatorController::Condition ReadCondition(const std::string& name, const JsonField& value) {
        using Op = AnimatorController::Condition::Op;
        const auto index = controller.FindParameter(name);
        // Triggers are found by the lookup too, once a transition has listed them, but they cannot
        // be compared with a value.
        if (!index || controller.parameters[*index].type == Type::Trigger) {
            value.Fail("no bool, int or float parameter \"" + name + "\"");
        }
        AnimatorController::Condition condition{*index, Op::Equal, 0};
        const Type type = controller.parameters[*index].type;
        if (type == Type::Bool) {
            condition.value = value.Bool() ? 1.0f : 0.0f;
            return condition;
        }
        // A bare number means equality, which is allowed for ints only; a float has to name its
        // operator.
        if (!value.Raw().is_array()) {
            if (type == Type::Float) value.Fail("expected [\">\" or \"<\", number] for a float");
            condition.value = static_cast<float>(value.Integer());
            return condition;
        }
        const std::string op = value.At(0).String();
        const std::pair<const char*, Op> ops[] = {
            {"==", Op::Equal}, {"!=", Op::NotEqual}, {">", Op::Greater}, {"<", Op::Less}};
        const auto it = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return op == o.first; });
        if (it == std::end(ops)) value.At(0).Fail("expected \"==\", \"!=\", \">\" or \"<\"");
        condition.op = it->second;
        // An int is compared with a whole number only: ["<", 3] reads as Less and 3.0, while a
        // float may use 0.4.
        condition.value = type == Type::Int ? static_cast<float>(value.At(1).Integer()) : value.At(1).Number();
        return condition;
    }

    AnimatorController& controller;
    const AnimatorController::ClipSource& clipSource;
};

// Compares exactly, with no tolerance, and strictly: [">", 2] fails at 2 and holds at 3. Bools
// arrive as 0 or 1.
bool AnimatorController::Condition::Holds(float actual) const {
    switch (op) {
        case Op::Equal:
            return actual == value;
        case Op::NotEqual:
            return actual != value;
        case Op::Greater:
            return actual > value;
        case Op::Less:
            return actual < value;
    }
    return false;
}

int AnimatorController::Layer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& resource, std::string& error) {
    std::string file;
    const auto text = JsonField::LoadResource(resource, file, error);
    if (!text) return nullptr;
    const auto slash = resource.rfind('/');
    // Keeps the slash: "Mascot/Zibbo/Controller" gives "Mascot/Zibbo/Clips/", so clip "hi" loads
    // from "Mascot/Zibbo/Clips/hi".
    const std::string folder = slash == std::string::npos ? "Clips/" : resource.substr(0, slash + 1) + "Clips/";
    const ClipSource clips = [&](const std::string& name, std::string& clipError) {
        return AnimationClip::Load(folder + name, clipError);
    };
    return Parse(*text, file, clips, error);
}

// Fills a private controller and shares it, as const, only after the whole document has been read;
// on failure the half-filled one is dropped.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& file,
                                                                    const ClipSource& clips, std::string& error) {
    auto controller = std::make_shared<AnimatorController>();
    ControllerReader reader(*controller, clips);
    if (!JsonField::ReadDocument(
            text, file, [&](const JsonField& root) { reader.Read(root); }, error))
        return nullptr;
    return controller;
}

// Finds parameters of every type, triggers included. Index 0 is valid, so callers must test the
// optional itself and not the number in it.
std::optional<int> AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace host
