// The Styles, Head, Body, Special, Common, HTML5 and Tools menus of a document window and the tag
// commands they run.
#include "app/insertion/html_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "core/insertion/html5_tags.h"
#include "core/insertion/tag_table.h"

using namespace tessary;
using namespace tessary::app;

// Fills the bar menu by menu, in the order of the calls. The first string of each call is the
// item's name, and commands are registered under these same names, some at the end of this file
// and others in files such as text_tools.cpp. Renaming an item therefore means renaming its
// command too, while the caption can change freely.
void AddHtmlMenus(frmNotePad& w, QMenuBar& bar) {
    // Passes an item on to the window with its shortcut. Without a key the sequence is empty,
    // which means no shortcut: mathmnu gets none, fontcolormnu gets Ctrl+F. Captions are read as
    // UTF-8, so they may hold characters beyond ASCII; keys are read as Latin-1.
    auto item = [&w](QMenu* m, const char* name, const char* caption, const char* key = nullptr) {
        return w.addItem(m, name, QString::fromUtf8(caption),
                         key ? QKeySequence(QString::fromLatin1(key)) : QKeySequence());
    };

    QMenu* styles = w.addMenu(&bar, "stylemnu", "&Styles");
    // A key is used once in this function. Qt treats a shortcut shared by two enabled actions in
    // the same window as ambiguous and triggers neither, so check the whole window before giving
    // out another.
    item(styles, "fontcolormnu", "&Font/Color", "Ctrl+F");
    item(styles, "mathmnu", "&Math");
    item(styles, "boldmnu", "&Bold");
    item(styles, "italicmnu", "&Italic");
    item(styles, "Underlinemn", "&Underline");
    item(styles, "typewritermnu", "&Typewriter Font");
    item(styles, "superscriptmnu", "Su&perscript");
    item(styles, "subscriptmnu", "Subs&cript");
    // The ampersand marks the letter that picks the item from the keyboard. Bold already has B and
    // Italic has I, so this one answers to G. A letter used twice in one menu would only move
    // between the two items instead of running one.
    item(styles, "bigmnu", "Bi&g");
    item(styles, "smallmnu", "&Small");
    QMenu* more = w.addSubMenu(styles, "moremnu", "M&ore");
    item(more, "kbrdmnu", "&KeyBoard");
    item(more, "varimnu", "&Variable");
    item(more, "citemnu", "&Cite");
    item(more, "codemnu", "C&ode");
    item(more, "emphasismnu", "&Emphasis");
    item(more, "samplemnu", "&Sample");
    item(more, "strongmnu", "Stro&ng");

    // The menu and its first item need different names, hence the digits: headmnu1 is the menu,
    // headmnu2 the item that runs a command. The Frames names framn1 to framn3 follow the same
    // pattern.
    QMenu* head = w.addMenu(&bar, "headmnu1", "&Head");
    item(head, "headmnu2", "H&ead");
    item(head, "htmlmnu", "&Html");
    item(head, "basemnu", "&Base");
    item(head, "isindexmnu", "&IsIndex");
    item(head, "metamnu", "&Meta");
    item(head, "stylesheetmnu", "Sty&leSheet");
    item(head, "scriptmnu", "&Script");
    item(head, "titlemnu", "&Title");
    item(head, "rangemnu", "&Range");
    item(head, "wizardmnu", "&Wizard");

    QMenu* body = w.addMenu(&bar, "bodymnu1", "&Body");
    item(body, "attribmnu", "Background &Color/Image");
    item(body, "addressmnu", "&Address");
    item(body, "blockquotemnu", "Block&quote");
    item(body, "blockdivmnu", "Block &Division");
    item(body, "capmnu", "Ca&ption");
    QMenu* form = w.addSubMenu(body, "formmnu", "&Form");
    item(form, "formmnuwiz", "&Form Wizard", "F5");
    item(form, "generalinputmnu", "&Input Wizard", "F6");
    item(form, "selectlistmnu", "&ListBox Wizard", "F7");
    item(form, "textareamnu", "&Textarea Wizard", "F8");
    item(body, "headingsmnu", "&Headings ");
    QMenu* lists = w.addSubMenu(body, "listsmnu", "&Lists");
    item(lists, "dirlistmnu", "&Directory List");
    // Nested in lists, not in body, so Term is reached through Body, Lists, Glossary List. The
    // first argument alone decides where an entry goes: the later calls that pass lists carry on
    // in the outer menu.
    QMenu* gloss = w.addSubMenu(lists, "glosslistmnu", "&Glossary List");
    item(gloss, "glosstagmnu", "&Begin/End Tags");
    item(gloss, "glosstermmnu", "&Term");
    item(gloss, "glossdescmnu", "&Description");
    item(lists, "menulistmnu", "&Menu List");
    item(lists, "orderlistmnu", "&Ordered List");
    item(lists, "unorderedmnu", "&Unordered List");
    item(lists, "listheadingmnu", "&List Heading ");
    item(body, "basefontmnu", "&Basefont");
    QMenu* tables = w.addSubMenu(body, "tablesmnu", "&Tables");
    item(tables, "tabletagsmnu", "&Table Tags");
    item(tables, "hedtabmnu", "&Header");
    item(tables, "tabrowmnu", "&Row");
    item(tables, "datatabmnu", "&Data");
    item(tables, "tablewizmnu", "Table &Wizard");

    QMenu* special = w.addMenu(&bar, "specialmnu1", "S&pecial");
    item(special, "commentmnu", "C&omment");
    QMenu* chars = w.addSubMenu(special, "charspemnu", "&Characters");
    item(chars, "greatermnu", "<");
    item(chars, "lessmnu", ">");
    // Spelled as a word because a single ampersand in a Qt caption is taken as the keyboard mark
    // and not shown. A literal one would have to be written twice.
    item(chars, "ampmnu", "amp");
    item(chars, "quotemnu", "\"");
    item(chars, "copyritemnu", "(C)");
    item(special, "blinkmnu", "Blin&k (N)");
    item(special, "marqueemnu", "&Marquee (MS)");
    item(special, "backsoundmnu", "Back &Sound (MS)");
    item(special, "appletmnu", "&Applet");
    QMenu* frames = w.addSubMenu(special, "framn1", "F&rames");
    item(frames, "framn2", "Frame &Set");
    item(frames, "framn3", "&Frame Source");
    item(special, "avimnu", "Dy&namic Image");
    QMenu* html3 = w.addSubMenu(special, "Html3mnu1", "HTM&L3");
    item(html3, "bannermnu", "&Banner");
    item(html3, "Creditmnu", "&Credit");
    item(html3, "footnotemnu", "&FootNote");
    item(html3, "Spotmnu", "S&pot");
    item(html3, "tabsetmnu", "Tab &Set", "Ctrl+F7");
    item(html3, "tabtomnu", "Tab &To", "Ctrl+F8");
    QMenu* figure = w.addSubMenu(html3, "figumnu", "F&igure");
    item(figure, "overlaymnu", "&Overlay");
    item(figure, "figmnu", "&Figure");
    item(figure, "captionmnu", "&Caption");
    item(special, "doctypemnu", "&DOCTYPE!");

    QMenu* common = w.addMenu(&bar, "commonmnu", "&Common");
    item(common, "insmintagsmnu1", "Ins &Min Required Tags");
    common->addSeparator();
    item(common, "nextlinemnu", "&NextLine <BR> ", "F12");
    item(common, "horizonrulemnu", "H&orizontal Rule <HR>", "Shift+F1");
    common->addSeparator();
    item(common, "NLBmnu", "No Lin&e Break ");
    item(common, "wbrmnu", "&Word Break");
    item(common, "prefromtextmnu", "&Preformatted Text", "Ctrl+P");
    item(common, "paragraphmnu", "P&aragraph", "Ctrl+O");
    item(common, "centermnu", "&Center", "Ctrl+F12");
    common->addSeparator();
    // The keys in this menu insert tags even where other programs commonly use them for something
    // else: Ctrl+A inserts an anchor here and Ctrl+P preformatted text, so neither is free for
    // selecting all or printing.
    item(common, "hyperanchormnu", "&Hyper Anchor", "Ctrl+A");
    item(common, "Hyperlinkmnu", "Hyper&Link", "Ctrl+H");
    item(common, "listItemmnu", "Lis&t Item", "Ctrl+L");
    QMenu* image = w.addSubMenu(common, "img1mnu", "&Image");
    item(image, "Imagemnu", "&Image");
    item(image, "cliaremap", "&Client Area Map");

    // Pages as they are written today, beside the menus of the HTML of their time.
    QMenu* html5 = w.addMenu(&bar, "html5mnu", "HTML&5");
    item(html5, "sectionmnu", "&Section");
    item(html5, "articlemnu", "&Article");
    item(html5, "navmnu", "&Nav");
    item(html5, "headermnu", "&Header");
    item(html5, "footermnu", "&Footer");
    item(html5, "mainmnu", "&Main");
    item(html5, "asidemnu", "As&ide");
    item(html5, "detailsmnu", "&Details and Summary");
    item(html5, "markmnu", "Mar&k");
    item(html5, "timemnu", "&Time");
    item(html5, "figcaptionmnu", "Figure with &Caption");
    html5->addSeparator();
    item(html5, "pageskeletonmnu", "&Page Skeleton");
    item(html5, "mediamnu", "&Video and Audio");
    item(html5, "responsiveimgmnu", "&Responsive Image");
    // Its command is registered beside the Named Characters picker, which it opens, and not by the
    // loops below.
    item(html5, "namedcharsmnu", "&Every Named Character");

    QMenu* tools = w.addMenu(&bar, "toolmnu1mnu", "&Tools");
    item(tools, "TestColorSelectmnu", "&QuickCheck!", "Shift+F11");
    item(tools, "Profrmmnu", "&ProForm");
    item(tools, "mnuUnxToDos", "Unix To &Dos");
    tools->addSeparator();
    item(tools, "vbsctbmnu", "VBScript (Tool Box)");
    item(tools, "checkhtmlmnu", "Check &HTML", "F9");
    item(tools, "checklinksmnu", "Check &Links", "Shift+F9");
}

