#include "core/analysis/html_check.h"

#include <pthread.h>
#include <sys/mman.h>
#include <tidy/tidy.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii.h"

namespace tessary::analysis {
namespace {

constexpr std::string_view kStructureKeys[] = {
    "ANCHOR_NOT_UNIQUE",
    "ATTRIBUTE_IS_NOT_ALLOWED",
    "BAD_CDATA_CONTENT",
    "CANT_BE_NESTED",
    "COERCE_TO_ENDTAG",
    "CONTENT_AFTER_BODY",
    "DISCARDING_UNEXPECTED",
    "DOCTYPE_AFTER_TAGS",
    "DUPLICATE_FRAMESET",
    "ELEMENT_NOT_EMPTY",
    "ILLEGAL_NESTING",
    "INVALID_ATTRIBUTE",
    "INVALID_NCR",
    "INVALID_SGML_CHARS",
    "INVALID_UTF8",
    "JOINING_ATTRIBUTE",
    "MALFORMED_COMMENT",
    "MALFORMED_COMMENT_DROPPING",
    "MALFORMED_COMMENT_EOS",
    "MALFORMED_COMMENT_WARN",
    "MALFORMED_DOCTYPE",
    "MISSING_ATTR_VALUE",
    "MISSING_ENDTAG_BEFORE",
    "MISSING_ENDTAG_FOR",
    "MISSING_QUOTEMARK",
    "MISSING_SEMICOLON",
    "MISSING_SEMICOLON_NCR",
    "MISSING_STARTTAG",
    "NESTED_EMPHASIS",
    "NON_MATCHING_ENDTAG",
    "NOFRAMES_CONTENT",
    "PROPRIETARY_ATTRIBUTE",
    "PROPRIETARY_ELEMENT",
    "REPEATED_ATTRIBUTE",
    "REPLACING_UNEX_ELEMENT",
    "SUSPECTED_MISSING_QUOTE",
    "TAG_NOT_ALLOWED_IN",
    "TOO_MANY_ELEMENTS",
    "TOO_MANY_ELEMENTS_IN",
    "UNESCAPED_AMPERSAND",
    "UNEXPECTED_ENDTAG",
    "UNEXPECTED_ENDTAG_ERR",
    "UNEXPECTED_ENDTAG_IN",
    "UNEXPECTED_END_OF_FILE",
    "UNEXPECTED_END_OF_FILE_ATTR",
    "UNEXPECTED_EQUALSIGN",
    "UNEXPECTED_GT",
    "UNEXPECTED_QUOTEMARK",
    "UNKNOWN_ELEMENT",
    "UNKNOWN_ELEMENT_LOOKS_CUSTOM",
    "UNKNOWN_ENTITY",
    "BAD_SURROGATE_LEAD",
    "BAD_SURROGATE_PAIR",
    "BAD_SURROGATE_TAIL",
};

// Elements Tidy never keeps open.
constexpr std::string_view kVoidElements[] = {
    "area",  "base",    "basefont", "bgsound", "br",   "col",   "embed",  "frame",  "hr",    "img",
    "input", "isindex", "keygen",   "link",    "meta", "param", "source", "spacer", "track", "wbr",
};
// Inline elements that Tidy closes when an enclosing block ends or a sibling item starts. It opens
// them again inside the next block (each kind once, every <font>), which the nesting count adds to
// that block; ins and del it keeps open around blocks.
constexpr std::string_view kInlineClosed[] = {
    "a",      "abbr",   "acronym", "b",    "bdi",  "bdo", "big",   "blink", "cite",
    "code",   "dfn",    "em",      "font", "i",    "kbd", "label", "mark",  "nobr",
    "q",      "rb",     "rp",      "rt",   "rtc",  "s",   "samp",  "small", "span",
    "strike", "strong", "sub",     "sup",  "time", "tt",  "u",     "var",
};
// Elements whose end is implied by a sibling or by the end of what holds them.
constexpr std::string_view kEndImplied[] = {
    "dd", "dt", "li", "option", "p", "tbody", "td", "tfoot", "th", "thead", "tr",
};
// Block elements whose end tag also ends the elements above it that kInlineClosed and
// kEndImplied name.
constexpr std::string_view kBlockEnds[] = {
    "address", "article", "aside",   "blockquote", "body",  "caption",  "center",     "dd",
    "details", "dir",     "div",     "dl",         "dt",    "fieldset", "figcaption", "figure",
    "footer",  "form",    "h1",      "h2",         "h3",    "h4",       "h5",         "h6",
    "header",  "html",    "li",      "main",       "menu",  "nav",      "ol",         "option",
    "p",       "pre",     "section", "select",     "table", "tbody",    "td",         "tfoot",
    "th",      "thead",   "tr",      "ul",
};

// Where Tidy reads a script's or a style's content as text.
constexpr std::string_view kRawTextContexts[] = {
    "address", "article", "aside", "blockquote", "body",       "center", "dd",       "del",
    "details", "div",     "dt",    "fieldset",   "figcaption", "figure", "font",     "footer",
    "form",    "h1",      "h2",    "h3",         "h4",         "h5",     "h6",       "head",
    "header",  "html",    "ins",   "li",         "main",       "nav",    "noscript", "p",
    "section", "summary", "td",    "th",
};

enum : unsigned { kVoid = 1, kInline = 2, kImplied = 4, kBlockEnd = 8, kRawTextContext = 16 };

// The sets above an element name is in, looked up once per tag.
unsigned KindsOf(std::string_view name) {
    static const auto table = [] {
        std::unordered_map<std::string_view, unsigned> t;
        for (std::string_view n : kVoidElements) t[n] |= kVoid;
        for (std::string_view n : kInlineClosed) t[n] |= kInline;
        for (std::string_view n : kEndImplied) t[n] |= kImplied;
        for (std::string_view n : kBlockEnds) t[n] |= kBlockEnd;
        for (std::string_view n : kRawTextContexts) t[n] |= kRawTextContext;
        return t;
    }();
    const auto it = table.find(name);
    return it == table.end() ? 0u : it->second;
}

// The elements a start tag ends (walking down from the innermost open one, over the elements it
// may pass); empty when it ends none.
struct Ending {
    std::initializer_list<std::string_view> ends, passes;
};
const Ending* EndingOf(std::string_view tag) {
    static const Ending p{{"p"}, {}};
    static const Ending li{{"li"}, {"p"}};
    static const Ending dtdd{{"dt", "dd"}, {"p"}};
    static const Ending option{{"option"}, {}};
    static const Ending cell{{"td", "th"}, {"p"}};
    static const Ending row{{"tr"}, {"p", "td", "th"}};
    static const Ending group{{"thead", "tbody", "tfoot"}, {"p", "td", "th", "tr"}};
    if (tag == "p") return &p;
    if (tag == "li") return &li;
    if (tag == "dt" || tag == "dd") return &dtdd;
    if (tag == "option") return &option;
    if (tag == "td" || tag == "th") return &cell;
    if (tag == "tr") return &row;
    if (tag == "thead" || tag == "tbody" || tag == "tfoot") return &group;
    return nullptr;
}

bool Contains(std::initializer_list<std::string_view> set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

// Byte ranges Tidy is given as blanks: the tags of autonomous custom elements ("<my-card>") and of
// <slot>, whose content models Tidy cannot express; their content is checked in its place.
std::vector<std::pair<std::size_t, std::size_t>> TransparentTags(std::string_view t) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        const void* lt = std::memchr(t.data() + i, '<', n - i);
        if (!lt) break;
        i = std::size_t(static_cast<const char*>(lt) - t.data());
        std::size_t j = i + 1;
        if (j < n && t[j] == '/') ++j;
        if (j >= n || !(t[j] >= 'a' && t[j] <= 'z')) {
            ++i;
            continue;
        }
        const std::size_t nameAt = j;
        while (j < n && !IsAsciiSpace(t[j]) && t[j] != '/' && t[j] != '>' && t[j] != '<') ++j;
        const std::string_view name = t.substr(nameAt, j - nameAt);
        if (name.find('-') == std::string_view::npos && name != "slot") {
            i = j;
            continue;
        }
        // To its ">", quoted values included; a tag that does not end is left to Tidy.
        char quote = 0;
        while (j < n && (quote || t[j] != '>')) {
            if (quote && t[j] == quote)
                quote = 0;
            else if (!quote && (t[j] == '"' || t[j] == '\''))
                quote = t[j];
            else if (!quote && t[j] == '<')
                break;
            ++j;
        }
        if (j >= n || t[j] != '>') {
            i = j;
            continue;
        }
        out.emplace_back(i, j + 1);
        i = j + 1;
    }
    return out;
}

// Tidy counts a lone CR oddly (the column runs on, a second CR is lost), so it is given every line
// end as one LF; its lines and columns then are the document's own.
struct Feed {
    const char* at;
    const char* end;
    const char* begin;
    CheckProgress* progress;
    const char* nextReport;
    // Given as one blank per character (line ends kept), so places after them do not move.
    const std::vector<std::pair<std::size_t, std::size_t>>* blanks = nullptr;
    const char* blanksBase = nullptr;
    std::size_t nextBlank = 0;
    int pushed[8] = {};
    int npushed = 0;
};

constexpr std::ptrdiff_t kProgressStep = 1 << 16;

int TIDY_CALL GetByte(void* data) {
    Feed& f = *static_cast<Feed*>(data);
    if (f.npushed > 0) return f.pushed[--f.npushed];
    if (f.at >= f.end) return EndOfStream;
    if (f.progress && f.at >= f.nextReport) {
        // Cancelling ends the input: Tidy then finishes quickly on what it has read.
        if (f.progress->Cancelled()) {
            f.at = f.end;
            return EndOfStream;
        }
        f.progress->Done.store(f.at - f.begin, std::memory_order_relaxed);
        f.nextReport = f.at + kProgressStep;
    }
    bool blank = false;
    if (f.blanks) {
        const std::size_t offset = std::size_t(f.at - f.blanksBase);
        while (f.nextBlank < f.blanks->size() && (*f.blanks)[f.nextBlank].second <= offset)
            ++f.nextBlank;
        blank = f.nextBlank < f.blanks->size() && (*f.blanks)[f.nextBlank].first <= offset;
    }
    unsigned char c = static_cast<unsigned char>(*f.at);
    if (c == '\r') {
        ++f.at;
        if (f.at < f.end && *f.at == '\n') ++f.at;
        return '\n';
    }
    if (!blank) {
        ++f.at;
        return c;
    }
    if (c != '\n') c = ' ';
    f.at += CharLength(std::string_view(f.at, std::size_t(f.end - f.at)), 0);
    return c;
}

void TIDY_CALL UngetByte(void* data, byte b) {
    Feed& f = *static_cast<Feed*>(data);
    if (f.npushed < 8) f.pushed[f.npushed++] = b;
}

Bool TIDY_CALL AtEnd(void* data) {
    const Feed& f = *static_cast<const Feed*>(data);
    return (f.npushed == 0 && f.at >= f.end) ? yes : no;
}

// Attributes of today's HTML that this Tidy does not know, by element ("" for every element).
struct KnownAttribute {
    std::string_view element, attribute;
};
constexpr KnownAttribute kHtml5Attributes[] = {
    {"", "autocapitalize"},
    {"", "autocorrect"},
    {"", "autofocus"},
    {"", "enterkeyhint"},
    {"", "inert"},
    {"", "inputmode"},
    {"", "is"},
    {"", "nonce"},
    {"", "popover"},
    {"", "slot"},
    {"", "writingsuggestions"},
    {"a", "ping"},
    {"a", "referrerpolicy"},
    {"area", "download"},
    {"area", "ping"},
    {"area", "referrerpolicy"},
    {"audio", "muted"},
    {"button", "command"},
    {"button", "commandfor"},
    {"button", "popovertarget"},
    {"button", "popovertargetaction"},
    {"details", "name"},
    {"dialog", "closedby"},
    {"iframe", "allow"},
    {"iframe", "loading"},
    {"iframe", "referrerpolicy"},
    {"img", "decoding"},
    {"img", "fetchpriority"},
    {"img", "loading"},
    {"img", "referrerpolicy"},
    {"input", "alpha"},
    {"input", "capture"},
    {"input", "colorspace"},
    {"input", "minlength"},
    {"input", "popovertarget"},
    {"input", "popovertargetaction"},
    {"link", "blocking"},
    {"link", "disabled"},
    {"link", "fetchpriority"},
    {"link", "imagesizes"},
    {"link", "imagesrcset"},
    {"link", "referrerpolicy"},
    {"meta", "media"},
    {"script", "blocking"},
    {"script", "fetchpriority"},
    {"script", "nomodule"},
    {"script", "referrerpolicy"},
    {"source", "height"},
    {"source", "sizes"},
    {"source", "width"},
    {"style", "blocking"},
    {"template", "shadowrootclonable"},
    {"template", "shadowrootdelegatesfocus"},
    {"template", "shadowrootmode"},
    {"template", "shadowrootserializable"},
    {"textarea", "autocomplete"},
    {"textarea", "dirname"},
    {"textarea", "minlength"},
    {"video", "muted"},
    {"video", "playsinline"},
};
// Elements of today's HTML that this Tidy is told of (and would call "not approved by W3C").
constexpr std::string_view kHtml5BlockTags = "search";
constexpr std::string_view kHtml5InlineTags = "data";

// The string arguments of a message: for PROPRIETARY_ATTRIBUTE "<img>" and "loading".
std::vector<std::string> StringArguments(TidyMessage m) {
    std::vector<std::string> out;
    TidyIterator it = tidyGetMessageArguments(m);
    while (it) {
        TidyMessageArgument arg = tidyGetNextMessageArgument(m, &it);
        if (tidyGetArgType(m, &arg) == tidyFormatType_STRING) {
            const char* v = tidyGetArgValueString(m, &arg);
            out.emplace_back(v ? v : "");
        }
    }
    return out;
}

bool IsKnownHtml5Attribute(std::string element, std::string_view attribute) {
    if (element.size() >= 2 && element.front() == '<' && element.back() == '>')
        element = element.substr(1, element.size() - 2);
    std::string attr(attribute);
    for (char& ch : element) ch = AsciiLower(ch);
    for (char& ch : attr) ch = AsciiLower(ch);
    return std::any_of(
        std::begin(kHtml5Attributes), std::end(kHtml5Attributes), [&](const KnownAttribute& k) {
            return k.attribute == attr && (k.element.empty() || k.element == element);
        });
}

struct Collect {
    const HtmlCheckOptions* options;
    LineColumnMap* map;
    std::vector<CheckRow>* rows;
    bool html5 = false;
    bool outOfMemory = false;
};

Bool TIDY_CALL OnMessage(TidyMessage m) {
    auto* c = static_cast<Collect*>(tidyGetAppData(tidyGetMessageDoc(m)));
    const TidyReportLevel level = tidyGetMessageLevel(m);
    const int line = tidyGetMessageLine(m);
    // Summaries, dialogue and messages about the whole document have no place to point at.
    if (line <= 0 || level > TidyFatal || level == TidyConfig) return no;
    const char* keyText = tidyGetMessageKey(m);
    const std::string_view key = keyText ? keyText : "";
    const bool error = level == TidyError || level == TidyBadDocument || level == TidyFatal;
    if (!c->options->StyleWarnings && !error && !IsStructureProblem(key)) return no;
    // An exception must not cross Tidy's C frames.
    try {
        if (c->html5 && key == "PROPRIETARY_ATTRIBUTE") {
            const std::vector<std::string> args = StringArguments(m);
            if (args.size() >= 2 && IsKnownHtml5Attribute(args[0], args[1])) return no;
        }
        if (c->html5 && (key == "PROPRIETARY_ELEMENT" || key == "ELEMENT_VERS_MISMATCH_WARN")) {
            const std::vector<std::string> args = StringArguments(m);
            if (!args.empty() && (args[0] == "<" + std::string(kHtml5BlockTags) + ">" ||
                                  args[0] == "<" + std::string(kHtml5InlineTags) + ">"))
                return no;
        }
        CheckRow r;
        r.Severity = error                                        ? CheckSeverity::Error
                     : (level == TidyInfo || level == TidyAccess) ? CheckSeverity::Info
                                                                  : CheckSeverity::Warning;
        r.Kind = std::string(key);
        const char* text = tidyGetMessage(m);
        r.Message = text ? text : "";
        r.Offset = c->map->OffsetOf(line, std::max(1, tidyGetMessageColumn(m)));
        c->rows->push_back(std::move(r));
    } catch (const std::bad_alloc&) {
        c->outOfMemory = true;
    }
    return no;  // nothing goes to Tidy's own error output
}

// The row marks the tag, entity or character it starts at.
Pos MarkLength(std::string_view text, Pos at) {
    const Pos n = Pos(text.size());
    if (at >= n) return 0;
    const char first = text[std::size_t(at)];
    Pos end = at + 1;
    if (first == '<') {
        const Pos limit = std::min(n, at + 4096);
        while (end < limit && text[std::size_t(end)] != '>' && text[std::size_t(end)] != '<') ++end;
        if (end < limit && text[std::size_t(end)] == '>') return end + 1 - at;
        return 1;
    }
    if (first == '&') {
        const Pos limit = std::min(n, at + 64);
        while (end < limit) {
            const char c = text[std::size_t(end)];
            if (!(IsAsciiAlphanumeric(c) || c == '#')) break;
            ++end;
        }
        if (end < limit && text[std::size_t(end)] == ';') ++end;
        return end - at;
    }
    return CharLength(text, at);
}

// Libtidy keeps some tables process-wide; one check at a time.
std::mutex& TidyLock() {
    static std::mutex m;
    return m;
}

// The one thread Tidy runs on, with a stack of kCheckStackBytes above a guard page. It lives as
// long as the program, so what Tidy allocates comes from the same memory every check (a fresh
// thread each time cost 16,000 page faults and a fifth more time on the 10 MB benchmark page).
class CheckerThread {
public:
    // nullptr when no such thread could be made (it is tried again next time).
    static CheckerThread* Get() {
        static std::mutex m;
        static CheckerThread* one = nullptr;
        std::lock_guard lock(m);
        if (!one) {
            auto* t = new CheckerThread;
            if (t->Start())
                one = t;  // never destroyed: the program's end takes the idle thread
            else
                delete t;
        }
        return one;
    }

