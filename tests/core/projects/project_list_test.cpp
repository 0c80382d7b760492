// The project list, project files, the project manager's commands and the "/p" command line.
#include "core/projects/project_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/shell/editor.h"
#include "core/shell/recent_files.h"
#include "fakes/fake_editor.h"
#include "fakes/ordinary_user.h"

namespace tessary {
namespace {

using test::EditorHarness;
using Entries = std::vector<std::string>;

// The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
// the bytes are in the file before the next line runs. Binary mode keeps CR and LF exactly as the
// test gives them.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives "" just as an empty one does, so proof that a file exists
// needs a check of its own.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The captions keep the order in which the windows are listed, and the tests compare that order
// too.
std::vector<std::string> Captions(EditorHarness& h) {
    std::vector<std::string> out;
    for (auto* w : h.ui.Open()) out.push_back(w->caption);
    return out;
}

// Returns the editor's own list by reference, so a test sees at once what an editor command such
// as ChooseAndOpenFile did to it.
ProjectList& Projects(EditorHarness& h) {
    return h.editor->Projects();
}

// A line needs at least three characters to count: "xy" is dropped while " ab" and "x y" are kept.
// Nothing is trimmed or unquoted, so spaces, tabs and quotation marks stay part of the entry.
TEST(ProjectFile, ReadingEndsLinesAtCrCrLfOrLfAndSkipsShortLines) {
    struct Case {
        const char* name;
        std::string bytes;
        Entries entries;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"short and empty lines",
         "a.htm\r\n\r\nxy\r\nC:\\web\\b.html\r\n",
         {"a.htm", "C:\\web\\b.html"}},
        {"LF line ends", "a.htm\n\nb.htm\nxy\n", {"a.htm", "b.htm"}},
        {"CR line ends, last unterminated", "a.htm\rb.htm\rlast", {"a.htm", "b.htm", "last"}},
        {"duplicates kept", "a.htm\r\nA.HTM\r\na.htm\r\n", {"a.htm", "A.HTM", "a.htm"}},
        {"taken as they stand", " ab\r\n\"q.htm\"\t\r\nx y\r\n", {" ab", "\"q.htm\"\t", "x y"}},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the entries and the remembered name of one case out of
        // the next.
        EditorHarness h;
        const std::string path = h.Path("site.tsp");
        Spit(path, c.bytes);
        Projects(h).OpenProjectFile(path);
        EXPECT_EQ(Projects(h).Entries(), c.entries) << c.name;
        // Opening a project sets the current path and the remembered name together. They are
        // separate values, and a start with a plain argument leaves them different.
        EXPECT_EQ(h.editor->Projects().CurrentProjectPath, path) << c.name;
        EXPECT_EQ(Projects(h).RememberedFileName(), path) << c.name;
    }
}

// The line end follows each entry, the last one included, so two entries give two CR LF pairs. An
// empty list gives a file of zero bytes, not a lone line end.
TEST(ProjectFile, WritingPutsCrLfAfterEveryEntryAndAnEmptyListWritesNothing) {
    EditorHarness h;
    const std::string empty = h.Path("empty.tsp");
    ASSERT_TRUE(Projects(h).WriteProjectFile(empty));
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(Slurp(empty), "");

    Projects(h).AddToProjectList("/web/a.htm");
    // A space, "#" and brackets are written without quoting or escaping, and must come back the
    // same when the file is read.
    Projects(h).AddToProjectList("/web/b c#[1].htm");
    const std::string path = h.Path("two.tsp");
    ASSERT_TRUE(Projects(h).WriteProjectFile(path));
    EXPECT_EQ(Slurp(path), "/web/a.htm\r\n/web/b c#[1].htm\r\n");

    // Opening the empty project first clears the two entries from memory, so what is compared
    // after the second opening can only have come from the file.
    Projects(h).OpenProjectFile(empty);
    EXPECT_TRUE(Projects(h).Entries().empty());
    Projects(h).OpenProjectFile(path);
    EXPECT_EQ(Projects(h).Entries(), (Entries{"/web/a.htm", "/web/b c#[1].htm"}));
    // A failed write is reported through the return value; the caller decides what the user is
    // told.
    EXPECT_FALSE(Projects(h).WriteProjectFile(h.Path("no/such/dir/p.tsp")));
}

// Opening replaces the list. The entry added first is there to show that it goes even when there
// is nothing to read.
TEST(ProjectFile, OpeningAMissingFileCreatesItEmptyAndEmptiesTheList) {
    EditorHarness h;
    Projects(h).AddToProjectList("/web/a.htm");
    const std::string path = h.Path("new.tsp");
    Projects(h).OpenProjectFile(path);
    EXPECT_TRUE(Projects(h).Entries().empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Slurp(path), "");

    const std::string pipe = h.Path("pipe.tsp");  // no writer: read as empty, never waited on
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The list was emptied above, so it needs an entry again; otherwise the last check would pass
    // even if opening the pipe did nothing.
    Projects(h).AddToProjectList("/web/a.htm");
    Projects(h).OpenProjectFile(pipe);
    EXPECT_TRUE(Projects(h).Entries().empty());
}

// Nine additions leave five entries. The first spelling of a path wins, letter case is ignored for
// "é" as well as for plain letters, and an empty path is refused. Brackets, dots and "#" are
// ordinary characters, so "a[1].htm" and "a[1]xhtm" are two different paths.
TEST(ProjectList, AddingRefusesAPathTheListHoldsInAnyLetterCase) {
    EditorHarness h;
    ProjectList& p = Projects(h);
    p.AddToProjectList("C:\\Web\\Index.htm");
    p.AddToProjectList("c:\\web\\index.htm");
    p.AddToProjectList("/web/Café.HTM");
    p.AddToProjectList("/web/CAFÉ.htm");
    p.AddToProjectList("/web/a[1].htm");
    p.AddToProjectList("/web/a[1]xhtm");
    p.AddToProjectList("/web/#a.htm");
    p.AddToProjectList("/web/#A.HTM");
    p.AddToProjectList("");
    EXPECT_EQ(p.Entries(), (Entries{"C:\\Web\\Index.htm", "/web/Café.HTM", "/web/a[1].htm",
                                    "/web/a[1]xhtm", "/web/#a.htm"}));
    EXPECT_TRUE(p.ProjectListContains("C:\\WEB\\INDEX.HTM"));
    // The whole string is compared, so one trailing space makes it another path.
    EXPECT_FALSE(p.ProjectListContains("C:\\Web\\Index.htm "));
    // "?" stands for itself and does not match the "[" of the listed path.
    EXPECT_FALSE(p.ProjectListContains("/web/a?1].htm"));
}

// The check for duplicates belongs to adding, not to reading: a file's two equal lines both stay,
// while a path chosen in the dialog is compared with the list first.
TEST(ProjectList, DuplicatesReadFromAFileStayButAddFileAddsNoThird) {
    EditorHarness h;
    const std::string path = h.Path("dup.tsp");
    Spit(path, "/web/a.htm\r\n/web/a.htm\r\n");
    Projects(h).OpenProjectFile(path);
    // The scripted answer of the file dialog. It differs from the listed path in letter case
    // alone.
    h.prompts.files = {"/WEB/A.HTM"};
    Projects(h).AddFile();
    EXPECT_EQ(Projects(h).Entries(), (Entries{"/web/a.htm", "/web/a.htm"}));
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    const FileDialogState& d = h.prompts.dialogs[0].state;
    EXPECT_EQ(h.prompts.dialogs[0].kind, FileDialogKind::Open);
    EXPECT_EQ(d.Title, "Add Files To Project");
    EXPECT_EQ(d.Filter,
              "All Hypertext Files (*.htm*)|*.htm*|Hypertext Files (*.html)|*.html|Hypertext "
              "Files (*.htm)|*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(d.FileName, path);       // the name last given to OpenProjectFile
    EXPECT_TRUE(h.ui.Open().empty());  // Add File opens nothing
}

// In the scripted answers std::nullopt stands for a cancelled dialog. The entry "/web/old.htm"
// shows the difference: it must survive the cancel and be gone after a real choice.
TEST(ProjectManager, OpenProjectReadsTheChosenFileAndCancelChangesNothing) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("site.tsp");
    Spit(path, "/web/a.htm\r\n");
    Projects(h).AddToProjectList("/web/old.htm");
    h.prompts.files = {std::nullopt};
    Projects(h).OpenProject();
    EXPECT_EQ(Projects(h).Entries(), Entries{"/web/old.htm"});
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, "Untitled Project");
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    EXPECT_EQ(h.prompts.dialogs[0].kind, FileDialogKind::Open);
    EXPECT_EQ(h.prompts.dialogs[0].state.Title, "Open Tessary Project");
    EXPECT_EQ(h.prompts.dialogs[0].state.Filter, "Tessary Project(*.tsp)|*.tsp");

