/*
 * Gives the assessment tests running services, one registered group and helpers that build headers
 * and send requests. The values chain: SignIn yields a session token through SessionToken,
 * ChildToken uses that session to get a child's token, and Verify uploads audio under the child's
 * token. Requests go through `client`, which is bound to the port `services` had when the fixture
 * was built.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/BasicAuth.h"
#include "server/AssessmentStore.h"
#include "support/LocalServices.h"

// Talks to the assessment endpoints of in-process local services the way the app does, with a
// family (group) already registered in the services' store.
class AssessmentTestClient : public ::testing::Test {
  protected:
    static constexpr const char* groupUser = "parent@example.org";
    static constexpr const char* groupPassword = "correct horse battery";

    // gtest builds a new fixture for each test, so this runs every time. The members are already
    // initialised here, which is why the database can be used.
    AssessmentTestClient() {
        zibbo::services::AssessmentStore store(services.Db());
        store.CreateAccount(zibbo::services::AccountKind::Group, groupUser, groupPassword, "The Family", groupUser,
                            true);
    }

    httplib::Headers AppHeaders() const {
        return {{"x-app-key", services.Settings().appKey}, {"user-agent", "ZibboHost/1 (test; test) zibbo/0"}};
    }
    httplib::Headers BearerHeaders(const std::string& token) const {
        auto headers = AppHeaders();
        // The value begins with a space, as in the other Authorization headers of these tests.
        // HTTP allows whitespace before a header's value.
        headers.emplace("Authorization", " Bearer " + token);
        return headers;
    }

    // The type becomes the last part of the path, so "school" asks /v1/authentication/school.
    httplib::Result SignIn(const std::string& user, const std::string& password, const std::string& type = "group") {
        auto headers = AppHeaders();
        headers.emplace("Authorization", " Basic " + zibbo::services::Base64Encode(user + ":" + password));
        return client.Get(("/v1/authentication/" + type).c_str(), headers);
    }

    std::string SessionToken() {
        auto answer = SignIn(groupUser, groupPassword);
        // ASSERT macros cannot be used in a function that returns a value, so a failure is only
        // recorded. The caller then goes on with an empty token if there was no answer or the
        // answer held none.
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? nlohmann::json::parse(answer->body).value("token", "") : "";
    }

    // Registers a child and returns its token from the user list.
    std::string ChildToken(const std::string& session, const std::string& name) {
        auto created = client.Post("/v1/assess/users", BearerHeaders(session),
                                   httplib::Params{{"username", name}, {"metadata", R"({ "age_range":"5"})"}});
        EXPECT_TRUE(created && created->status == 200);
        // The token is found by name in the list, which works because a group holds each name
        // once. An empty string means the list request failed or the name is not in it.
        auto list = client.Get("/v1/assess/users", BearerHeaders(session));
        if (!list) return {};
        auto users = nlohmann::json::parse(list->body).at("users");
        for (const auto& user : users) {
            if (user.at("user_name") == name) return user.at("user_token");
        }
        return {};
    }

    httplib::Result Verify(const std::string& userToken, const std::string& wavBytes,
                           const std::vector<std::string>& categories, bool phonic = false) {
        httplib::MultipartFormDataItems items;
        // Each category is a form part of its own, so {"s", "sat"} sends two parts with the same
        // name.
        for (const auto& category : categories) items.push_back({"category", category, "", ""});
        items.push_back({"file", wavBytes, "audiofile.wav", "audio/wav"});
        if (phonic) items.push_back({"category_type", "phonics", "", ""});
        items.push_back({"user_token", userToken, "", ""});
        return client.Post("/v1/speech/verification", AppHeaders(), items);
    }

    // Must stay declared before `client`, whose initialiser reads the port. Members are built in
    // this order and destroyed in reverse.
    zibbo::testsupport::LocalServices services;
    httplib::Client client{"127.0.0.1", services.Port()};
};
