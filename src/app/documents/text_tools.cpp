/*
 * Carries out three commands of the document window: converting line ends, importing text and
 * printing. Each command fetches the TextToolsState kept under the main window and works through
 * the activation, printer or dialog it holds, so a replacement put there is used without a change
 * here. A print job runs BeginJob, PrintLine for each line, then EndJob, and its Job exists only
 * between a successful start and the end.
 */
#include "app/documents/text_tools.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/documents/frm_import.h"
#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/shell/editor_commands.h"
#include "server/client/quorlin_client.h"

namespace tessary::app {
namespace {

class ClientObject : public UtilityObject {
public:
    explicit ClientObject(std::unique_ptr<quorlin::UtilityClient> client)
        : client_(std::move(client)) {}
    bool CTextUnxToDos(std::string_view text, HeldText& result, std::string& error) override {
        return client_->CTextUnxToDos(text, result, error);
    }

private:
    std::unique_ptr<quorlin::UtilityClient> client_;
};

}  // namespace

struct QtLinePrinter::Job {
    // Declared before the painter, so it is destroyed after it: a painter must not outlive the
    // device it draws on.
    QPrinter printer{QPrinterInfo::defaultPrinter(), QPrinter::HighResolution};
    QPainter painter;
    int y = 0;
};

// Defined here because Job is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
QtLinePrinter::QtLinePrinter() = default;
QtLinePrinter::~QtLinePrinter() = default;

bool QtLinePrinter::Available(std::string& why) {
    if (!QPrinterInfo::defaultPrinter().isNull()) return true;
    why = "no default printer is set up";
    return false;
}

bool QtLinePrinter::BeginJob(std::string& error) {
    job_ = std::make_unique<Job>();
    if (!job_->painter.begin(&job_->printer)) {
        error = "the printer " + S(job_->printer.printerName()) + " cannot start a job";
        // Without a job, later PrintLine and EndJob calls do nothing.
        job_.reset();
        return false;
    }
    job_->painter.setFont(QFont());
    return true;
}

void QtLinePrinter::PrintLine(std::string_view line) {
    if (!job_) return;
    const QFontMetrics m = job_->painter.fontMetrics();
    // With a height of 1000 and a spacing of 30, 33 lines bring y to 990, so the next starts a
    // page. The y > 0 test avoids a blank page before a line taller than the paper.
    if (job_->y > 0 && job_->y + m.lineSpacing() > job_->printer.height()) {
        job_->printer.newPage();
        job_->y = 0;
    }
    // drawText takes the baseline, so the ascent is added to the line's top.
    job_->painter.drawText(0, job_->y + m.ascent(), Q(line));
    job_->y += m.lineSpacing();
}

void QtLinePrinter::EndJob() {
    if (job_) job_->painter.end();
    job_.reset();
}

std::unique_ptr<UtilityObject> QuorlinActivation::CreateUtilityObject(std::string& error) {
    std::unique_ptr<quorlin::UtilityClient> client =
        quorlin::CreateUtilityClient(error, programFolder);
    if (!client) return nullptr;
    return std::make_unique<ClientObject>(std::move(client));
}

TextToolsState& TextToolsState::For(App& app) {
    frmMDI& main = app.mainWindow();
    // Found again by object name, so the name set below must match or each call would make another
    // state.
    if (auto* s = main.findChild<TextToolsState*>("TextToolsState", Qt::FindDirectChildrenOnly))
        return *s;
    auto* s = new TextToolsState(&main);
    s->setObjectName("TextToolsState");
    s->defaultActivation.programFolder = app.editor().paths().ProgramFolder;
    return *s;
}

}  // namespace tessary::app

using tessary::app::TextToolsState;

TESSARY_COMMAND(mnuUnxToDos) {
    TextToolsState& s = TextToolsState::For(app);
    tessary::ConvertLineEnds(app.editor(), s.UtilityObject, *s.activation);
}

TESSARY_COMMAND(importtxtmnu) {
    TextToolsState& s = TextToolsState::For(app);
    // The QPointer turns null when the dialog is destroyed, and a new one is made then.
    if (!s.importDialog) s.importDialog = new ImportTxtfrm(app, &app.mainWindow());
    s.importDialog->show();
    s.importDialog->raise();
    s.importDialog->activateWindow();
}

TESSARY_COMMAND(prntmnu) {
    tessary::PrintDocument(app.editor(), *TextToolsState::For(app).printer);
}
