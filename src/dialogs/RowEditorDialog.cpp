/*
 * Builds, for each form field the model gives for the query, a label, a type label, an edit box, a
 * NULL check box and, for blobs, load and save buttons, all inside a scrolling panel. Each Field
 * keeps its FormField (the value as read) and a FieldEdit (what the user changed, with a touched
 * flag), and commands from its controls are routed by control id to update that edit. Saving
 * gathers every field's edit, rereads the text boxes, and hands the values to the save callback. A
 * row-changed refusal offers Reload, which rereads the row and refreshes only the untouched
 * fields.
 */
#include "dialogs/RowEditorDialog.h"

#include <commctrl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/Text.h"
#include "model/ByteSink.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "win/FileDialogs.h"

namespace dialogs {
namespace {

using model::FieldInput;

// The UTF-8 path is widened so that names outside the ANSI code page open through the
// wide-character CRT call.
std::FILE* OpenFile(const std::string& path, const wchar_t* mode) {
    return _wfopen(base::Widen(path).c_str(), mode);
}

// Reads the whole file in 64 KiB chunks, appending each to the blob; an empty file gives an empty
// blob, not an error.
std::expected<model::Blob, std::string> ReadFileBytes(const std::string& path) {
    std::FILE* file = OpenFile(path, L"rb");
    if (!file) return std::unexpected(std::strerror(errno));
    model::Blob bytes;
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // ferror is read before fclose because the stream can no longer be queried once it is closed;
    // a read error carries no code of its own, so it is reported with EIO's text.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::unexpected(std::string(std::strerror(EIO)));
    return bytes;
}

}  // namespace

std::optional<std::string> ChooseBlobFile(HWND owner, bool save) {
    return win::ChooseFileName(owner, save ? win::FileDialogKind::kSave : win::FileDialogKind::kOpen,
                               text::kRowFileFilter);
}

// The caption depends on whether a row was given. An empty chooser falls back to ChooseBlobFile,
// so chooseFile_ is always callable.
RowEditorDialog::RowEditorDialog(app::ErrorSink& errors, const model::EditableQuery& query,
                                 std::optional<model::RowValues> row, SaveRowFn save,
                                 ReloadRowFn reload, ChooseBlobFileFn chooseFile)
    : DialogWindow(errors, {L"DorvelRowEditorDialog",
                            row ? text::kRowEditorCaption : text::kRowInsertCaption,
                            model::kRowEditorSize}),
      query_(query),
      row_(std::move(row)),
      save_(std::move(save)),
      reload_(std::move(reload)),
      chooseFile_(chooseFile ? std::move(chooseFile) : ChooseBlobFile) {}

RowEditorDialog::~RowEditorDialog() = default;

// The panel is created first because every field control is its child, and fields are built in
// form order so that the tab order follows the columns. Reload stays hidden until a save reports
// the row changed.
bool RowEditorDialog::BuildUnits() {
    const model::RowEditorLayout l = model::LayoutRowEditor(Dpi());
    if (!panel_.Create(Hwnd(), l.panel)) return false;
    // A new row passes a null row pointer to FormFor.
    const std::vector<model::FormField> forms = model::FormFor(query_, row_ ? &*row_ : nullptr);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // Fields are held by unique_ptr, so a Field& stays valid as later fields are pushed.
        fields_.push_back(std::make_unique<Field>());
        fields_.back()->form = forms[i];
        if (!BuildField(i)) return false;
    }
    const bool built = MakeErrorLabel(errorLabel_, l.errorLabel) &&
                       MakeButton(reloadButton_, kIdReload, l.reloadButton, text::kRowReload) &&
                       MakeButton(saveButton_, kIdSave, l.saveButton, text::kRowSave) &&
                       MakeButton(cancelButton_, kIdCancel, l.cancelButton, text::kRowCancel);
    if (!built) return false;
    reloadButton_.Show(false);
    ApplyLayout();
    ShowValues(forms, false);
    return true;
}