    // Runs fn there and returns the bytes of the stack that are in use after it (the pages that
    // became resident; the deeper ones are given back between checks).
    std::size_t Run(const std::function<void()>& fn) {
        std::unique_lock lock(m_);
        job_ = &fn;
        cv_.notify_all();
        cv_.wait(lock, [this] { return job_ == nullptr; });
        return used_;
    }

    ~CheckerThread() {
        if (map_ != MAP_FAILED) ::munmap(map_, bytes_ + page_);
    }

private:
    bool Start() {
        page_ = std::size_t(::sysconf(_SC_PAGESIZE));
        bytes_ = (kCheckStackBytes + page_ - 1) / page_ * page_;
        map_ = ::mmap(nullptr, bytes_ + page_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (map_ == MAP_FAILED) return false;
        low_ = static_cast<char*>(map_) + page_;
        // A huge page would make the whole stack resident at the first touch and hide the figure.
        ::madvise(low_, bytes_, MADV_NOHUGEPAGE);
        pthread_attr_t attr;
        if (::mprotect(map_, page_, PROT_NONE) != 0 || ::pthread_attr_init(&attr) != 0)
            return false;
        pthread_t thread;
        const bool started = ::pthread_attr_setstack(&attr, low_, bytes_) == 0 &&
                             ::pthread_create(
                                 &thread, &attr,
                                 [](void* self) -> void* {
                                     static_cast<CheckerThread*>(self)->Loop();
                                     return nullptr;
                                 },
                                 this) == 0;
        ::pthread_attr_destroy(&attr);
        if (started) ::pthread_detach(thread);
        return started;
    }

    void Loop() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return job_ != nullptr; });
            (*job_)();
            used_ = Resident();
            Release();
            job_ = nullptr;
            cv_.notify_all();
        }
    }

    std::size_t Resident() const {
        std::vector<unsigned char> resident(bytes_ / page_);
        if (::mincore(low_, bytes_, resident.data()) != 0) return 0;
        const auto lowest =
            std::find_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
        return std::size_t(resident.end() - lowest) * page_;
    }

    // Gives back the pages below this frame that a deep check touched.
    void Release() {
        char here = 0;
        char* const below = reinterpret_cast<char*>(
            (reinterpret_cast<std::uintptr_t>(&here) & ~(std::uintptr_t(page_) - 1)) - 4 * page_);
        if (below > low_) ::madvise(low_, std::size_t(below - low_), MADV_DONTNEED);
    }

    std::mutex m_;
    std::condition_variable cv_;
    const std::function<void()>* job_ = nullptr;
    std::size_t used_ = 0;
    std::size_t page_ = 4096, bytes_ = 0;
    void* map_ = MAP_FAILED;
    char* low_ = nullptr;
};

}  // namespace

