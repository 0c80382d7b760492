#include "core/wizards/form_wizards.h"

namespace tessary {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// Option lines sit indented under the SELECT start tag.
constexpr std::string_view kIndent = "     ";

// name="value" with a leading blank, only for a value that is not empty.
void AddQuoted(std::string& out, std::string_view name, const std::string& value) {
    if (value.empty()) return;
    out.append(" ").append(name).append("=\"").append(value).append("\"");
}

}  // namespace

std::string ComposeForm(const FormWizFields& f, std::string_view selection) {
    std::string out = "\r\n<FORM";
    AddQuoted(out, "action", f.ActionUrl);
    AddQuoted(out, "method", f.Method);
    AddQuoted(out, "enctype", f.EncodeType);
    out += ">\r\n\r\n";
    out += selection;
    out += "</FORM>\r\n";
    return out;
}

FormInputShown ClickInputType(FormInputFields& f) {
    const std::string_view t = f.Type;
    FormInputShown shown;
    shown.RadioNote = t == "radio";
    shown.SizeFields = t == "text" || t == "password";
    shown.Image = t == "image";
    shown.CheckboxChecked = t == "checkbox";
    shown.RadioDefaultOn = t == "radio";
    // The size fields start empty for every type, their own included.
    f.Size.clear();
    f.MaxLength.clear();
    if (t != "checkbox") f.CheckboxChecked = false;
    // "radio" clears its own box too: a second click on it turns "Radio Default On" off.
    f.RadioDefaultOn = false;
    if (t == "checkbox" || t == "radio") {
        f.Source.clear();
        f.Align.clear();
    } else if (t != "image" && t != "text" && t != "password") {
        // The image source, not its alignment, goes for the types without any extra field.
        f.Source.clear();
    }
    return shown;
}

std::string ComposeFormInput(const FormInputFields& f, std::string_view selection) {
    std::string out(selection);
    // The description is the text in front of the element, with no blank before it.
    out += f.Description;
    out += "<INPUT";
    if (!f.Type.empty()) {
        AddQuoted(out, "type", f.Type);
        if (f.Type == "checkbox") {
            if (f.CheckboxChecked) out += " CHECKED";
        } else if (f.Type == "radio") {
            if (f.RadioDefaultOn) out += " CHECKED";
        } else if (f.Type == "image") {
            AddQuoted(out, "src", f.Source);
            AddQuoted(out, "align", f.Align);
        } else if (f.Type == "text" || f.Type == "password") {
            AddQuoted(out, "size", f.Size);
            AddQuoted(out, "MaxLength", f.MaxLength);
        }
    }
    AddQuoted(out, "name", f.Name);
    AddQuoted(out, "value", f.Value);
    out += ">\r\n";
    return out;
}

std::string ComposeFormList(const FormListFields& f, std::string_view selection) {
    std::string out(kCrLf);
    if (!f.Description.empty()) out += f.Description + " ";
    out += "<SELECT";
    AddQuoted(out, "name", f.Name);
    // The size goes bare, unlike the name and the values.
    if (!f.Size.empty()) out += " size=" + f.Size;
    if (f.Multiple) out += " MULTIPLE";
    out += ">\r\n";
    for (const FormListOption& o : f.Options) {
        if (o.Text.empty()) continue;
        out.append(kIndent).append("<OPTION");
        if (o.Selected) out += " SELECTED";
        if (o.Disabled) out += " DISABLED";
        AddQuoted(out, "value", o.Value);
        out += ">" + o.Text + "</OPTION>\r\n";
    }
    out += "</SELECT>\r\n";
    out += selection;
    return out;
}

std::string ComposeFormTextArea(const FormTextAreaFields& f, std::string_view selection) {
    std::string out;
    if (!f.Description.empty()) out += f.Description + " ";
    out += "<TEXTAREA";
    // An empty "Mandatory" field leaves its attribute out like any other.
    AddQuoted(out, "name", f.Name);
    AddQuoted(out, "cols", f.Columns);
    AddQuoted(out, "rows", f.Rows);
    // The first wrap item is one blank, which counts as chosen.
    AddQuoted(out, "wrap", f.Wrap);
    out += ">";
    if (!f.Text.empty()) out += f.Text + "\r\n";
    out += "</TEXTAREA>\r\n";
    out += selection;
    return out;
}

}  // namespace tessary