bool RowEditorDialog::BuildField(std::size_t index) {
    Field& f = *fields_[index];
    const HWND panel = panel_.Hwnd();
    // Each field takes four consecutive ids: for index 2, 1000 + 2 * 4 = 1008 is the box, 1009 the
    // NULL box, 1010 load and 1011 save; OnCommand inverts this.
    const int id = kIdFirstField + static_cast<int>(index) * kIdsPerField;
    DWORD boxStyle = win::Edit::kDefaultStyle;
    if (f.form.multiLine) boxStyle = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                     ES_AUTOVSCROLL | ES_WANTRETURN;
    const bool built =
        f.label.Create(panel, 0, {}, f.form.label, win::Label::kDefaultStyle | SS_ENDELLIPSIS,
                       Font()) &&
        f.type.Create(panel, 0, {}, f.form.type, win::Label::kDefaultStyle | SS_ENDELLIPSIS,
                      Font()) &&
        f.box.Create(panel, id, {}, boxStyle, WS_EX_CLIENTEDGE, Font()) &&
        f.null.Create(panel, id + 1, {}, text::kRowNullBox, win::CheckBox::kDefaultStyle, Font());
    if (!built) return false;
    PaintAsLabel(f.label);
    PaintAsLabel(f.type);
    f.box.SetLimitText(0);
    // A blob's box only shows its size text, so it is made read-only.
    if (f.form.blob) {
        if (!f.load.Create(panel, id + 2, {}, text::kRowBlobLoad, win::Button::kDefaultStyle,
                           Font()) ||
            !f.save.Create(panel, id + 3, {}, text::kRowBlobSave, win::Button::kDefaultStyle,
                           Font()))
            return false;
        f.box.SetReadOnly(true);
    }
    // A read-only column also disables NULL and load, but its save button is left enabled so the
    // value can still be written to a file.
    if (f.form.readOnly) {
        f.box.SetReadOnly(true);
        f.null.Enable(false);
        if (f.load.Hwnd()) f.load.Enable(false);
    }
    // The widened hint lives until SendMessageW returns; TRUE keeps the cue banner shown while the
    // box has focus.
    if (!f.form.hint.empty())
        SendMessageW(f.box.Hwnd(), EM_SETCUEBANNER, TRUE,
                     reinterpret_cast<LPARAM>(base::Widen(f.form.hint).c_str()));
    return true;
}

// Focus goes to the first editable field (its load button if it is a blob), or to Cancel when
// every field is read-only.
HWND RowEditorDialog::FirstFocus() const {
    for (const auto& f : fields_)
        if (!f->form.readOnly) return f->form.blob ? f->load.Hwnd() : f->box.Hwnd();
    return cancelButton_.Hwnd();
}

