// The stored profiles: the input's first NUL-separated part is the "users" text, a second one the
// current profile's name. The profiles read from it must come back the same after a save and a
// restart: no child's progress may be lost.
#include "accounts/UserManager.h"
#include "host/util/Prefs.h"
#include "support/FuzzTarget.h"

namespace {

// Each profile's stored text, and the current one's name, as a fresh process loads them.
std::vector<std::string> Loaded() {
    UserManager::ResetState();
    UserManager::Load();
    std::vector<std::string> texts;
    for (const auto& user : UserManager::Users())
        texts.push_back(user->ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    if (auto current = UserManager::CurrentUser()) texts.push_back("current: " + current->userName);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static host::HeadlessHost host;
    host::Prefs::DeleteAll();
    const auto parts = zibbo::fuzz::Parts(zibbo::fuzz::Text(data, size));
    host::Prefs::SetString(UserManager::UsersKey, parts[0]);
    if (parts.size() > 1) host::Prefs::SetString(UserManager::CurrentUserKey, parts[1]);
    const auto loaded = Loaded();
    if (!UserManager::Save()) zibbo::fuzz::Fault("the profiles could not be saved");
    if (Loaded() != loaded) zibbo::fuzz::Fault("the loaded profiles changed across a save and a restart");
    return 0;
}
