/*
 * Translates between the switches in the comforts and the types callers use, KeyScheme and
 * ReplaceFields. Both setters copy the current comforts, alter just their own members and hand the
 * whole copy to Keep, so the other choices survive the write. Keep compares the copy with the
 * stored values before it sets anything.
 */
#include "app/shell/remembered_choices.h"

#include "app/shell/app.h"
#include "core/shell/comforts.h"

namespace tessary::app {

namespace {

// Writes the settings file only when a choice really changed: the Replace dialog sets its boxes
// at every showing.
void Keep(App& app, const Comforts& c) {
    const Comforts& now = app.comforts().Get();
    // A change is noticed only in members that ComfortSwitches() lists, so a new remembered choice
    // must be listed there too.
    for (const ComfortSwitch& s : ComfortSwitches()) {
        if (now.*(s.Member) != c.*(s.Member)) {
            app.comforts().Set(c);
            return;
        }
    }
}

}  // namespace

KeyScheme RememberedKeyScheme(App& app) {
    return app.comforts().Get().DesktopKeys ? KeyScheme::Desktop : KeyScheme::Classic;
}

void RememberKeyScheme(App& app, KeyScheme scheme) {
    Comforts c = app.comforts().Get();
    c.DesktopKeys = scheme == KeyScheme::Desktop;
    Keep(app, c);
}

ReplaceFields RememberedReplaceOptions(App& app) {
    const Comforts& c = app.comforts().Get();
    ReplaceFields o;
    o.MatchCase = c.ReplaceMatchCase;
    o.WholeWord = c.ReplaceWholeWord;
    o.RegularExpression = c.ReplaceRegularExpression;
    o.InSelection = c.ReplaceInSelection;
    return o;
}

void RememberReplaceOptions(App& app, const ReplaceFields& f) {
    Comforts c = app.comforts().Get();
    c.ReplaceMatchCase = f.MatchCase;
    c.ReplaceWholeWord = f.WholeWord;
    c.ReplaceRegularExpression = f.RegularExpression;
    c.ReplaceInSelection = f.InSelection;
    Keep(app, c);
}

}  // namespace tessary::app
