#pragma once
// Unix To Dos, Import Text and Print in the document window, with what they keep for the run.
#include <QObject>
#include <QPointer>
#include <memory>

#include "core/documents/text_tools.h"
#include "core/seams/line_printer.h"

class ImportTxtfrm;

namespace tessary::app {

class App;

// The default printer through QPrinter: lines in the default font, a new page when one is full.
class QtLinePrinter : public LinePrinter {
public:
    QtLinePrinter();
    ~QtLinePrinter() override;
    bool Available(std::string& why) override;
    bool BeginJob(std::string& error) override;
    void PrintLine(std::string_view line) override;
    void EndJob() override;

private:
    struct Job;
    std::unique_ptr<Job> job_;
};

// The utility object by its registered name: the bus starts the server, or, without a session
// bus, the class runs in the editor.
class QuorlinActivation : public UtilityActivation {
public:
    std::unique_ptr<UtilityObject> CreateUtilityObject(std::string& error) override;
    // The editor's own folder: the server beside it registers when the bus lacks one.
    std::string programFolder;
};

// Lives as long as the main window.
class TextToolsState : public QObject {
    Q_OBJECT
public:
    static TextToolsState& For(App& app);

    std::unique_ptr<::tessary::UtilityObject> UtilityObject;
    QuorlinActivation defaultActivation;
    QtLinePrinter defaultPrinter;
    UtilityActivation* activation = &defaultActivation;  // tests put theirs here
    LinePrinter* printer = &defaultPrinter;
    QPointer<ImportTxtfrm> importDialog;

private:
    using QObject::QObject;
};

}  // namespace tessary::app