namespace {

// Each tag command runs under its menu item's name.
[[maybe_unused]] const bool tagCommandsRegistered = [] {
    // Runs while the program's static objects are initialised, with the bool there only to have
    // something to initialise. The table and the command registry must therefore be usable that
    // early, whatever the order in which source files are initialised.
    for (const TagCommand& t : TagCommands()) {
        // The handler captures this view by value, which copies no text. The table's names must
        // stay in place for as long as commands can run; only the registry's key is made into a
        // string of its own.
        const std::string_view name = t.Item;
        RegisterCommand(std::string(name),
                        [name](App& app, frmNotePad*) { RunTagCommand(app.editor(), name); });
    }
    return true;
}();

// The HTML5 menu's tag commands likewise; Time dates its start tag by the clock.
[[maybe_unused]] const bool html5CommandsRegistered = [] {
    // The Time item is put in by hand, ahead of the names from the table, so that one loop
    // registers both. The vector is gone after start-up, but the handlers hold their own views of
    // the names and do not refer to it.
    std::vector<std::string_view> items{kTimeItem};
    for (const TagCommand& t : Html5TagCommands()) items.push_back(t.Item);
    for (const std::string_view name : items) {
        // The clock is asked for when the command runs, not when it is registered, so a date comes
        // from the moment of use. It is passed for each item, which spares Time a handler of its
        // own.
        RegisterCommand(std::string(name), [name](App& app, frmNotePad*) {
            RunHtml5TagCommand(app.editor(), name, app.clock());
        });
    }
    return true;
}();

}  // namespace

// Registered by hand since it runs no tag command: it shows a message through the editor's prompts
// and inserts nothing.
TESSARY_COMMAND(mathmnu) {
    app.editor().prompts().Message(kMathMessage);
}