bool IsStructureProblem(std::string_view tidyKey) {
    return std::find(std::begin(kStructureKeys), std::end(kStructureKeys), tidyKey) !=
           std::end(kStructureKeys);
}

NestingScan ScanNesting(std::string_view t, std::size_t limit) {
    NestingScan out;
    struct Open {
        std::string name;
        unsigned kinds;
        std::size_t at;
        std::size_t levels;  // it and the inline elements Tidy reopens inside it
    };
    std::vector<Open> open;
    std::size_t depth = 0;
    const auto popTo = [&](std::size_t k) {
        while (open.size() > k) {
            depth -= open.back().levels;
            open.pop_back();
        }
    };
    // Tidy reopens the inline elements still unclosed inside each block that starts: every kind
    // once, but every <font>. Counted by start and end tags alone, however they nest.
    std::unordered_map<std::string, std::size_t> unclosed;
    std::size_t reopened = 0;
    const auto weight = [](const std::string& name, std::size_t count) -> std::size_t {
        return name == "font" ? count : count > 0;
    };
    const std::size_t n = t.size();
    std::string name;
    std::size_t i = 0;
    while (i < n) {
        const void* lt = std::memchr(t.data() + i, '<', n - i);
        if (!lt) break;
        i = std::size_t(static_cast<const char*>(lt) - t.data());
        const bool endTag = i + 1 < n && t[i + 1] == '/';
        const std::size_t nameAt = i + (endTag ? 2 : 1);
        // Comments, declarations and processing instructions are not skipped: Tidy reads some
        // malformed ones as text, so the tags in them count.
        if (nameAt >= n || !IsAsciiLetter(t[nameAt])) {
            ++i;
            continue;
        }
        std::size_t j = nameAt;
        while (j < n && !IsAsciiSpace(t[j]) && t[j] != '/' && t[j] != '>' && t[j] != '<') ++j;
        name.assign(t.substr(nameAt, j - nameAt));
        for (char& c : name) c = AsciiLower(c);
        // A tag ends at its ">" or where another begins, as Tidy ends it; quotes are not trusted,
        // since Tidy ends a value it suspects of a missing quote early.
        while (j < n && t[j] != '>' && t[j] != '<') ++j;
        const bool closed = j < n && t[j] == '>';
        const bool selfClosing = closed && t[j - 1] == '/';
        const std::size_t tagStart = i;
        i = closed ? j + 1 : j;
        const unsigned kinds = KindsOf(name);
        if (kinds & kVoid) continue;
        const std::size_t reopenedBefore = reopened;
        if (name == "font" || name == "ins" || name == "del" ||
            !(kinds & (kBlockEnd | kRawTextContext))) {
            std::size_t& count = unclosed[name];
            reopened -= weight(name, count);
            if (endTag) {
                if (count > 0) --count;
            } else {
                ++count;
            }
            reopened += weight(name, count);
        }
        if (endTag) {
            if (open.empty()) continue;
            if (open.back().name == name) {
                popTo(open.size() - 1);
                continue;
            }
            if (!(kinds & kBlockEnd)) continue;
            std::size_t k = open.size();
            while (k > 0 && open[k - 1].name != name && (open[k - 1].kinds & (kInline | kImplied)))
                --k;
            if (k > 0 && open[k - 1].name == name) popTo(k - 1);
            continue;
        }
        if (const Ending* e = EndingOf(name)) {
            std::size_t k = open.size();
            while (k > 0 && !Contains(e->ends, open[k - 1].name) &&
                   ((open[k - 1].kinds & kInline) || Contains(e->passes, open[k - 1].name)))
                --k;
            if (k > 0 && Contains(e->ends, open[k - 1].name)) popTo(k - 1);
        }
        // Script and style hold text up to the first "</" and a letter, where Tidy ends them;
        // but only where every open element is one whose content Tidy parses as such (in a
        // list, a table, a select or MathML it reads on as markup).
        if ((name == "script" || name == "style") && closed && !selfClosing &&
            std::all_of(open.begin(), open.end(), [](const Open& o) {
                return (o.kinds & (kRawTextContext | kInline)) != 0;
            })) {
            while (i < n) {
                const void* p = std::memchr(t.data() + i, '<', n - i);
                if (!p) {
                    i = n;
                    break;
                }
                i = std::size_t(static_cast<const char*>(p) - t.data());
                if (i + 2 < n && t[i + 1] == '/' && IsAsciiLetter(t[i + 2])) break;
                ++i;
            }
            continue;
        }
        const std::size_t levels = 1 + ((kinds & kInline) ? 0 : reopenedBefore);
        if (depth + levels > limit) {
            out.Cut = tagStart;
            for (const Open& o : open) out.OpenAtCut.push_back(o.at);
            return out;
        }
        open.push_back({name, kinds, tagStart, levels});
        depth += levels;
        out.Deepest = std::max(out.Deepest, depth);
    }
    return out;
}

