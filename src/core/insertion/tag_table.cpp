/*
 * Looks up a menu item's name in a fixed table of text pairs and hands the row's two texts to
 * WrapSelection, which works on the active document. RunTagCommand goes through FindTagCommand, so
 * a new row in kTags is enough for this code to know a new item. The table is constant and lives
 * as long as the program, so the span and the row pointers handed out never dangle and may be
 * kept.
 */
#include "core/insertion/tag_table.h"

#include "core/insertion/insertion.h"

namespace tessary {
namespace {

// "<p>" is lower case: documents written with this editor hold it that way. The character
// references end in ";", or a digit typed after one would become part of its number.
constexpr TagCommand kTags[] = {
    // Styles
    {"boldmnu", "<B>", "</B>"},
    {"italicmnu", "<I>", "</I>"},
    {"Underlinemn", "<U>", "</U>"},
    {"typewritermnu", "<TT>", "</TT>"},
    {"superscriptmnu", "<SUP>", "</SUP>"},
    {"subscriptmnu", "<SUB>", "</SUB>"},
    {"bigmnu", "<BIG>", "</BIG>"},
    {"smallmnu", "<SMALL>", "</SMALL>"},
    // Styles > More
    {"kbrdmnu", "<KBD>", "</KBD>"},
    {"varimnu", "<VAR>", "</VAR>"},
    {"citemnu", "<CITE>", "</CITE>"},
    {"codemnu", "<CODE>", "</CODE>"},
    {"emphasismnu", "<EM>", "</EM>"},
    {"samplemnu", "<SAMP>", "</SAMP>"},
    {"strongmnu", "<STRONG>", "</STRONG>"},
    // Head
    {"headmnu2", "<HEAD>", "</HEAD>"},
    {"htmlmnu", "<HTML>", "</HTML>"},
    {"basemnu", "<BASE>", ""},
    {"isindexmnu", "<ISINDEX>", ""},
    {"metamnu", "<META>", ""},
    {"stylesheetmnu", "<STYLE><!--", "\r\n--></STYLE>"},
    {"titlemnu", "<TITLE>", "</TITLE>"},
    // Body
    {"addressmnu", "<ADDRESS>", "</ADDRESS>"},
    {"blockquotemnu", "<BLOCKQUOTE>", "</BLOCKQUOTE>"},
    {"blockdivmnu", "<DIV>", "</DIV>"},
    {"capmnu", "<CAPTION>", "</CAPTION>"},
    // Body > Lists
    {"dirlistmnu", "<DIR>", "</DIR>"},
    {"glosstagmnu", "<DL>", "</DL>"},
    {"glosstermmnu", "<DT>", "</DT>"},
    {"glossdescmnu", "<DD>", "</DD>"},
    {"menulistmnu", "<MENU>", "</MENU>"},
    {"orderlistmnu", "<OL>", "</OL>"},
    {"unorderedmnu", "<UL>", "</UL>"},
    {"listheadingmnu", "<LH>", "</LH>"},
    // Body > Tables
    {"tabletagsmnu", "<TABLE BORDER>", "</TABLE>"},
    {"hedtabmnu", "<TH>", "</TH>"},
    {"tabrowmnu", "<TR>", "</TR>"},
    {"datatabmnu", "<TD>", "</TD>"},
    // Special
    {"commentmnu", "<!-- ", " -->"},
    {"greatermnu", "&#60;", ""},
    {"lessmnu", "&#62;", ""},
    {"ampmnu", "&#38;", ""},
    {"quotemnu", "&#34;", ""},
    {"copyritemnu", "&#169;", ""},
    {"blinkmnu", "<BLINK>", "</BLINK>"},
    // Special > HTML3
    {"bannermnu", "<P><BANNER>", "</BANNER></P>"},
    {"Creditmnu", "<CREDIT>", "</CREDIT>"},
    {"footnotemnu", "<FN>", "</FN>"},
    {"Spotmnu", "<SPOT>", "</SPOT>"},
    {"overlaymnu", "<!--Overlay Not Currently Supported by any Browser 6/1/96 --><OVERLAY>",
     "</OVERLAY>"},
    {"captionmnu", "<CAPTION>", "</CAPTION>"},
    // Common
    {"nextlinemnu", "<BR>", ""},
    {"horizonrulemnu", "<HR>", ""},
    {"NLBmnu", "<NOBR>", "</NOBR>"},
    {"wbrmnu", "<WBR>", ""},
    {"prefromtextmnu", "<PRE>", "</PRE>"},
    {"paragraphmnu", "<p>", ""},
    {"centermnu", "<CENTER>", "</CENTER>"},
    {"listItemmnu", "<LI>", ""},
};

}  // namespace

// The span covers kTags itself, not a copy, so its rows are the same objects FindTagCommand points
// to.
std::span<const TagCommand> TagCommands() {
    return kTags;
}

// Compares names exactly, letter case included: "Underlinemn" is found, "underlinemn" is not. Item
// names must stay unique, since the first match wins and a later row of the same name could not be
// reached.
const TagCommand* FindTagCommand(std::string_view item) {
    for (const TagCommand& t : kTags)
        if (t.Item == item) return &t;
    return nullptr;
}

bool RunTagCommand(ActiveDocumentSource& documents, std::string_view item) {
    const TagCommand* t = FindTagCommand(item);
    // The null test has to come first, as t is dereferenced for the arguments. For "boldmnu" both
    // texts are filled; for "nextlinemnu" the second is empty. An unknown item gives false, a
    // known one whatever WrapSelection reports.
    return t && WrapSelection(documents, t->Before, t->After);
}

}  // namespace tessary