    h.prompts.files = {path};
    Projects(h).OpenProject();
    EXPECT_EQ(Projects(h).Entries(), Entries{"/web/a.htm"});
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, path);

    const std::string fresh = h.Path("fresh");
    h.prompts.files = {fresh};
    Projects(h).OpenProject();
    EXPECT_EQ(h.prompts.dialogs.back().state.FileName, path);  // the name chosen last time
    // The file "fresh" did not exist, so the list is replaced by an empty one and "/web/a.htm"
    // from the project before it is gone.
    EXPECT_TRUE(Projects(h).Entries().empty());
    EXPECT_EQ(Slurp(fresh), "");
    EXPECT_TRUE(h.prompts.messages.empty());
}

// Three ways through Save As: a cancel, a bare name that is written, and a name that cannot be
// written. The first and last end with the same message, but they leave different current paths.
TEST(ProjectManager, SaveAsAddsTspToABareNameAndSaysNothingSavedOnCancelOrFailure) {
    EditorHarness h;
    h.editor->StartUp("");
    Projects(h).AddToProjectList("/web/a.htm");
    h.prompts.files = {std::nullopt};
    Projects(h).SaveProjectAs();
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    // The leading space is part of the message.
    EXPECT_EQ(h.prompts.messages[0].text, " Nothing Saved");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");
    EXPECT_EQ(h.prompts.messages[0].buttons, MsgButtons::Ok);
    const test::ShownDialog& d = h.prompts.dialogs.back();
    EXPECT_EQ(d.kind, FileDialogKind::Save);
    EXPECT_EQ(d.state.Title, "Save Tessary Project AS");
    EXPECT_EQ(d.state.Filter, "Tessary Project (*.TSP)|*TSP");
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, "Untitled Project");

    const std::string bare = h.Path("site");
    h.prompts.files = {bare};
    Projects(h).SaveProjectAs();
    // The extension is added in capitals: "site" becomes "site.TSP", and that full name is both
    // the file written and the current path.
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, bare + ".TSP");
    EXPECT_EQ(Slurp(bare + ".TSP"), "/web/a.htm\r\n");
    // Still the one message from the cancel: a save that works says nothing.
    EXPECT_EQ(h.prompts.messages.size(), 1u);

    const std::string bad = h.Path("missing/dir/site.tsp");
    h.prompts.files = {bad};
    Projects(h).SaveProjectAs();
    EXPECT_EQ(h.prompts.LastMessage(), " Nothing Saved");
    // Unlike a cancel, a failed write still makes the chosen name the current path. The name
    // already has an extension, so nothing is added to it.
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, bad);

    // The document dialog keeps its own title, filter and extension.
    EXPECT_EQ(h.editor->FileDialog().State().Title, "");
    EXPECT_EQ(h.editor->FileDialog().State().DefaultExt, "TXT");
    EXPECT_EQ(h.editor->FileDialog().State().Filter,
              "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(h.editor->FileDialog().State().FileName, "");
}

