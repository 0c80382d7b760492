#pragma once
// The choices that outlive the run, in the comforts' settings file: the scheme of keys and the
// Replace dialog's options.
#include "core/documents/replace.h"
#include "core/shell/keymap.h"

namespace tessary::app {

class App;

KeyScheme RememberedKeyScheme(App& app);
void RememberKeyScheme(App& app, KeyScheme scheme);

// Match case, Whole word, Regular expression and In selection; the texts are left empty.
ReplaceFields RememberedReplaceOptions(App& app);
void RememberReplaceOptions(App& app, const ReplaceFields& fields);

}  // namespace tessary::app
