#include "app/shell/key_scheme.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QVariant>
#include <vector>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/shell/remembered_choices.h"

namespace tessary::app {

namespace {

// The control's own bindings as it came, so that keys the menus stop using go back to it.
class OwnBindings : public QObject {
public:
    explicit OwnBindings(QsciScintilla& control) : QObject(&control) {
        setObjectName("OwnBindings");
        for (QsciCommand* c : control.standardCommands()->commands())
            bindings_.push_back({c, c->key(), c->alternateKey()});
    }
    static OwnBindings& Of(QsciScintilla& control) {
        auto* b = control.findChild<OwnBindings*>("OwnBindings", Qt::FindDirectChildrenOnly);
        return b ? *b : *new OwnBindings(control);
    }
    void Restore() {
        for (const Binding& b : bindings_) {
            b.command->setKey(b.key);
            b.command->setAlternateKey(b.alternate);
        }
    }

private:
    struct Binding {
        QsciCommand* command;
        int key, alternate;
    };
    std::vector<Binding> bindings_;
};

// An entry's caption without the keys shown after a tab.
QString Caption(const QAction& a) {
    const QString t = a.text();
    const qsizetype tab = t.indexOf('\t');
    return tab < 0 ? t : t.left(tab);
}

}  // namespace

void ApplyKeyScheme(QMenuBar& menus, KeyScheme scheme) {
    const KeyScheme other = scheme == KeyScheme::Classic ? KeyScheme::Desktop : KeyScheme::Classic;
    // Entries keyed only in the other scheme lose their keys.
    for (const ItemKeys& item : Keymap(other)) {
        if (!KeysOf(scheme, item.Item).empty()) continue;
        for (QAction* a : menus.findChildren<QAction*>(Q(item.Item))) {
            a->setShortcuts({});
            a->setText(Caption(*a));
        }
    }
    for (const ItemKeys& item : Keymap(scheme)) {
        QList<QKeySequence> keys;
        for (std::string_view k : item.Keys) keys << QKeySequence(Q(k), QKeySequence::PortableText);
        for (QAction* a : menus.findChildren<QAction*>(Q(item.Item))) {
            a->setShortcuts(keys);
            a->setShortcutContext(Qt::WindowShortcut);
            // A menu shows an entry's first key; one with more shows them all itself.
            QString text = Caption(*a);
            if (keys.size() > 1) {
                QStringList shown;
                for (const QKeySequence& k : keys) shown << k.toString(QKeySequence::NativeText);
                text += '\t' + shown.join(", ");
            }
            a->setText(text);
        }
    }
    for (QAction* a : menus.findChildren<QAction*>("mnuOKeysClassic"))
        a->setChecked(scheme == KeyScheme::Classic);
    for (QAction* a : menus.findChildren<QAction*>("mnuOKeysDesktop"))
        a->setChecked(scheme == KeyScheme::Desktop);
}

void AddKeySchemeMenu(QMenu& options, frmNotePad* w) {
    QMenu* keys = options.addMenu("&Keys");
    keys->setObjectName("mnuOKeys");
    // One scheme holds at a time: the menu shows them as a choice of one.
    auto* group = new QActionGroup(keys);
    auto item = [keys, group, w](const char* name, const char* caption) {
        QAction* a = keys->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        group->addAction(a);
        const std::string command = name;
        QObject::connect(a, &QAction::triggered, keys, [w, command] { RunCommand(command, w); });
    };
    item("mnuOKeysClassic", "&Classic Keys (Ctrl+Z Preview)");
    item("mnuOKeysDesktop", "&Desktop Keys (Ctrl+Z Undo)");
}

void GiveMenuKeysPrecedence(QsciScintilla& control, const QMenuBar& menus) {
    OwnBindings& own = OwnBindings::Of(control);
    own.Restore();
    QsciCommandSet* keys = control.standardCommands();
    for (QAction* a : menus.findChildren<QAction*>()) {
        for (const QKeySequence& seq : a->shortcuts()) {
            if (seq.isEmpty()) continue;
            const int key = seq[0].toCombined();
            while (QsciCommand* c = keys->boundTo(key)) {
                const bool primary = c->key() == key, alternate = c->alternateKey() == key;
                if (primary) c->setKey(0);
                if (alternate) c->setAlternateKey(0);
                if (!primary && !alternate) break;
            }
        }
    }
}

void GiveMenuKeysPrecedence(QMdiSubWindow& frame, const QMenuBar& menus) {
    QSet<QKeySequence> used;
    for (QAction* a : menus.findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) used.insert(k);
    QMenu* system = frame.systemMenu();
    if (!system) return;
    const char* kOwn = "tessaryOwnKeys";
    for (QAction* a : system->actions()) {
        if (!a->property(kOwn).isValid()) a->setProperty(kOwn, QVariant::fromValue(a->shortcuts()));
        QList<QKeySequence> keys = a->property(kOwn).value<QList<QKeySequence>>();
        keys.removeIf([&used](const QKeySequence& k) { return used.contains(k); });
        a->setShortcuts(keys);
    }
}

void SetKeyScheme(App& app, KeyScheme scheme) {
    RememberKeyScheme(app, scheme);
    frmMDI& main = app.mainWindow();
    ApplyKeyScheme(*main.ownMenuBar(), scheme);
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList()) {
        auto* w = qobject_cast<frmNotePad*>(s->widget());
        if (!w || !w->menuBar()) continue;
        ApplyKeyScheme(*w->menuBar(), scheme);
        if (w->text1()) GiveMenuKeysPrecedence(*w->text1(), *w->menuBar());
        GiveMenuKeysPrecedence(*s, *w->menuBar());
    }
}

}  // namespace tessary::app

using namespace tessary;
using namespace tessary::app;

// The menus' keys must reach their entries while text1 has the focus: the control takes every key
// it has a binding for.
TESSARY_COMMAND(DocumentWindowCreated) {
    if (!w || !w->text1() || !w->menuBar()) return;
    ApplyKeyScheme(*w->menuBar(), RememberedKeyScheme(app));
    GiveMenuKeysPrecedence(*w->text1(), *w->menuBar());
}

TESSARY_COMMAND(mnuOKeysClassic) {
    SetKeyScheme(app, KeyScheme::Classic);
}

TESSARY_COMMAND(mnuOKeysDesktop) {
    SetKeyScheme(app, KeyScheme::Desktop);
}
