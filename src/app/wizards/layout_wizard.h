#pragma once
// "Range ", "Tab To" and "TAB Set": a RANGE, a TAB TO and TAB INDENT tags in front of the
// selection.
#include <array>

#include "app/insertion/wizard_frame.h"
#include "core/wizards/layout_wizard.h"

namespace tessary::app {

class RangeWiz : public Wizard<RangeFields> {
    Q_OBJECT
public:
    RangeWiz();

protected:
    std::string compose(const RangeFields& f) override;
};

class TabTofrm : public Wizard<TabToFields> {
    Q_OBJECT
public:
    TabTofrm();

protected:
    std::string compose(const TabToFields& f) override;
};

class Tabsetfrm : public Wizard<TabSetFields> {
    Q_OBJECT
public:
    Tabsetfrm();

protected:
    std::string compose(const TabSetFields& f) override;
};

}  // namespace tessary::app
