#include "platform/comctrls_labeledit.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/stdctrls.h"

// The edit itself: it keeps Enter and Escape from the form (they end the edit) and tells its
// editor when the focus leaves it.
class TLabelEdit : public TCustomEdit {
    ZEL_CLASS(TLabelEdit, TCustomEdit)
public:
    explicit TLabelEdit(TLabelEditor* AEditor) : TCustomEdit(nullptr), FEditor(AEditor) {
        SetTabStop(false);
        SetAutoSelect(false);
    }

protected:
    void WndProc(TMessage& Message) override {
        switch (Message.Msg) {
            case WM_GETDLGCODE:
                TCustomEdit::WndProc(Message);
                Message.Result |= DLGC_WANTALLKEYS;
                return;
            case WM_KEYDOWN:
                if (FEditor->FEditing && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
                    FEditor->Finish(Message.WParam == VK_RETURN, true);
                    return;
                }
                break;
            case WM_CHAR:
                // Enter and Escape typed no character: the key down ended the edit.
                if (Message.WParam == '\r' || Message.WParam == 27) return;
                break;
            case WM_KILLFOCUS:
                TCustomEdit::WndProc(Message);
                if (FEditor->FEditing) FEditor->Finish(true, false);
                return;
            default: break;
        }
        TCustomEdit::WndProc(Message);
    }

private:
    TLabelEditor* FEditor;
};

TLabelEditor::TLabelEditor(TWinControl* AOwner) : FOwner(AOwner) {}

TLabelEditor::~TLabelEditor() {
    // Silent: the owner is going, or has stopped listening.
    FEditing = false;
    FOnDone = nullptr;
    if (FEdit) FEdit->Free();  // leaves its parent as it goes
}

void TLabelEditor::Begin(const TRect& LabelRect, const String& Text) {
    if (FEditing) End(false);
    if (!FEdit) {
        FEdit = new TLabelEdit(this);
        FEdit->SetVisible(false);
        FEdit->SetParent(FOwner);
    }
    FEdit->GetFont()->Assign(FOwner->GetFont());
    // Room for the text and the caret after it, inside the owner's client area.
    const TTextMetric Metrics = FontMetrics(FOwner->GetFont()->LogFont());
    const Integer TextWidth = FontTextExtent(FOwner->GetFont()->LogFont(), Text).cx;
    const Integer Height = std::max(LabelRect.Height(), Metrics.tmHeight + 4);
    const TRect Client = FOwner->GetClientRect();
    Integer Width = std::max(LabelRect.Width(), TextWidth + Metrics.tmAveCharWidth * 2 + 6);
    Width = std::min(Width, std::max<Integer>(Client.Right - LabelRect.Left, LabelRect.Width()));
    const Integer Top = LabelRect.Top - (Height - LabelRect.Height()) / 2;
    FEdit->SetBounds(LabelRect.Left, Top, Width, Height);
    FEdit->SetText(Text);
    FEdit->SelectAll();
    FEditing = true;
    FEdit->SetVisible(true);
    FEdit->BringToFront();
    if (FEdit->CanFocus()) FEdit->SetFocus();
}

void TLabelEditor::End(bool Cancel) {
    if (FEditing) Finish(!Cancel, true);
}

void TLabelEditor::Finish(bool Accepted, bool GiveFocusBack) {
    FEditing = false;  // first: the focus moving away below must not end it twice
    const String Text = FEdit->GetText();
    if (GiveFocusBack && FEdit->Focused() && FOwner->CanFocus()) FOwner->SetFocus();
    FEdit->SetVisible(false);
    if (FOnDone) FOnDone(Accepted, Text);
}
