/*
 * Reads animation clips from JSON and samples them. Each property is split into one track per
 * channel, and the reader enforces what sampling relies on: at least one key per track, strictly
 * rising times and a length above zero. LocalTime turns a state's running time into clip time,
 * which Evaluate then turns into a value.
 */
#include "host/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "host/anim/AnimatedProperty.h"
#include "host/anim/JsonField.h"
#include "host/ui/Color.h"

namespace host {

namespace {

// Fail is relied on not to return, since the optional is dereferenced right after it.
Easing::Kind ReadEase(const JsonField& field) {
    const auto kind = Easing::Parse(field.String());
    if (!kind) field.Fail("unknown easing \"" + field.String() + "\"");
    return *kind;
}

// The value of one key for each of the property's channels.
std::vector<float> ReadValues(const JsonField& value, const std::string& property, AnimationTrack& pictureTrack) {
    // A picture key stores an index into the track's list of distinct names: smile, open, smile
    // gives the values 0, 1, 0 and a list of two names.
    if (property == "sprite") {
        const std::string name = value.String();
        auto& names = pictureTrack.pictures;
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) it = names.insert(names.end(), name);
        return {static_cast<float>(it - names.begin())};
    }
    if (property == "tint") {
        const auto color = Color::Parse(value.String());
        if (!color) value.Fail("expected a colour such as \"#ffcc00\"");
        return {color->r, color->g, color->b};
    }
    const float number = value.Number();
    // One number fills every channel, so a "scale" of 1.5 gives 1.5 for both scaleX and scaleY.
    return std::vector<float>(AnimatedProperty::Channels(property).size(), number);
}

void ReadProperty(const std::string& target, const std::string& property, const JsonField& keys, AnimationClip& clip) {
    const auto channels = AnimatedProperty::Channels(property);
    if (channels.empty()) keys.Fail("unknown property \"" + property + "\"");
    std::vector<AnimationTrack> tracks(channels.size());
    for (size_t c = 0; c < channels.size(); ++c) tracks[c] = {target, channels[c], {}, {}};
    // Starts below zero so that a first key at time 0 passes the rising check.
    float last = -1;
    keys.ForEachItem([&](const JsonField& key) {
        if (key.Size() < 2 || key.Size() > 3) key.Fail("expected [time, value] or [time, value, easing]");
        const float time = key.At(0).Number();
        // Equal times are refused too, which keeps Evaluate from dividing by a zero gap between
        // two keys.
        if (time < 0 || time <= last) key.At(0).Fail("key times must start at 0 or later and rise");
        last = time;
        const Easing::Kind ease = key.Size() == 3 ? ReadEase(key.At(2)) : Easing::Default;
        // Picture names go to the first track, which is the whole property because "sprite" has a
        // single channel.
        const auto values = ReadValues(key.At(1), property, tracks[0]);
        for (size_t c = 0; c < channels.size(); ++c) tracks[c].keys.push_back({time, values[c], ease});
    });
    if (tracks[0].keys.empty()) keys.Fail("expected at least one key");
    for (auto& track : tracks) clip.tracks.push_back(std::move(track));
}

// Looks only at each track's last key, which is the latest because the times rise. Events may come
// in any order, so all of them are compared.
float LatestTime(const AnimationClip& clip) {
    float latest = 0;
    for (const auto& track : clip.tracks) latest = std::max(latest, track.keys.back().time);
    for (const auto& event : clip.events) latest = std::max(latest, event.time);
    return latest;
}

void ReadClip(const JsonField& root, AnimationClip& clip) {
    if (root.Has("loop")) clip.loop = root["loop"].Bool();
    if (root.Has("tracks")) {
        root["tracks"].ForEachMember([&](const std::string& target, const JsonField& properties) {
            properties.ForEachMember([&](const std::string& property, const JsonField& keys) {
                // "." names the animated object itself, which tracks store as an empty path.
                ReadProperty(target == "." ? "" : target, property, keys, clip);
            });
        });
    }
    if (root.Has("events")) {
        root["events"].ForEachItem([&](const JsonField& event) {
            clip.events.push_back({event["time"].Number(), event["name"].String()});
            if (clip.events.back().time < 0) event["time"].Fail("expected a time of 0 or later");
        });
    }
    clip.length = root.Has("length") ? root["length"].PositiveNumber() : LatestTime(clip);
    if (clip.length <= 0) root.Fail("a clip without keys needs a \"length\" above 0");
    // Can only fail for a stated length, since a derived one equals the latest time. The small
    // tolerance lets rounding pass: a length of 1.8 accepts a key at 1.80005.
    if (LatestTime(clip) > clip.length + 1e-4f) root["length"].Fail("shorter than the clip's last key or event");
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& resource, std::string& error) {
    std::string file;
    const auto text = JsonField::LoadResource(resource, file, error);
    return text ? Parse(*text, file, error) : nullptr;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const std::string& text, const std::string& file,
                                                          std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    // The name is the file name without folder or extension, so "Clips/hi.json" gives "hi".
    clip->name = std::filesystem::path(file).stem().string();
    if (!JsonField::ReadDocument(
            text, file, [&](const JsonField& root) { ReadClip(root, *clip); }, error)) {
        return nullptr;
    }
    return clip;
}

// A clip of 2 seconds at 5 seconds elapsed gives 1 when it loops, and holds at 2 when it does not.
float AnimationClip::LocalTime(float elapsed) const {
    if (!loop) return std::min(elapsed, length);
    return std::fmod(elapsed, length);
}

float AnimationTrack::Evaluate(float time) const {
    // Keys are few (a handful per track), so a scan beats anything cleverer.
    if (time <= keys.front().time) return keys.front().value;
    // Finds the first key later than the time. A time exactly on a key starts the next stretch
    // there, with t at 0.
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& to = keys[i];
        if (time >= to.time) continue;
        const Keyframe& from = keys[i - 1];
        // A picture holds until the next key's time; a value between two indexes would name some
        // other picture or none.
        if (IsPicture()) return from.value;
        const float t = (time - from.time) / (to.time - from.time);
        // The easing belongs to the key being approached. With linear easing, keys of 0 at 0 s and
        // 10 at 0.4 s give 2.5 at 0.1 s, where t is 0.25.
        return from.value + (to.value - from.value) * Easing::Apply(to.ease, t);
    }
    return keys.back().value;
}

}  // namespace host
