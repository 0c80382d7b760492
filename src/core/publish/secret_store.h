#pragma once
// Where a publish password the user chose to keep is kept: the desktop's keyring (keyring.h), a
// map in the tests. Never a file of the program's own.
#include <optional>
#include <string>
#include <string_view>

#include "core/publish/publish_target.h"

namespace tessary::publish {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The password kept for the target's user, host and port; nothing when none is kept or the
    // keyring cannot be reached.
    virtual std::optional<std::string> Lookup(const PublishTarget& target) = 0;
    // Keeps it; returns the failure.
    virtual std::string Store(const PublishTarget& target, std::string_view password) = 0;
    virtual void Forget(const PublishTarget& target) = 0;
};

}  // namespace tessary::publish
