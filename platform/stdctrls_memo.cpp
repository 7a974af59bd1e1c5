// The memo: its Lines as a live view of the text, the keys it wants, and its scroll bars. The
// editing itself is the edit's, which knows about lines.
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"

namespace {

// Every line break as "\r\n" (a lone "\r" or "\n" too).
String AdjustedLineBreaks(const String& Text) {
    String Result;
    Result.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\r' && Text[I] != '\n') {
            Result += Text[I];
            continue;
        }
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        Result += "\r\n";
    }
    return Result;
}

}  // namespace

// The memo's lines, read from and written into its text: each change is one change of the text
// (one OnChange), made as replacing a selection would, so the caret ends after it.
class TMemoStrings : public TStrings {
    ZEL_CLASS(TMemoStrings, TStrings)
public:
    explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}

    Integer GetCount() override {
        const auto& Starts = FMemo->LineStarts();
        const auto Lines = static_cast<Integer>(Starts.size());
        // A text that ends with a line break (or is empty) has no line after it.
        return Starts.back() == TextLength() ? Lines - 1 : Lines;
    }
    void Clear() override { FMemo->Clear(); }
    void Delete(Integer Index) override {
        CheckIndex(Index, GetCount());
        const auto& Starts = FMemo->LineStarts();
        const Integer Start = Starts[static_cast<std::size_t>(Index)];
        const Integer End = Index + 1 < static_cast<Integer>(Starts.size()) ? Starts[static_cast<std::size_t>(Index) + 1]
                                                                             : TextLength();
        Replace(Start, End, "");
    }
    void Insert(Integer Index, const String& S) override {
        CheckIndex(Index, GetCount() + 1);
        const auto& Starts = FMemo->LineStarts();
        if (Index < static_cast<Integer>(Starts.size()))
            Replace(Starts[static_cast<std::size_t>(Index)], Starts[static_cast<std::size_t>(Index)], S + "\r\n");
        else  // after a last line that has no line break
            Replace(TextLength(), TextLength(), "\r\n" + S);
    }
    // The whole text in one change.
    void Assign(TPersistent* Source) override {
        if (auto* Strings = dynamic_cast<TStrings*>(Source)) {
            SetTextStr(Strings->GetTextStr());
            return;
        }
        TStrings::Assign(Source);
    }
    // The text as it is: its lines as the memo breaks them.
    String GetTextStr() override { return FMemo->GetText(); }
    void SetTextStr(const String& Value) override { FMemo->SetText(AdjustedLineBreaks(Value)); }

protected:
    String Get(Integer Index) override {
        CheckIndex(Index, GetCount());
        const Integer Start = FMemo->LineStarts()[static_cast<std::size_t>(Index)];
        return FMemo->FText.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(FMemo->LineEnd(Index) - Start));
    }
    void Put(Integer Index, const String& S) override {
        CheckIndex(Index, GetCount());
        Replace(FMemo->LineStarts()[static_cast<std::size_t>(Index)], FMemo->LineEnd(Index), S);
    }
    void AssignLines(const std::vector<String>& Lines) override {
        String Text;
        for (const String& Line : Lines) Text += Line + "\r\n";
        SetTextStr(Text);
    }

private:
    Integer TextLength() const { return static_cast<Integer>(FMemo->FText.size()); }
    static void CheckIndex(Integer Index, Integer Limit) {
        if (Index < 0 || Index >= Limit) Error(rtl::SListIndexError, Index);
    }
    void Replace(Integer Start, Integer End, const String& Value) {
        FMemo->Select(Start, End);
        FMemo->ReplaceSelection(Value, false);
    }
    TCustomMemo* FMemo;
};

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csSetCaption};  // no name for a text
    FMultiLine = true;
    FWordWrap = true;
    FLines = new TMemoStrings(this);
    SetBounds(FLeft, FTop, 185, 89);
}

TCustomMemo::~TCustomMemo() { FLines->Free(); }

void TCustomMemo::Publish(TClassBuilder<TCustomMemo>& c) {
    c.Message<WM_GETDLGCODE, &TCustomMemo::WMGetDlgCode>();
    c.Message<CM_WANTSPECIALKEY, &TCustomMemo::CMWantSpecialKey>();
    c.Message<WM_HSCROLL, &TCustomMemo::WMHScroll>();
    c.Message<WM_VSCROLL, &TCustomMemo::WMVScroll>();
}

void TMemo::Publish(TClassBuilder<TMemo>& c) {
    PublishInherited(c, igAlign | igOwnColor | igCtl3D | igFont | igTabStop | igIme | igClick | igDblClick |
                            igFocusEvents | igKeyEvents | igMouseEvents);
    c.Property<&TMemo::GetAlignment, &TMemo::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TMemo::GetBorderStyle, &TMemo::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TMemo::GetHideSelection, &TMemo::SetHideSelection>("HideSelection").Default(true);
    c.Property<&TMemo::GetLines, &TMemo::SetLines>("Lines");
    c.Property<&TMemo::GetMaxLength, &TMemo::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TMemo::GetOEMConvert, &TMemo::SetOEMConvert>("OEMConvert").Default(false);
    c.Property<&TMemo::GetReadOnly, &TMemo::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TMemo::GetScrollBars, &TMemo::SetScrollBars>("ScrollBars").Default(ssNone);
    c.Property<&TMemo::GetWantReturns, &TMemo::SetWantReturns>("WantReturns").Default(true);
    c.Property<&TMemo::GetWantTabs, &TMemo::SetWantTabs>("WantTabs").Default(false);
    c.Property<&TMemo::GetWordWrap, &TMemo::SetWordWrap>("WordWrap").Default(true);
    c.Property<&TMemo::GetOnChange, &TMemo::SetOnChange>("OnChange");
}

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

TPoint TCustomMemo::GetCaretPos() {
    const auto& Starts = LineStarts();
    const Integer Caret = GetCaret();
    const auto Line = static_cast<Integer>(std::upper_bound(Starts.begin(), Starts.end(), Caret) - Starts.begin()) - 1;
    return {Caret - Starts[static_cast<std::size_t>(Line)], Line};
}

void TCustomMemo::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    LayoutChanged();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
}

void TCustomMemo::KeyPress(char& Key) {
    TCustomEdit::KeyPress(Key);
    if ((Key == '\r' && !FWantReturns) || (Key == '\t' && !FWantTabs)) Key = 0;
}

// Tab is the memo's with WantTabs. Enter is its with WantReturns, but through CM_WANTSPECIALKEY
// rather than DLGC_WANTALLKEYS, which would keep Escape too: Escape still reaches the form's
// cancel button, as a person expects of a dialog with a memo in it.
void TCustomMemo::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

void TCustomMemo::CMWantSpecialKey(TMessage& Message) {
    Message.Result = Message.WParam == VK_RETURN && FWantReturns ? 1 : 0;
}

// The scroll code in the low word, the dragged box's position in the high word.
void TCustomMemo::WMHScroll(TMessage& Message) { ScrollText(SB_HORZ, LoWord(Message.WParam), HiWord(Message.WParam)); }

void TCustomMemo::WMVScroll(TMessage& Message) { ScrollText(SB_VERT, LoWord(Message.WParam), HiWord(Message.WParam)); }
