#pragma once
// The four form dialogs' fields with their defaults, and the form parts they compose: the form
// element, one input element, a selection list and a text area.
#include <array>
#include <string>
#include <string_view>

namespace tessary {

// --- FormWiz: the form element around the selection
inline constexpr std::array<std::string_view, 3> kFormMethods{"", "Get", "Post"};
inline constexpr std::array<std::string_view, 3> kFormEncodeTypes{
    "", "application/x-www-form-urlencoded", "multipart/form-data"};

struct FormWizFields {
    std::string ActionUrl = "http://";
    std::string Method;      // an item of kFormMethods, "" while none or the empty one is chosen
    std::string EncodeType;  // likewise of kFormEncodeTypes
};

// The text that replaces the selection on OK: the selection inside the form element.
std::string ComposeForm(const FormWizFields& f, std::string_view selection);

// --- FormInputWiz: one input element
inline constexpr std::array<std::string_view, 9> kInputTypes{
    "checkbox", "hidden", "image", "password", "radio", "reset", "submit", "text", "file"};
inline constexpr std::array<std::string_view, 3> kInputImageAligns{"top", "middle", "bottom"};

struct FormInputFields {
    std::string Description;
    std::string Type;  // an item of kInputTypes, "" while none is chosen
    std::string Size;
    std::string MaxLength;
    bool CheckboxChecked = false;
    bool RadioDefaultOn = false;
    std::string Name;
    std::string Value;
    // The image section.
    std::string Source;
    std::string Align;  // an item of kInputImageAligns or ""
};

// Which optional parts of the dialog are shown; a fresh dialog shows only the radio note.
struct FormInputShown {
    bool SizeFields = false;  // "Size" and "Max Length"
    bool CheckboxChecked = false;
    bool RadioDefaultOn = false;
    bool RadioNote = true;
    bool Image = false;  // the image section, "Source" and "Align"
    bool operator==(const FormInputShown&) const = default;
};

// A click on the type list, with f.Type the clicked type: empties or clears the fields that type
// does not use and says which parts are shown. The same click always has the same effect.
FormInputShown ClickInputType(FormInputFields& f);

// The text that replaces the selection on OK: the selection, then the input element.
std::string ComposeFormInput(const FormInputFields& f, std::string_view selection);

// --- FormList: a selection list of up to twelve options
struct FormListOption {
    std::string Text;
    std::string Value;
    bool Selected = false;  // "Default Selected"
    bool Disabled = false;
};

struct FormListFields {
    static constexpr int kOptions = 12;
    std::string Description;
    std::string Name;
    std::string Size;
    bool Multiple = false;
    // Row 1 is the default selected one.
    std::array<FormListOption, kOptions> Options{FormListOption{"", "", true, false}};
};

// The text that replaces the selection on OK: the list, then the selection.
std::string ComposeFormList(const FormListFields& f, std::string_view selection);

// --- FormTextAreaWiz: a multi-line text area
inline constexpr std::array<std::string_view, 4> kTextAreaWraps{" ", "off", "virtual", "physical"};

struct FormTextAreaFields {
    std::string Description;
    std::string Name = "TextName";
    std::string Columns = "60";
    std::string Rows = "5";
    std::string Wrap;  // an item of kTextAreaWraps, "" while none is chosen
    std::string Text = "Delete this text and enter your comments here.";
};

// The text that replaces the selection on OK: the text area, then the selection.
std::string ComposeFormTextArea(const FormTextAreaFields& f, std::string_view selection);

}  // namespace tessary