bool IsHtml5Document(std::string_view t) {
    std::size_t i = t.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const auto blanks = [&] {
        while (i < t.size() && IsAsciiSpace(t[i])) ++i;
    };
    for (;;) {
        blanks();
        if (t.substr(i, 4) != "<!--") break;
        const std::size_t e = t.find("-->", i + 4);
        if (e == std::string_view::npos) return false;
        i = e + 3;
    }
    if (!StartsWithIgnoringCase(t, i, "<!doctype")) return false;
    i += 9;
    if (i >= t.size() || !IsAsciiSpace(t[i])) return false;
    blanks();
    if (!StartsWithIgnoringCase(t, i, "html")) return false;
    i += 4;
    blanks();
    if (StartsWithIgnoringCase(t, i, "system")) {
        i += 6;
        blanks();
        if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return false;
        const char q = t[i];
        if (!StartsWithIgnoringCase(t, i + 1, "about:legacy-compat") || i + 20 >= t.size() ||
            t[i + 20] != q)
            return false;
        i += 21;
        blanks();
    }
    return i < t.size() && t[i] == '>';
}

CheckReport CheckHtml(std::string_view text, const HtmlCheckOptions& options,
                      CheckProgress* progress, HtmlCheckDepth* depth) {
    CheckReport report;
    if (progress) progress->Total.store(Pos(text.size()));
    // Tidy reads a byte-order mark as no character at all; the places it gives start after it.
    const Pos bom = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view checked = text.substr(std::size_t(bom));
    const NestingScan nesting = ScanNesting(checked);
    const std::string_view given =
        nesting.Cut == std::string_view::npos ? checked : checked.substr(0, nesting.Cut);
    const bool html5 = IsHtml5Document(checked);
    const auto blanks =
        html5 ? TransparentTags(given) : std::vector<std::pair<std::size_t, std::size_t>>();
    LineColumnMap map(checked);
    Collect collect{&options, &map, &report.Rows, html5};
    std::optional<std::size_t> stackUsed;
    {
        std::lock_guard lock(TidyLock());
        CheckerThread* checker = CheckerThread::Get();
        if (checker)
            stackUsed = checker->Run([&] {
                TidyDoc doc = tidyCreate();
                tidySetAppData(doc, &collect);
                tidySetMessageCallback(doc, OnMessage);
                tidySetInCharEncoding(doc, "utf8");
                tidyOptSetInt(doc, TidyTabSize,
                              1);  // a tab is one column, as everywhere in the rows
                tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
                tidyOptSetBool(doc, TidyShowWarnings, yes);
                tidyOptSetBool(doc, TidyShowInfo, options.StyleWarnings ? yes : no);
                tidyOptSetBool(doc, TidyQuiet, yes);
                tidyOptSetBool(doc, TidyShowMarkup, no);
                if (html5) {
                    tidyOptSetValue(doc, TidyDoctype, "html5");
                    tidyOptSetValue(doc, TidyBlockTags, std::string(kHtml5BlockTags).c_str());
                    tidyOptSetValue(doc, TidyInlineTags, std::string(kHtml5InlineTags).c_str());
                }
                Feed feed{given.data(), given.data() + given.size(), text.data(), progress,
                          given.data()};
                if (!blanks.empty()) {
                    feed.blanks = &blanks;
                    feed.blanksBase = given.data();
                }
                TidyInputSource source;
                tidyInitSource(&source, &feed, GetByte, UngetByte, AtEnd);
                // As "tidy -e" does: unknown attributes and a few more are found while cleaning
                // Tidy's own tree; the output it would write is never made.
                if (tidyParseSource(doc, &source) >= 0 && !(progress && progress->Cancelled()) &&
                    tidyCleanAndRepair(doc) >= 0)
                    tidyRunDiagnostics(doc);
                tidyRelease(doc);
            });
    }
    if (depth) {
        depth->Nesting = nesting.Deepest;
        depth->StackBytes = stackUsed.value_or(0);
    }
    report.Cancelled = progress && progress->Cancelled();
    if (nesting.Cut != std::string_view::npos) {
        // The elements open at the cut are not missing their end tags: Tidy never saw the rest.
        const std::unordered_set<Pos> open(nesting.OpenAtCut.begin(), nesting.OpenAtCut.end());
        std::erase_if(report.Rows, [&](const CheckRow& r) {
            return (r.Kind == "MISSING_ENDTAG_FOR" || r.Kind == "TRIM_EMPTY_ELEMENT") &&
                   open.count(r.Offset);
        });
    }
    for (CheckRow& r : report.Rows) {
        r.Offset += bom;
        r.Length = MarkLength(text, r.Offset);
    }
    if (nesting.Cut != std::string_view::npos) {
        CheckRow r;
        r.Offset = Pos(nesting.Cut) + bom;
        r.Length = MarkLength(text, r.Offset);
        r.Severity = CheckSeverity::Error;
        r.Kind = kNestedTooDeeply;
        std::vector<CheckRow> one{r};
        PlaceRows(text, one);
        r.Message = "nested too deeply to check past line " + std::to_string(one[0].Line);
        report.Rows.push_back(std::move(r));
    }
    if (options.Encoding) {
        const CharsetDeclaration declared = FindCharsetDeclaration(text);
        if (CharsetDisagrees(declared, *options.Encoding)) {
            CheckRow r;
            r.Offset = Pos(declared.offset);
            r.Length = Pos(declared.label.size());
            r.Severity = CheckSeverity::Warning;
            r.Kind = kCharsetMismatch;
            r.Message = "The document declares the charset \"" + declared.label +
                        "\" but is saved as " + std::string(EncodingName(*options.Encoding)) + ".";
            report.Rows.push_back(std::move(r));
        }
    }
    PlaceRows(text, report.Rows);
    std::size_t errors = 0, warnings = 0, notes = 0;
    for (const CheckRow& r : report.Rows)
        (r.Severity == CheckSeverity::Error     ? errors
         : r.Severity == CheckSeverity::Warning ? warnings
                                                : notes)++;
    if (!stackUsed) {
        report.Summary = "Check HTML could not run: there was no memory for its thread.";
    } else if (collect.outOfMemory) {
        report.Summary = "Check HTML ran out of memory: " + std::to_string(report.Rows.size()) +
                         " problems listed before it did.";
    } else if (report.Cancelled) {
        report.Summary = "Check HTML was cancelled: " + std::to_string(report.Rows.size()) +
                         " problems found before it stopped.";
    } else if (report.Rows.empty()) {
        report.Summary = "Check HTML: no problems found.";
    } else {
        report.Summary = "Check HTML: " + std::to_string(errors) + " errors, " +
                         std::to_string(warnings) + " warnings" +
                         (options.StyleWarnings ? ", " + std::to_string(notes) + " notes." : ".");
    }
    if (progress) progress->Done.store(Pos(text.size()));
    return report;
}

}  // namespace tessary::analysis
