#pragma once
// The site as the editor has it: the project's file and entries, the open documents' texts, and
// a plan's changes to open documents made in their windows.
#include <string>

#include "core/site/site.h"
#include "core/site/site_rewrite.h"

namespace tessary {
class DiskChanges;
class DocumentTable;
class ProjectList;
}  // namespace tessary

namespace tessary::site {

// Every open document that has a file, its text copied as it stands in the window.
SiteTexts OpenDocumentTexts(const DocumentTable& documents);

// The site of the project the project manager shows.
SiteModel ProjectSite(const ProjectList& projects, SiteScope scope, const SiteTexts& texts,
                      const FilePatterns& patterns = {});

// The io that applies a plan in the editor: open documents change in their windows (one Undo
// step each, a moved one takes its new path), closed files through the safe save, and the
// project list takes the new entries.
RewriteIo EditorIo(DocumentTable& documents, DiskChanges& disk, ProjectList& projects);

}  // namespace tessary::site