// The name "Untitled Project" is used as a relative path, so the file lands in the current
// directory, which is the harness's bin folder. It gets no extension, and no dialog asks for
// another name.
TEST(ProjectManager, SaveProjectWritesUntitledProjectIntoTheCurrentDirectory) {
    EditorHarness h;
    h.editor->StartUp("");
    Projects(h).AddToProjectList("/web/a.htm");
    Projects(h).SaveProject();
    EXPECT_EQ(Slurp(h.Path("bin/Untitled Project")), "/web/a.htm\r\n");
    EXPECT_TRUE(h.prompts.dialogs.empty());
}

TEST(ProjectManager, SaveProjectFallsBackToSaveAsWhenItCannotWrite) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string unwritable = h.Path("gone/site.tsp");
    // The path becomes the current one although the file could not be made. That gives SaveProject
    // a target it cannot write, and so a reason to fall back.
    Projects(h).OpenProjectFile(unwritable);  // its folder does not exist: nothing is created
    Projects(h).AddToProjectList("/web/a.htm");
    const std::string chosen = h.Path("saved.tsp");
    h.prompts.files = {chosen};
    Projects(h).SaveProject();
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    EXPECT_EQ(h.prompts.dialogs[0].state.Title, "Save Tessary Project AS");
    // The dialog starts from the path that failed, so the user can correct it instead of typing it
    // anew.
    EXPECT_EQ(h.prompts.dialogs[0].state.FileName, unwritable);
    EXPECT_EQ(Slurp(chosen), "/web/a.htm\r\n");
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, chosen);
    EXPECT_TRUE(h.prompts.messages.empty());

    // The fallback made the chosen file the current path, so this save writes there directly and
    // the count of dialogs stays at one.
    Projects(h).SaveProject();  // now writable: no dialog
    EXPECT_EQ(h.prompts.dialogs.size(), 1u);
}

