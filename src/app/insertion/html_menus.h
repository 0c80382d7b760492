#pragma once
class frmNotePad;
class QMenuBar;
// Adds the Styles, Head, Body, Special, Common and Tools menus of a document window.
void AddHtmlMenus(frmNotePad& window, QMenuBar& bar);
