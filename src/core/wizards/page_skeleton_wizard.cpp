#include "core/wizards/page_skeleton_wizard.h"

#include "core/insertion/insertion.h"

namespace tessary {

std::string ComposePageSkeleton(const PageSkeletonFields& f, std::string_view selection) {
    std::string s = "<!DOCTYPE html>\r\n";
    s += "<html";
    AppendAttribute(s, "lang", f.Lang);
    s += ">\r\n<head>\r\n";
    if (f.DeclareUtf8) s += "<meta charset=\"utf-8\">\r\n";
    s += kViewportMeta;
    s += "\r\n<title>" + f.Title + "</title>\r\n";
    if (!f.Description.empty())
        s += "<meta name=\"description\" content=" + QuotedValue(f.Description) + ">\r\n";
    if (!f.StyleSheet.Value().empty())
        s += "<link rel=\"stylesheet\" href=" + QuotedValue(f.StyleSheet.Value()) + ">\r\n";
    // Deferred, so the page is parsed before the script runs, as from the end of the body.
    if (!f.Script.Value().empty())
        s += "<script src=" + QuotedValue(f.Script.Value()) + " defer></script>\r\n";
    s += "</head>\r\n<body>\r\n";
    s += selection;
    s += "\r\n</body>\r\n</html>";
    return s;
}

bool InsertPageSkeleton(ActiveDocumentSource& documents, const PageSkeletonFields& f) {
    Document* d = documents.ActiveDocument();
    if (!d || !InsertAtSelection(documents, ComposePageSkeleton(f, CurrentSelection(documents))))
        return false;
    // The editor holds the text as characters already: only the file's bytes change, at the save.
    if (f.DeclareUtf8 && d->Encoding().encoding != TextEncoding::Utf8) {
        d->SetEncoding(kUtf8);
        d->SetChanged(true);
    }
    return true;
}

}  // namespace tessary
