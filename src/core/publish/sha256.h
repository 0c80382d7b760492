#pragma once
// SHA-256 of the bytes a publish sends, as the publish record keeps it (OpenSSL's, which uses the
// processor's SHA instructions where it has them).
#include <memory>
#include <string>
#include <string_view>

namespace tessary::publish {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(std::string_view bytes);
    // The digest in lower-case hexadecimal; the object then starts afresh.
    std::string HexDigest();

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace tessary::publish
