/*
 * Keeps publish passwords in the desktop keyring through libsecret's blocking calls. Store files a
 * password under the user, host and port of a target, and Lookup and Forget find it again by the
 * same three attributes, so all of them must pass the same names and value types. Nothing is
 * cached here; each call goes to the keyring anew. Failures reach the caller only from Store, as
 * text.
 */
#include "core/publish/keyring.h"

#include <libsecret/secret.h>

#include "core/publish/publish_setup.h"

namespace tessary::publish {
namespace {

// The attribute list ends at the entry with a null name. The attribute names and types here must
// match the name and value pairs the calls below pass as variable arguments, which the compiler
// does not check.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.tessary.Tessary.Publish",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes over the error and frees it, so the caller must not use it afterwards. The fallback text
// matters because Store reports success as an empty string.
std::string Take(GError* error) {
    std::string message = error && error->message ? error->message : "the keyring refused";
    if (error) g_error_free(error);
    return message;
}

}  // namespace

// A keyring failure and a password that was never stored both come back as nullopt.
std::optional<std::string> Keyring::Lookup(const PublishTarget& t) {
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(Schema(), nullptr, &error, "user", t.User.c_str(),
                                                  "host", t.Host.c_str(), "port", t.Port, nullptr);
    if (error) g_error_free(error);
    if (!password) return std::nullopt;
    std::string out = password;
    secret_password_free(password);  // wipes it
    return out;
}

std::string Keyring::Store(const PublishTarget& t, std::string_view password) {
    // libsecret wants it ended by a nul; the copy is wiped like the caller's.
    std::string secret(password);
    const std::string label = "Tessary publish password for " + TargetName(t);
    GError* error = nullptr;
    // Storing again with the same three attributes replaces the earlier password, since the label
    // plays no part in the match.
    const gboolean ok = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error, "user",
        t.User.c_str(), "host", t.Host.c_str(), "port", t.Port, nullptr);
    // Wiped before the result is looked at, so the copy goes on success and on failure alike.
    WipeSecret(secret);
    if (ok) return {};
    return Take(error);
}

void Keyring::Forget(const PublishTarget& t) {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "user", t.User.c_str(), "host",
                               t.Host.c_str(), "port", t.Port, nullptr);
    // Nothing kept, or no keyring to forget it in: either way nothing is kept.
    if (error) g_error_free(error);
}

}  // namespace tessary::publish