// File Open decides by the project list, not by the windows. Closing a window leaves its entry in
// the list, so the file counts as loaded until the entry is removed.
TEST(ProjectManager, FileOpenRefusesAListedFileAfterItsWindowClosedUntilRemoveFile) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    Spit(path, "<p>");
    h.prompts.files = {path};
    h.editor->ChooseAndOpenFile();
    ASSERT_EQ(Projects(h).Entries(), Entries{path});
    h.Active()->RequestClose();
    ASSERT_EQ(Captions(h), Entries{"Untitled"});

    h.prompts.files = {path};
    h.editor->ChooseAndOpenFile();
    EXPECT_EQ(h.prompts.LastMessage(), "File Already Loaded");
    EXPECT_EQ(Captions(h), Entries{"Untitled"});

    // An index of -1 means no selection and must leave the list alone.
    Projects(h).RemoveFile(-1);  // nothing selected
    EXPECT_EQ(Projects(h).Entries(), Entries{path});
    Projects(h).RemoveFile(0);
    EXPECT_TRUE(Projects(h).Entries().empty());
    // Removing drops the entry only; the file on disk keeps its bytes.
    EXPECT_EQ(Slurp(path), "<p>");

    h.prompts.files = {path};
    h.editor->ChooseAndOpenFile();
    EXPECT_EQ(Captions(h), (Entries{"Untitled", path}));
    // One message in all, from the refused attempt; the last opening added none.
    EXPECT_EQ(h.prompts.messages.size(), 1u);
}

// Opening from the project manager does not use File Open's "already loaded" check. Every entry
// here is listed by definition, so that check would refuse them all.
TEST(ProjectManager, OpenInEditorShowsTheEntryThenOpensItEvenASecondTime) {
    EditorHarness h;
    h.editor->StartUp("");
    Projects(h).OpenInEditor(-1);  // empty list: nothing at all
    EXPECT_TRUE(h.prompts.messages.empty());

    const std::string big = h.Path("big.htm");
    // 70000 bytes is more than a 16-bit length can hold (65535), so a size cut to 16 bits would
    // show up as a shorter text below.
    Spit(big, std::string(70000, 'x'));
    const std::string missing = h.Path("missing.htm");
    Projects(h).AddToProjectList(big);
    Projects(h).AddToProjectList(missing);

    // With entries in the list but none selected, the message still appears, with empty text. Only
    // an empty list, as above, shows nothing.
    Projects(h).OpenInEditor(-1);
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text, "");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");
    // The message text is the entry itself and comes before the attempt to open it, so it appears
    // even for a file that does not exist.
    Projects(h).OpenInEditor(1);
    EXPECT_EQ(h.prompts.LastMessage(), missing);
    EXPECT_EQ(h.prompts.messages.size(), 2u);  // a missing file is skipped without a message
    EXPECT_EQ(Captions(h), Entries{"Untitled"});

    Projects(h).OpenInEditor(0);
    Projects(h).OpenInEditor(0);
    EXPECT_EQ(h.prompts.LastMessage(), big);
    // Two openings give two windows on the same file, while the list keeps its one entry for it.
    EXPECT_EQ(Captions(h), (Entries{"Untitled", big, big}));
    EXPECT_EQ(h.Active()->text.text.size(), 70000u);
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(big));
    EXPECT_EQ(Projects(h).Entries(), (Entries{big, missing}));
}

