/*
 * Runs Check Site without a window: it parses the arguments, reads the project's entries, builds
 * the site model and checks it. BuildSite and CheckSite share one SiteTexts. Findings go to
 * io.Out, while usage, errors and the summary go to io.Err, so a script can read the rows alone.
 */
#include "core/site/check_site_command.h"

#include <filesystem>
#include <system_error>

#include "core/documents/file_io.h"
#include "core/projects/project_list.h"
#include "core/site/site_check.h"
#include "core/site/site_settings.h"

namespace tessary::site {

int RunCheckSiteCommand(const std::vector<std::string>& args, CommandLineIo& io) {
    std::string project, startPage;
    bool folder = false, haveStart = false;
    SiteCheckOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--folder") {
            folder = true;
        } else if (a == "--links-only") {
            options.Structure = false;
        } else if (a == "--start-page" && i + 1 < args.size()) {
            startPage = args[++i];
            // Tells an empty page given on purpose from no option at all; only without the option
            // is the remembered page used.
            haveStart = true;
        } else if (project.empty() && (a.empty() || a[0] != '-' || a == "-")) {
            project = a;
        } else {
            std::fprintf(io.Err,
                         "tessary32: %s: unexpected argument \"%s\"\nUsage: tessary32 %s %s\n",
                         kCheckSiteOption, a.c_str(), kCheckSiteOption, kCheckSiteArguments);
            return 2;
        }
    }
    if (project.empty()) {
        std::fprintf(io.Err, "Usage: tessary32 %s %s\n", kCheckSiteOption, kCheckSiteArguments);
        return 2;
    }
    std::vector<std::string> entries;
    {
        // Only the entries are kept: the project's bytes are let go before the site is built.
        const ReadResult r = ReadWholeFile(project);
        if (!r.ok) {
            std::fprintf(io.Err, "tessary32: cannot read the project %s: %s\n", project.c_str(),
                         r.error.c_str());
            return 2;
        }
        entries = ParseProjectFile(r.bytes);
    }
    SiteTexts texts;  // no window: every text is the file's
    const SiteModel site =
        BuildSite(project, entries, folder ? SiteScope::Folder : SiteScope::ProjectFiles, texts);
    // Assigning a new vector frees the memory, which clear() need not do.
    entries = std::vector<std::string>();
    options.StartPage = haveStart     ? startPage
                        : io.Settings ? RememberedStartPage(*io.Settings, site.ProjectFile)
                                      : std::string();
    const SiteReport report = CheckSite(site, texts, options);
    std::string out;
    for (const SiteFileRows& f : report.Files)
        for (const analysis::CheckRow& row : f.Rows) {
            out += CompilerRow(f.Display, row);
            out += '\n';
        }
    std::fwrite(out.data(), 1, out.size(), io.Out);
    // Flushed before the summary, so that the rows come first when both streams go to one place.
    std::fflush(io.Out);
    std::fprintf(io.Err, "%s\n", report.Summary.c_str());
    return report.Errors > 0 ? 1 : 0;
}

}  // namespace tessary::site
