#pragma once
// The editor's way to the utility class Quorlin32: its server on the session bus (started by the
// bus on first use), or the class itself when there is no session bus.
#include <QDBusConnection>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/held_text.h"

namespace quorlin {

class UtilityClient {
public:
    virtual ~UtilityClient() = default;
    // The converted text; false, with the description of what failed, when there is none.
    virtual bool CTextUnxToDos(std::string_view text, tessary::HeldText& result,
                               std::string& error) = 0;
    // Whether the calls go to the server (true) or to the class in this process.
    virtual bool OverTheBus() const = 0;
};

// Texts go to the server through a memory file, which carries any byte, has no message size
// limit and is as fast as a string argument on small texts and far faster on large ones. Only a
// bus that cannot pass file descriptors gets the text as a string, and only a text a string
// carries whole: valid UTF-8 without NUL, up to this size.
inline constexpr std::size_t kStringCallLimit = std::size_t(32) << 20;
bool FitsAStringArgument(std::string_view text);

// How a bus client sends its texts: the memory file where the bus can pass it, else a string;
// or always one way (the benchmarks compare the two).
enum class TextRoute { Chosen, String, MemoryFile };

// The call timeout for a text of this many bytes: room for the transfer both ways and the
// conversion, far above what a working server needs.
int CallTimeoutMs(std::size_t bytes);

// Over the session bus when it is there, else in-process. nullptr, with the reason, when the bus
// is there but cannot start the server. A bus that does not know the server, or cannot start the
// program it names, gets the quorlin32 in editorFolder (the editor's own folder) registered once.
std::unique_ptr<UtilityClient> CreateUtilityClient(std::string& error,
                                                   const std::string& editorFolder);
// Over the given connection; without an editorFolder nothing is registered.
std::unique_ptr<UtilityClient> CreateBusClient(const QDBusConnection& bus, std::string& error,
                                               TextRoute route = TextRoute::Chosen,
                                               const std::string& editorFolder = {});
// The class in this process, with its progress window.
std::unique_ptr<UtilityClient> CreateInProcessClient();

}  // namespace quorlin
