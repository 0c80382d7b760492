#pragma once
// The system's default printer as the Print command uses it: lines of text, then the end of the
// job.
#include <string>
#include <string_view>

namespace tessary {

class LinePrinter {
public:
    virtual ~LinePrinter() = default;
    // Whether there is a default printer; when there is none, why not.
    virtual bool Available(std::string& why) = 0;
    // Starts a job on the default printer with its default font; false, with the reason, on
    // failure.
    virtual bool BeginJob(std::string& error) = 0;
    // One line of UTF-8 text, below the previous one; a full page goes out and a new one starts.
    virtual void PrintLine(std::string_view line) = 0;
    // Ends the job, which releases the printed pages.
    virtual void EndJob() = 0;
};

}  // namespace tessary
