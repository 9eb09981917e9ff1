#include "game/accounts/AccountsAutomation.h"

#include <condition_variable>
#include <mutex>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/storage/StoreHealth.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/FirebaseUserConnection.h"
#include "game/accounts/InfoCollector.h"
#include "game/accounts/LogInPopup.h"
#include "game/accounts/StoreNoticePopup.h"
#include "services/backend/LocalDatabaseService.h"
#include "game/accounts/RecordText.h"
#include "game/accounts/SandboxSocialService.h"
#include "services/backend/DatabaseKey.h"
#include "services/backend/DatabaseService.h"

namespace Zanel::Auth {
namespace {

using nlohmann::json;

json Fail(const std::string& why) { return json{{"ok", false}, {"error", why}}; }

std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

bool Pressable(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go || !go->activeInHierarchy()) return false;
    auto* b = go->GetComponent<engine::ui::Button>();
    return b && b->IsInteractable();
}

bool FieldShown(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy() && go->GetComponent<engine::ui::InputField>();
}

json State() {
    AuthSystem* a = AuthSystem::Instance();
    FirebaseUserConnection* c = FirebaseUserConnection::Instance();
    InfoCollector* info = InfoCollector::Instance();
    json out{{"logInType", a ? static_cast<int>(a->LogInType()) : 0},
             {"isAdult", a && a->m_IsAdult},
             {"signedIn", a && a->IsFirebaseLoggedIn()},
             {"userID", a && a->IsFirebaseLoggedIn() ? a->UserID() : ""},
             {"infoState", info ? std::string(Zanel::Enums::ToString(info->State())) : "None"},
             {"profile", {{"name", c ? SafeText(c->UserName(), 256) : ""}, {"picture", c ? SafeText(c->UserPic(), 512) : ""}}},
             {"score", c ? c->UserScore_Str() : ""},
             {"migrating", a && a->m_MigratingAccount},
             {"deprecatedID", a ? a->m_DeprecatedID : ""},
             {"pending", a && a->IsPending()},
             {"offline", a && a->IsOffline()},
             {"lastError", a ? SafeText(a->LastError(), 300) : ""}};
    json fields = json::object();
    if (FieldShown(AccountsAutomation::kAgeField)) fields["age"] = AccountsAutomation::kAgeField;
    if (FieldShown(AccountsAutomation::kNameField)) fields["name"] = AccountsAutomation::kNameField;
    else if (FieldShown(AccountsAutomation::kNameFieldIos)) fields["name"] = AccountsAutomation::kNameFieldIos;
    if (FieldShown(SocialAccountDialog::kFieldPath)) fields["sandboxName"] = SocialAccountDialog::kFieldPath;
    out["fields"] = fields;
    json paths = json::object();
    const std::pair<const char*, const char*> buttons[] = {
        {"ageConfirm", AccountsAutomation::kAgeConfirm},   {"locationYes", AccountsAutomation::kLocationYes},
        {"locationNo", AccountsAutomation::kLocationNo},   {"nameConfirm", AccountsAutomation::kNameConfirm},
        {"facebook", AccountsAutomation::kFacebook},       {"nameConfirm", AccountsAutomation::kNameConfirmIos},
        {"facebook", AccountsAutomation::kFacebookIos},    {"apple", AccountsAutomation::kApple},
        {"errorClose", AccountsAutomation::kErrorClose},   {"retry", AccountsAutomation::kRetry},
        {"playOffline", AccountsAutomation::kPlayOffline}, {"sandboxConfirm", SocialAccountDialog::kConfirmPath},
        {"sandboxCancel", SocialAccountDialog::kCancelPath}};
    for (const auto& [key, path] : buttons)
        if (Pressable(path)) paths[key] = path;
    for (LogInPopup* popup : engine::FindObjectsOfType<LogInPopup>(true)) {
        if (popup->IsDestroyed() || !popup->m_RootObj) continue;
        const std::string root = PathOf(popup->m_RootObj);
        if (Pressable(root + "/Card/Facebook")) paths["popupFacebook"] = root + "/Card/Facebook";
        if (Pressable(root + "/Card/Close")) paths["popupClose"] = root + "/Card/Close";
        if (popup->m_ErrorPopupObj) {
            const std::string err = PathOf(popup->m_ErrorPopupObj) + "/Card/Close";
            if (Pressable(err)) paths["popupErrorClose"] = err;
        }
    }
    std::string notice;
    for (StoreNoticePopup* popup : engine::FindObjectsOfType<StoreNoticePopup>(true)) {
        if (popup->IsDestroyed() || popup->Shown().empty()) continue;
        notice = popup->Shown();
        const std::string close = PathOf(popup->gameObject()) + "/Panel/Card/Close";
        if (Pressable(close)) paths["storeNoticeClose"] = close;
    }
    out["storeNotice"] = notice;
    out["paths"] = paths;
    return out;
}

// "main", or "<kesto|lumbo>_<1..5>".
std::string InstanceUrl(const std::string& name) {
    if (name == "main") return FirebaseGlobals::m_DBUrl;
    for (int player = 0; player < 2; ++player)
        for (int world = 1; world <= FirebaseGlobals::MAX_WORLD_COUNT; ++world)
            if (name == FirebaseGlobals::GerCharName(player) + "_" + std::to_string(world))
                return FirebaseGlobals::FormatLeaderboardUrl(FirebaseGlobals::m_DBUrl_LB, player, world - 1);
    return "";
}

std::shared_ptr<services::backend::DatabaseInstance> Target(const json& c, std::string& path, std::string& error) {
    auto inst = c.find("instance");
    auto p = c.find("path");
    if (inst == c.end() || !inst->is_string()) {
        error = "needs \"instance\": \"main\" or \"kesto_1\"..\"lumbo_5\"";
        return nullptr;
    }
    if (p == c.end() || !p->is_string()) {
        error = "needs \"path\" (a string)";
        return nullptr;
    }
    path = p->get<std::string>();
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (!services::backend::IsValidDatabasePath(path)) {
        error = "the path is not a valid database path";
        return nullptr;
    }
    const std::string url = InstanceUrl(inst->get<std::string>());
    if (url.empty()) {
        error = "unknown instance (\"main\" or \"kesto_1\"..\"lumbo_5\")";
        return nullptr;
    }
    services::backend::DatabaseService* db = AccountServices::Database();
    auto instance = db ? db->Instance(url) : nullptr;
    if (!instance) error = "the database instance is not available";
    return instance;
}

json CloudGet(const json& c) {
    std::string path, error;
    auto instance = Target(c, path, error);
    if (!instance) return Fail("cloud_get " + error);
    struct Wait {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        services::backend::DatabaseRead read;
    };
    auto wait = std::make_shared<Wait>();
    instance->Get(path, [wait](const services::backend::DatabaseRead& r) {
        std::lock_guard lock(wait->m);
        wait->read = r;
        wait->done = true;
        wait->cv.notify_all();
    });
    std::unique_lock lock(wait->m);
    if (!wait->cv.wait_for(lock, std::chrono::seconds(15), [&] { return wait->done; }))
        return Fail("cloud_get: no answer within 15 s");
    if (!wait->read.ok) return Fail("cloud_get: " + SafeText(wait->read.error, 300));
    return json{{"ok", true}, {"value", json::parse(DumpJson(wait->read.value))}};
}

json CloudSet(const json& c) {
    std::string path, error;
    auto instance = Target(c, path, error);
    if (!instance) return Fail("cloud_set " + error);
    auto v = c.find("value");
    if (v == c.end()) return Fail("cloud_set needs \"value\"");
    if (v->is_null()) instance->Remove(path);
    else instance->Set(path, *v);
    if (!instance->Flush(std::chrono::seconds(10)))
        return Fail(engine::StoreHealth::SavingFailed(services::backend::LocalDatabaseService::kFileName)
                        ? "cloud_set: the write could not be saved on this device"
                        : "cloud_set: the write is not acknowledged yet");
    return json{{"ok", true}};
}

// Waits (up to 10 s of real time) until the instance has answered every
// request so far, so that the next step sees the answers.
json CloudFlush(const json& c) {
    json req = c;
    if (!req.contains("instance")) req["instance"] = "main";
    req["path"] = "";
    std::string path, error;
    auto instance = Target(req, path, error);
    if (!instance) return Fail("cloud_flush " + error);
    return json{{"ok", true}, {"flushed", instance->Flush(std::chrono::seconds(10))}};
}

json TypeText(const json& c) {
    auto p = c.find("path");
    auto t = c.find("text");
    if (p == c.end() || !p->is_string()) return Fail("type_text needs \"path\" (a string)");
    if (t == c.end() || !t->is_string()) return Fail("type_text needs \"text\" (a string)");
    engine::GameObject* go = engine::GameObject::Find(p->get<std::string>());
    if (!go) return Fail("no object at path '" + p->get<std::string>() + "'");
    if (!go->activeInHierarchy()) return Fail("object '" + p->get<std::string>() + "' is not active");
    auto* field = go->GetComponent<engine::ui::InputField>();
    if (!field) return Fail("object '" + p->get<std::string>() + "' has no input field");
    if (!field->IsInteractable()) return Fail("input field '" + p->get<std::string>() + "' is not interactable");
    field->ActivateInputField();
    engine::Input::QueueText(t->get<std::string>());
    return json{{"ok", true}};
}

}  // namespace

void AccountsAutomation::Register() {
    engine::Automation::AddStateSection("accounts", State);
    engine::Automation::AddCommand("type_text", TypeText);
    engine::Automation::AddCommand("cloud_get", CloudGet);
    engine::Automation::AddCommand("cloud_set", CloudSet);
    engine::Automation::AddCommand("cloud_flush", CloudFlush);
}

}  // namespace Zanel::Auth
