#pragma once
// The Qt forms of the core's seams.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/seams/program_launcher.h"
#include "core/seams/prompts.h"
#include "core/seams/settings_store.h"

class QFileDialog;

namespace tessary::app {

QString Q(std::string_view s);
std::string S(const QString& s);
// A colour number (0x00BBGGRR) and the colour it names.
QColor QtColour(ColourRef c);
ColourRef ColourRefOf(const QColor& c);

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)").
QStringList QtFilters(const std::string& filter);

// The shared file dialog set up from its remembered state (title, filter, index, file name).
void ConfigureFileDialog(QFileDialog& dlg, FileDialogKind kind, const FileDialogState& state);

// Gives the keyboard back to the window and control that had it when a dialog opened: as the
// dialog closes, the window manager may give it to another window (the floating project manager)
// and the next keys would go there. It gives it back as it goes.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

class QtPrompts : public Prompts {
public:
    MsgAnswer Message(std::string_view text, std::string_view title, MsgIcon icon,
                      MsgButtons buttons) override;
    bool ShowFileDialog(FileDialogKind kind, FileDialogState& state) override;
    std::optional<ColourRef> ChooseColour(ColourRef initial) override;
};

// QSettings, organisation and application "32tesv2".
class QtSettings : public SettingsStore {
public:
    std::optional<std::string> Get(std::string_view section, std::string_view key) const override;
    void Set(std::string_view section, std::string_view key, std::string_view value) override;
    std::vector<std::pair<std::string, std::string>> All(std::string_view section) const override;
};

// QProcess::startDetached with the program and its one argument: never through a shell.
class QtLauncher : public ProgramLauncher {
public:
    bool Start(const std::string& program, const std::optional<std::string>& argument) override;
};

}  // namespace tessary::app
