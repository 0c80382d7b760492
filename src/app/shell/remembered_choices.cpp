#include "app/shell/remembered_choices.h"

#include <QVariant>

#include "app/shell/app.h"
#include "app/shell/frm_mdi.h"

namespace tessary::app {

// Held by the main window for the run, until the comforts' settings file holds them.
namespace {
constexpr char kScheme[] = "tessaryKeyScheme";
constexpr char kOptions[] = "tessaryReplaceOptions";
}  // namespace

KeyScheme RememberedKeyScheme(App& app) {
    return app.mainWindow().property(kScheme).toInt() == 1 ? KeyScheme::Desktop
                                                           : KeyScheme::Classic;
}

void RememberKeyScheme(App& app, KeyScheme scheme) {
    app.mainWindow().setProperty(kScheme, scheme == KeyScheme::Desktop ? 1 : 0);
}

ReplaceFields RememberedReplaceOptions(App& app) {
    const int bits = app.mainWindow().property(kOptions).toInt();
    ReplaceFields o;
    o.MatchCase = bits & 1;
    o.WholeWord = bits & 2;
    o.RegularExpression = bits & 4;
    o.InSelection = bits & 8;
    return o;
}

void RememberReplaceOptions(App& app, const ReplaceFields& f) {
    app.mainWindow().setProperty(kOptions, (f.MatchCase ? 1 : 0) | (f.WholeWord ? 2 : 0) |
                                               (f.RegularExpression ? 4 : 0) |
                                               (f.InSelection ? 8 : 0));
}

}  // namespace tessary::app
