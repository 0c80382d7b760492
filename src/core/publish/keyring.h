#pragma once
// The desktop's keyring through libsecret (the Secret Service on the session bus: GNOME Keyring,
// KWallet, KeePassXC). A password is filed under the schema "org.tessary.Tessary.Publish" by
// user, host and port.
#include "core/publish/secret_store.h"

namespace tessary::publish {

class Keyring : public SecretStore {
public:
    std::optional<std::string> Lookup(const PublishTarget& target) override;
    std::string Store(const PublishTarget& target, std::string_view password) override;
    void Forget(const PublishTarget& target) override;
};

}  // namespace tessary::publish
