/*
 * Replaces stored and typed passwords in tests. The store holds one password per user, host and
 * port, so the same host on another port is a separate entry. The prompt gives one scripted answer
 * per question and treats an empty queue as a cancel.
 */
#pragma once
// The keyring as a map, and a password prompt with scripted answers.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/publish/publish_setup.h"
#include "core/publish/secret_store.h"

namespace tessary::test {

class FakeSecretStore : public publish::SecretStore {
public:
    std::map<std::string, std::string> kept;  // by user@host:port
    std::optional<std::string> Lookup(const publish::PublishTarget& t) override {
        auto it = kept.find(Key(t));
        return it == kept.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::string Store(const publish::PublishTarget& t, std::string_view password) override {
        kept[Key(t)] = std::string(password);
        return {};
    }
    void Forget(const publish::PublishTarget& t) override { kept.erase(Key(t)); }
    // User "ann" on host "h" at port 22 gives "ann@h:22"; a test that fills or reads the map
    // directly needs this form.
    static std::string Key(const publish::PublishTarget& t) {
        return t.User + "@" + t.Host + ":" + std::to_string(t.Port);
    }
};

class FakeSecretPrompt : public publish::SecretPrompt {
public:
    struct Answer {
        std::optional<std::string> secret;  // nullopt: Cancel
        bool keep = false;
    };
    std::deque<Answer> answers;
    std::vector<publish::SecretQuestion> asked;
    std::optional<std::string> AskSecret(publish::SecretQuestion& q) override {
        // Copied before Keep is changed, so the record shows the question as it arrived.
        asked.push_back(q);
        if (answers.empty()) return std::nullopt;
        Answer a = answers.front();
        answers.pop_front();
        // Keep is left as it was unless the question offers it.
        if (q.OfferKeep) q.Keep = a.keep;
        return a.secret;
    }
};

}  // namespace tessary::test