void RowEditorDialog::ApplyLayout() {
    const model::RowEditorLayout l = model::LayoutRowEditor(Dpi());
    // Scrolling to the top first matters because units are placed in coordinates that assume the
    // panel is not scrolled.
    panel_.ScrollToTop();
    SetWindowPos(panel_.Hwnd(), nullptr, l.panel.x, l.panel.y, l.panel.w, l.panel.h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // y counts in unscaled units, as the final Scale of y + 4 shows; each field adds its layout
    // height.
    int y = 4;
    for (const auto& f : fields_) {
        const model::RowFieldLayout r = model::LayoutRowField(y, f->form.multiLine, f->form.blob, Dpi());
        PlaceUnits({{&f->label, r.label}, {&f->type, r.type}, {&f->box, r.box}, {&f->null, r.nullBox}});
        // Only blob fields have load and save windows.
        if (f->load.Hwnd()) PlaceUnits({{&f->load, r.loadButton}, {&f->save, r.saveButton}});
        y += r.height;
    }
    panel_.SetContentHeight(model::Scale(y + 4, Dpi()));
    PlaceUnits({{&errorLabel_, l.errorLabel},
                {&reloadButton_, l.reloadButton},
                {&saveButton_, l.saveButton},
                {&cancelButton_, l.cancelButton}});
}

void RowEditorDialog::ShowValues(const std::vector<model::FormField>& forms, bool keepTouched) {
    // filling_ makes OnFieldCommand ignore the EN_CHANGE that SetText raises, so shown values are
    // not mistaken for typing.
    filling_ = true;
    for (std::size_t i = 0; i < fields_.size() && i < forms.size(); ++i) {
        Field& f = *fields_[i];
        if (keepTouched && f.edit.touched) continue;
        f.form = forms[i];
        f.edit = {};
        // NULL wins over blob, which wins over text: a blob column whose value is NULL starts as
        // kNull.
        f.edit.input.kind = f.form.null  ? FieldInput::Kind::kNull
                            : f.form.blob ? FieldInput::Kind::kBlob
                                          : FieldInput::Kind::kText;
        f.edit.input.bytes = f.form.bytes;
        // A new row's blob has no value until a file is loaded.
        const bool hasBlob = f.form.blob && !f.form.null && row_;
        f.box.SetText(hasBlob ? model::BlobSizeText(f.form.bytes.size())
                              : model::ToEditBoxText(f.form.text));
        f.null.SetChecked(f.form.null);
        // Editable text boxes are locked while NULL is ticked; blob boxes stay read-only
        // regardless.
        if (!f.form.readOnly && !f.form.blob) f.box.SetReadOnly(f.form.null);
        // Save is enabled only when the field holds an existing blob value.
        if (f.save.Hwnd()) f.save.Enable(hasBlob);
    }
    filling_ = false;
}

void RowEditorDialog::OnCommand(int id, int code, HWND) {
    // For example, id 1009 gives index (9 / 4) = 2 and part 9 % 4 = 1, the third field's NULL box.
    // Ids beyond the last field are ignored.
    if (id >= kIdFirstField) {
        const auto index = static_cast<std::size_t>((id - kIdFirstField) / kIdsPerField);
        if (index < fields_.size()) OnFieldCommand(index, (id - kIdFirstField) % kIdsPerField, code);
        return;
    }
    // Save, Cancel and Reload act only on a click.
    if (code != BN_CLICKED) return;
    if (id == kIdSave) OnSave();
    if (id == kIdCancel) End(IDCANCEL);
    if (id == kIdReload) OnReload();
}

void RowEditorDialog::OnFieldCommand(std::size_t index, int part, int code) {
    Field& f = *fields_[index];
    // Read-only fields and changes made by ShowValues are never counted as edits.
    if (filling_ || f.form.readOnly) return;
    // Typing only marks the field; the text itself is read in OnSave.
    if (part == 0 && code == EN_CHANGE) {
        f.edit.touched = true;
    } else if (part == 1 && code == BN_CLICKED) {
        f.edit.touched = true;
        // Save stays enabled only when NULL is off and the field already holds blob bytes.
        const bool null = f.null.Checked();
        if (!f.form.blob) f.box.SetReadOnly(null);
        if (f.save.Hwnd()) f.save.Enable(!null && f.edit.input.kind == FieldInput::Kind::kBlob);
        if (f.form.blob && !null && f.edit.input.kind != FieldInput::Kind::kBlob) {
            f.edit.input.kind = FieldInput::Kind::kBlob;  // an empty blob until a file is loaded
            f.box.SetText(model::BlobSizeText(f.edit.input.bytes.size()));
        }
    } else if (part == 2 && code == BN_CLICKED) {
        LoadBlob(f);
    } else if (part == 3 && code == BN_CLICKED) {
        SaveBlob(f);
    }
}

// A cancelled choice changes nothing, and a failed read leaves the field as it was with the path
// and reason in the red label. A successful read replaces the bytes, unticks NULL, enables save
// and clears the label.
void RowEditorDialog::LoadBlob(Field& f) {
    const std::optional<std::string> path = chooseFile_(Hwnd(), false);
    if (!path) return;
    std::expected<model::Blob, std::string> bytes = ReadFileBytes(*path);
    if (!bytes) {
        errorLabel_.SetText(text::kRowFileReadFailed + *path + " " + bytes.error());
        return;
    }
    f.edit.touched = true;
    f.edit.input.kind = FieldInput::Kind::kBlob;
    f.edit.input.bytes = std::move(*bytes);
    f.null.SetChecked(false);
    f.box.SetText(model::BlobSizeText(f.edit.input.bytes.size()));
    f.save.Enable(true);
    errorLabel_.SetText({});
}

// Writes the field's current bytes, either as read or as loaded. An open failure reports errno's
// text, and Finish runs only after a successful write so that buffered write errors also surface.
// Success clears the red label.
void RowEditorDialog::SaveBlob(Field& f) {
    const std::optional<std::string> path = chooseFile_(Hwnd(), true);
    if (!path) return;
    std::FILE* file = OpenFile(*path, L"wb");
    base::Result<void> written =
        file ? model::FileSink(file).Write(std::string_view(
                   reinterpret_cast<const char*>(f.edit.input.bytes.data()),
                   f.edit.input.bytes.size()))
             : std::unexpected(base::Error{errno, std::strerror(errno)});
    if (file && written) written = model::FileSink(file).Finish();
    errorLabel_.SetText(written ? std::string()
                                : text::kRowFileWriteFailed + *path + " " + written.error().message);
}

// NULL ticked overrides any loaded blob; a blob keeps its bytes; every other field takes the box's
// current text through FromEditBoxText, touched or not.
void RowEditorDialog::OnSave() {
    std::vector<model::FieldEdit> edits;
    for (const auto& f : fields_) {
        model::FieldEdit edit = f->edit;
        if (f->null.Checked()) {
            edit.input.kind = FieldInput::Kind::kNull;
        } else if (edit.input.kind != FieldInput::Kind::kBlob) {
            edit.input.kind = FieldInput::Kind::kText;
            edit.input.text = model::FromEditBoxText(f->box.Text());
        }
        edits.push_back(std::move(edit));
    }
    const model::RowWrite written = save_(model::ValuesFrom(query_, edits));
    // On success the dialog closes with IDOK; on failure it stays open with everything typed kept.
    if (written.Ok()) {
        End(IDOK);
        return;
    }
    errorLabel_.SetText(written.message);
    // Reload is offered only for an existing row refused as changed; any other failure hides it.
    reloadButton_.Show(row_ && written.status == model::RowWrite::Status::kRowChanged);
}

// If the row cannot be reread, Save is disabled and Reload hidden, leaving Cancel as the only way
// out.
void RowEditorDialog::OnReload() {
    const std::expected<model::RowValues, std::string> now = reload_();
    if (!now) {
        errorLabel_.SetText(now.error());
        saveButton_.Enable(false);
        reloadButton_.Show(false);
        return;
    }
    // What was typed stays; the fields left alone show the row as it is now.
    row_ = *now;
    // Replacing row_ first means ShowValues sizes blobs from the reread row.
    ShowValues(model::FormFor(query_, &*row_), true);
    errorLabel_.SetText(text::kRowReloaded);
    reloadButton_.Show(false);
}

}  // namespace dialogs
