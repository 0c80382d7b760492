/*
 * Declares four dialogs, each a Wizard over its own fields struct: the constructor builds and
 * binds the controls, and compose turns the filled fields into text.
 */
#pragma once
// The marquee, background sound, applet and script dialogs.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/multimedia_wizard.h"

namespace tessary::app {

class MarqueeForm : public Wizard<MarqueeFields> {
    Q_OBJECT
public:
    MarqueeForm();

protected:
    std::string compose(const MarqueeFields& f) override;
};

class BackSoundfrm : public Wizard<BackSoundFields> {
    Q_OBJECT
public:
    BackSoundfrm();

    // Set in the constructor. The control is a child of the dialog, so the pointer must not be
    // deleted or kept after the dialog is gone.
    PathTriple* source() const { return source_; }

protected:
    std::string compose(const BackSoundFields& f) override;

private:
    PathTriple* source_ = nullptr;
};

class Appletfrm : public Wizard<AppletFields> {
    Q_OBJECT
public:
    Appletfrm();

    PathTriple* appletClass() const { return class_; }

protected:
    std::string compose(const AppletFields& f) override;

private:
    PathTriple* class_ = nullptr;
};

class Scriptfrm1 : public Wizard<ScriptFields> {
    Q_OBJECT
public:
    Scriptfrm1();

protected:
    std::string compose(const ScriptFields& f) override;
};

}  // namespace tessary::app
