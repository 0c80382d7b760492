#pragma once
// The Qt forms of the core's seams.
#include <QColor>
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
