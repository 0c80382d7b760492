#include "core/wizards/table_wizard.h"

namespace tessary {

std::string ComposeTable(const TableWizardFields& f, std::string_view selection) {
    std::string out = "<TABLE";
    // Table attributes go bare; the user types "%" into the width when a percentage is meant.
    if (!f.BorderSize.empty()) out += " border=" + f.BorderSize;
    if (!f.CellPadding.empty()) out += " cellpadding=" + f.CellPadding;
    if (!f.CellSpacing.empty()) out += " cellspacing=" + f.CellSpacing;
    if (!f.Width.empty()) out += " width=" + f.Width;
    out += ">\r\n";
    // The first row starts on the caption's line.
    if (f.IncludeCaption) out += "<CAPTION>" + f.Caption + "</CAPTION>";
    for (int i = 0; i < TableWizardFields::kSize; ++i) {
        if (!f.RowOn[i]) continue;
        const char* cellTag = i == 0 ? "th" : "td";
        out += "<TR>";
        for (int j = 0; j < TableWizardFields::kSize; ++j) {
            if (!f.ColumnOn[j] || f.Cell[i][j].empty()) continue;
            out += std::string(" <") + cellTag;
            if (!f.RowSpan[i][j].empty()) out += " rowspan=\"" + f.RowSpan[i][j] + "\"";
            if (!f.ColSpan[i][j].empty()) out += " colspan=\"" + f.ColSpan[i][j] + "\"";
            out += ">" + f.Cell[i][j] + "</" + cellTag + ">";
        }
        out += "</TR>\r\n";
    }
    out += "\r\n</TABLE>";
    out += selection;
    return out;
}

}  // namespace tessary
