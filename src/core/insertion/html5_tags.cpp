/*
 * Looks up a menu item's name and hands its pair of tags to WrapSelection, which puts them around
 * the active document's selection. The fixed pairs come from a table; the time element's start tag
 * is built from the clock on each run.
 */
#include "core/insertion/html5_tags.h"

#include <cstdio>

#include "core/insertion/insertion.h"
#include "core/seams/clock.h"

namespace tessary {
namespace {

constexpr TagCommand kHtml5Tags[] = {
    {"sectionmnu", "<section>", "</section>"},
    {"articlemnu", "<article>", "</article>"},
    {"navmnu", "<nav>", "</nav>"},
    {"headermnu", "<header>", "</header>"},
    {"footermnu", "<footer>", "</footer>"},
    {"mainmnu", "<main>", "</main>"},
    {"asidemnu", "<aside>", "</aside>"},
    // The summary is left for the user to fill; the selection is what it discloses.
    {"detailsmnu", "<details><summary></summary>", "</details>"},
    {"markmnu", "<mark>", "</mark>"},
    {"figcaptionmnu", "<figure>", "<figcaption></figcaption></figure>"},
};

}  // namespace

std::span<const TagCommand> Html5TagCommands() {
    return kHtml5Tags;
}

std::string IsoDate(const std::tm& day) {
    char out[32];
    // tm_year counts from 1900 and tm_mon from 0, so the fields 126, 2 and 7 give 2026-03-07.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    return out;
}

std::string TimeStartTag(const std::tm& day) {
    return "<time datetime=\"" + IsoDate(day) + "\">";
}

// False means either that no command has this item or that WrapSelection found no active target.
bool RunHtml5TagCommand(ActiveDocumentSource& documents, std::string_view item,
                        const Clock& clock) {
    if (item == kTimeItem) return WrapSelection(documents, TimeStartTag(clock.Now()), "</time>");
    for (const TagCommand& t : kHtml5Tags)
        if (t.Item == item) return WrapSelection(documents, t.Before, t.After);
    return false;
}

}  // namespace tessary
