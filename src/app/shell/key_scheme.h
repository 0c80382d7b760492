#pragma once
// The scheme of keys applied to the menus (core/shell/keymap.h): each listed entry gets the keys
// of the scheme in force, and its menu shows all of them; the editing control gives up the keys
// the menus use, so that they reach their entries.
#include "core/shell/keymap.h"

class QMdiSubWindow;
class QMenu;
class QMenuBar;
class frmNotePad;
class QsciScintilla;

namespace tessary::app {

class App;

void ApplyKeyScheme(QMenuBar& menus, KeyScheme scheme);
// Options › Keys, the choice of scheme, in an Options menu of a document window (or of the main
// window, w being nullptr).
void AddKeySchemeMenu(QMenu& options, frmNotePad* w);
// The control drops its own binding of every key the menus use and takes back its bindings of
// keys they no longer use.
void GiveMenuKeysPrecedence(QsciScintilla& control, const QMenuBar& menus);
// The same for the keys of a document window's frame menu (Close on Ctrl+W).
void GiveMenuKeysPrecedence(QMdiSubWindow& frame, const QMenuBar& menus);
// Remembers the scheme and applies it to the main window and every document window.
void SetKeyScheme(App& app, KeyScheme scheme);

}  // namespace tessary::app