TEST(ProjectManager, OpenFileInEditorShowsTheButtonsAgainAndListsWhatOpened) {
    EditorHarness h;
    h.editor->StartUp("");
    // Closing the only window takes the document buttons away, which is the state OpenFileInEditor
    // has to undo.
    h.Active()->RequestClose();
    ASSERT_FALSE(h.ui.documentButtons);
    const std::string path = h.Path("a.htm");
    Spit(path, "a");
    Projects(h).OpenFileInEditor(path);
    EXPECT_TRUE(h.ui.documentButtons);
    EXPECT_EQ(Projects(h).Entries(), Entries{path});

    const std::string locked = h.Path("locked.htm");
    Spit(locked, "b");
    ::chmod(locked.c_str(), 0);
    // Mode 0 does not keep root from reading a file, so when the tests run as root the opening
    // would succeed without an ordinary user in force.
    test::OrdinaryUser user(h.root);
    Projects(h).OpenFileInEditor(locked);
    EXPECT_EQ(h.prompts.LastMessage(), "Can't open file: " + locked);
    // A file that failed to open is added neither to the project list nor to the recent files.
    EXPECT_EQ(Projects(h).Entries(), Entries{path});
    EXPECT_FALSE(h.editor->Recent().IsInRecentFiles(locked));
}

// --- the command line

TEST(StartUpProject, SwitchLoadsTheProjectFromTheStartDirectory) {
    // The switch takes up three characters: "/p" in either letter case and one more of any kind.
    // Each of these arguments therefore leaves "site.tsp".
    for (const std::string arg : {"/p site.tsp", "/P site.tsp", "/pXsite.tsp"}) {
        EditorHarness h;
        Spit(h.Path("start/site.tsp"), "/web/a.htm\r\n");
        // The same name in the bin folder holds another entry, so a path resolved against the
        // wrong folder shows up as "/web/wrong.htm".
        Spit(h.Path("bin/site.tsp"), "/web/wrong.htm\r\n");
        h.editor->StartUp(arg);
        EXPECT_EQ(Projects(h).Entries(), Entries{"/web/a.htm"}) << arg;
        EXPECT_EQ(h.editor->Projects().CurrentProjectPath, h.Path("start/site.tsp")) << arg;
        EXPECT_EQ(h.ui.caption, "Tessary - Untitled Project") << arg;
        EXPECT_EQ(Captions(h), Entries{"Untitled"}) << arg;
        // The order of events matters too: with the switch "pm-show" comes last, whereas a plain
        // argument puts it first.
        EXPECT_EQ(h.ui.events, (Entries{"main", "pm-load", "window:1", "pm-show"})) << arg;
        // A project named by the switch takes the place of Project1.tsp, which is then not even
        // created.
        EXPECT_FALSE(std::filesystem::exists(h.Path("start/Project1.tsp"))) << arg;
        EXPECT_FALSE(std::filesystem::exists(h.Path("bin/Project1.tsp"))) << arg;
    }
    EditorHarness h;
    h.editor->StartUp("/p " + h.Path("elsewhere.tsp"));  // a missing project is created empty
    EXPECT_EQ(Slurp(h.Path("elsewhere.tsp")), "");
    EXPECT_TRUE(h.prompts.messages.empty());
}

// Both the project and the document are looked up in the start folder; the files of the same names
// in bin are there to catch a lookup in the wrong one.
TEST(StartUpProject, PlainArgumentReadsProject1FromTheStartDirectoryThenOpensTheFile) {
    EditorHarness h;
    Spit(h.Path("start/Project1.tsp"), "/web/listed.htm\r\n");
    Spit(h.Path("bin/Project1.tsp"), "/web/wrong.htm\r\n");
    Spit(h.Path("start/index.htm"), "from start");
    Spit(h.Path("bin/index.htm"), "from bin");
    h.editor->StartUp("index.htm");
    const std::string page = h.Path("start/index.htm");
    EXPECT_EQ(Captions(h), (Entries{"Untitled", page}));
    EXPECT_EQ(h.Active()->text.text, "from start");
    // The page follows the project's own entry, so the project has to be read before the document
    // is opened. In the other order reading would replace the list and lose the page.
    EXPECT_EQ(Projects(h).Entries(), (Entries{"/web/listed.htm", page}));
    // Project1.tsp is read without becoming the current project; only the remembered file name
    // changes.
    EXPECT_EQ(h.editor->Projects().CurrentProjectPath, "Untitled Project");
    EXPECT_EQ(Projects(h).RememberedFileName(), h.Path("start/Project1.tsp"));
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(page));
    EXPECT_EQ(h.ui.events, (Entries{"pm-show", "main", "pm-load", "window:1", "window:2"}));
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST(StartUpProject, ArgumentsThatNameNoFileOpenNothingButStillReadProject1) {
    // "/p" and "/pX" leave no name after the switch's three characters. Quotation marks are not
    // stripped, so the quoted name misses the index.htm that does exist.
    for (const std::string arg : {"/p", "/pX", "\"index.htm\"", "missing.htm"}) {
        EditorHarness h;
        Spit(h.Path("start/index.htm"), "x");
        h.editor->StartUp(arg);
        EXPECT_EQ(Captions(h), Entries{"Untitled"}) << arg;
        EXPECT_TRUE(Projects(h).Entries().empty()) << arg;
        EXPECT_EQ(Slurp(h.Path("start/Project1.tsp")), "") << arg;
        EXPECT_FALSE(std::filesystem::exists(h.Path("bin/Project1.tsp"))) << arg;
        EXPECT_TRUE(h.prompts.messages.empty()) << arg;
    }
}

