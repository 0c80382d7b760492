/*
 * Composes a HEAD section and a block of headings, and checks the level typed for a heading.
 * ComposeHead writes its optional elements only for filled fields and adds a visible title line
 * behind the section. CheckHeadingLevel judges a level by what LeadingNumber reads from it.
 * ComposeHeadings writes the levels as they stand, so the check has to come before it.
 */
#include "core/wizards/head_wizard.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace tessary {
namespace {

constexpr char kCrLf[] = "\r\n";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string ShortDate(const std::tm& time, const std::locale& locale) {
    std::ostringstream out;
    // put_time formats through the stream's locale, so this has to happen before the write.
    out.imbue(locale);
    out << std::put_time(&time, "%x");
    return out.str();
}

std::string ComposeHead(const HeadWizardFields& f) {
    std::string out = "<HEAD>";
    out += kCrLf;
    // A target without a BASE URL has nowhere to go.
    if (!f.BaseUrl.empty()) {
        out += "<BASE HREF=\"" + f.BaseUrl + "\"";
        if (!f.Target.empty()) out += " TARGET=\"" + f.Target + "\"";
        out += " > ";
        out += kCrLf;
    }
    if (f.IsIndex) {
        out += "<ISINDEX>";
        out += kCrLf;
    }
    if (!f.Keywords.empty()) {
        out += "<META NAME=\"keywords\" CONTENT=\"" + f.Keywords + "\" > ";
        out += kCrLf;
    }
    if (!f.Description.empty()) {
        out += "<META NAME=\"description\" CONTENT=\"" + f.Description + "\"> ";
        out += kCrLf;
    }
    if (!f.CreationDate.empty()) {
        out += "<META HTTP-EQUIV=\"Creation-Date\" CONTENT=\"" + f.CreationDate + "\">";
        out += kCrLf;
    }
    if (!f.Title.empty()) {
        out += "<TITLE>" + f.Title + "</TITLE>";
        out += kCrLf;
    }
    out += "</HEAD>";
    out += kCrLf;
    // Unlike the TITLE element, this line is written for an empty title too, with nothing between
    // its tags.
    out += "<!-- Title To Be Seen --><CENTER>" + f.Title + "</CENTER>";
    out += kCrLf;
    out += "<!-- Body Starts Here  --> ";
    return out;
}

// Reads from left to right and stops at the first character that does not fit: "3abc" gives 3 and
// " -2.5e1x" gives -25.
double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    // Set by a digit on either side of the point, so ".5" counts as 0.5 while "-", "." and "e5"
    // give 0.
    bool any = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, any = true)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        // The weight of the next decimal digit: for 2.75 the loop adds 7 * 0.1, then 5 * 0.01.
        double scale = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, any = true, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    if (!any) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A second index looks ahead, so an "e" without digits behind it changes nothing: "2e" and
        // "2e+" stay 2.
        std::size_t j = i + 1;
        int expSign = 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expSign = text[j++] == '-' ? -1 : 1;
        if (j < text.size() && IsDigit(text[j])) {
            int exponent = 0;
            // Capped: any exponent past a few digits is out of range anyway.
            for (; j < text.size() && IsDigit(text[j]); ++j)
                if (exponent < 1000) exponent = exponent * 10 + (text[j] - '0');
            value *= std::pow(10.0, expSign * exponent);
        }
    }
    return sign * value;
}

std::optional<std::string> CheckHeadingLevel(std::string_view text, int row) {
    const double n = LeadingNumber(text);
    // Text without a number reads as 0 and fails the range, so an empty box in row 3 is put back
    // to "3".
    if (n >= 1 && n <= 6) return std::nullopt;
    return std::to_string(row);
}

std::string ComposeHeadings(const HeadingsFields& f, std::string_view selection) {
    std::string out(selection);
    for (int n = 0; n < HeadingsFields::kRows; ++n) {
        const HeadingsFields::Row& r = f.Rows[n];
        // The skip also passes over the closing line break below, so the block ends with one only
        // when the last row is checked.
        if (!r.On) continue;
        out += kCrLf;
        out += "<H" + r.Level + ">" + r.Text + "</H" + r.Level + ">";
        // The last row closes the block with a line break of its own.
        if (n == HeadingsFields::kRows - 1) out += kCrLf;
    }
    return out;
}

}  // namespace tessary