// "/p" starts many paths here: a file that exists is the document, and only otherwise is the
// argument the switch.
TEST(StartUpProject, AnExistingFileWhosePathStartsWithPIsOpenedNotTakenForTheSwitch) {
    // Taken for the switch, "/proc/version" would lose its first three characters and name a
    // project "oc/version". Files under /proc also report a size of zero, so their text is only
    // found by reading to the end.
    for (const std::string path : {"/proc/version", "/proc/self/status"}) {
        EditorHarness h;
        h.editor->StartUp(path);
        EXPECT_EQ(Captions(h), (Entries{"Untitled", path}));
        EXPECT_EQ(h.Active()->text.text.substr(0, 5), path == "/proc/version" ? "Linux" : "Name:");
        EXPECT_EQ(Projects(h).Entries(), Entries{path});
        EXPECT_EQ(Projects(h).CurrentProjectPath, "Untitled Project");
        EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();
    }
}

// Nothing is shown for a document that cannot be opened, but the reason goes to the error stream.
TEST(StartUpProject, ADocumentThatCannotBeOpenedIsSkippedWithItsReasonOnTheErrorStream) {
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.htm", "No such file or directory"},
        {"folder.htm", "it is not a regular file"},
        {"pipe.htm", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        EditorHarness h;
        // The folder and the pipe are made in every round, whichever name is opened, because each
        // harness starts with a folder of its own.
        std::filesystem::create_directory(h.Path("start/folder.htm"));
        // Opening a pipe that has no writer would normally block, so its kind has to be checked
        // before anything is read from it.
        ASSERT_EQ(::mkfifo(h.Path("start/pipe.htm").c_str(), 0600), 0);
        std::ostringstream errors;
        h.editor->StartUp(c.name, errors);
        EXPECT_EQ(Captions(h), Entries{"Untitled"}) << c.name;
        EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();
        EXPECT_TRUE(Projects(h).Entries().empty()) << c.name;
        EXPECT_FALSE(h.editor->Recent().IsInRecentFiles(h.Path(std::string("start/") + c.name)));
        EXPECT_EQ(errors.str(),
                  "tessary32: Can't open file: " + h.Path(std::string("start/") + c.name) + ": " +
                      c.reason + ".\n");
    }
    EditorHarness h;
    std::ostringstream errors;
    // An absolute path is not joined to the start folder. The device exists and would read as
    // empty, so it is its kind that gets it refused.
    h.editor->StartUp("/dev/null", errors);
    EXPECT_EQ(Captions(h), Entries{"Untitled"});
    EXPECT_EQ(errors.str(), "tessary32: Can't open file: /dev/null: it is not a regular file.\n");
    EXPECT_TRUE(h.prompts.messages.empty());
}

// The question comes even though the list is empty and nothing was changed. Cancelling it stops
// only the save: the exit still goes on and the editor quits.
TEST(StartUpProject, EveryExitAsksForAProjectNameAndCancelSaysNothingSaved) {
    EditorHarness h;
    h.editor->StartUp("");
    h.prompts.files = {std::nullopt};
    EXPECT_TRUE(h.editor->ExitSequence());
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Save Tessary Project AS");
    EXPECT_EQ(h.prompts.LastMessage(), " Nothing Saved");
    EXPECT_TRUE(h.ui.quit);
}

}  // namespace
}  // namespace tessary
