// The rich edit: its formats kept in step with the memo's text, the attribute objects, Lines,
// files through conversion objects, searching, protection and the events.
#include "platform/comctrls_richedit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "platform/comctrls_richedit_internal.h"
#include "platform/rtlconsts.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {

// Largest piece handed to a converter at once, in loading and saving alike: 10000 bytes are saved
// as 4096, 4096 and 1808.
constexpr Integer ConversionBufferSize = 4096;

String Lower(const String& S) { return AnsiLowerCase(S); }

// The extension of a file name without its dot, in lower case ("" when it has none).
String ExtensionOf(const String& FileName) {
    // A dot counts only after the last slash, so "a.b/readme" has no extension while
    // "dir/Note.RTF" gives "rtf". A name that ends in a dot gives "" as well.
    const std::size_t Slash = FileName.find_last_of("/\\");
    const std::size_t Dot = FileName.rfind('.');
    if (Dot == String::npos || (Slash != String::npos && Dot < Slash)) return {};
    return Lower(FileName.substr(Dot + 1));
}

std::map<String, TClass>& ConversionFormats() {
    // Built at the first call, so a registration made while other static objects are being set up
    // still finds the map ready. Keys are lower case and have no leading dot;
    // RegisterConversionFormat and ExtensionOf both bring them to that form.
    static std::map<String, TClass> Formats;
    return Formats;
}

// MakeConverter casts what the class creates to TConversion with no further check, so a class has
// to pass here before it is stored as a default or in the registry. A null class is refused too;
// SetDefaultConverter lets null through before it gets this far.
void CheckConversionClass(TClass C) {
    if (!C || !C->InheritsFrom(TConversion::StaticClass()))
        throw EInvalidOperation(Fmt(rtl::SNotConversionClass, {C ? C->ClassName() : String("nil")}));
}

// Lets unique_ptr release library objects through Free instead of delete, also when an exception
// leaves the scope.
struct TFreeObject {
    void operator()(TObject* O) const { O->Free(); }
};

// A font knows nothing of protection, so Protected keeps the initial value of TRichCharFormat.
// Callers that must preserve protection put it back themselves, as CMFontChanged and
// TTextAttributes::Assign do.
TRichCharFormat FormatOfFont(TFont* F) {
    TRichCharFormat R;
    R.Name = F->GetName();
    R.Size = std::clamp(F->GetSize(), 1, MaxFontSize);
    R.Color = F->GetColor();
    R.Style = F->GetStyle();
    R.Pitch = F->GetPitch();
    R.Charset = F->GetCharset();
    return R;
}

// Bytes from 0x80 up count as parts of words, so an accented letter does not end one. The cast is
// needed because isalnum is undefined for negative char values.
bool IsWordByte(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || static_cast<unsigned char>(C) >= 0x80; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TConversion

Integer TConversion::ConvertReadStream(TStream* Stream, char* Buffer, Integer BufSize) {
    // A result of 0 ends the loop in LoadFromStream, so a missing stream or an empty buffer reads
    // as the end of the data.
    if (!Stream || BufSize <= 0) return 0;
    // The address and its size go through MemoryFromAddress; LoadFromStream and SaveToStream
    // register their buffers with TRegisteredBlock before they call a converter.
    auto* Checked = static_cast<char*>(MemoryFromAddress(reinterpret_cast<std::uintptr_t>(Buffer), static_cast<std::size_t>(BufSize)));
    return Stream->Read(Checked, BufSize);
}

Integer TConversion::ConvertWriteStream(TStream* Stream, char* Buffer, Integer BufSize) {
    // SaveToStream takes 0 for a chunk that has bytes as a short write and raises EWriteError.
    if (!Stream || BufSize <= 0) return 0;
    auto* Checked = static_cast<char*>(MemoryFromAddress(reinterpret_cast<std::uintptr_t>(Buffer), static_cast<std::size_t>(BufSize)));
    return Stream->Write(Checked, BufSize);
}

// ---------------------------------------------------------------------------------------------
// TTextAttributes

TTextAttributes::TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType)
    : FRichEdit(AOwner), FType(AttributeType) {}

// The selected attributes are worked out anew at each call, so one object serves wherever the
// selection goes. The result is a copy; a change has to go through Change.
TRichCharFormat TTextAttributes::Format() const {
    return FType == atDefaultText ? FRichEdit->FDefFormat : FRichEdit->SelectionFormat();
}

// All setters come through here. Edit may run several times, once for each run in the selection,
// so it should set just its own field and leave the others as that run has them.
template <class F>
void TTextAttributes::Change(F Edit) {
    if (FType == atDefaultText) {
        // The edit works on a copy because SetDefaultFormat compares the runs with the old
        // FDefFormat to find those that must follow the new one.
        TRichCharFormat New = FRichEdit->FDefFormat;
        Edit(New);
        FRichEdit->SetDefaultFormat(New);
    } else {
        FRichEdit->EditSelectionFormat(Edit);
    }
}

void TTextAttributes::SetCharset(TFontCharset Value) { Change([=](TRichCharFormat& F) { F.Charset = Value; }); }
void TTextAttributes::SetColor(TColor Value) { Change([=](TRichCharFormat& F) { F.Color = Value; }); }
void TTextAttributes::SetName(const String& Value) {
    if (Value.empty()) return;  // a face needs a name
    Change([&](TRichCharFormat& F) { F.Name = Value; });
}
void TTextAttributes::SetPitch(TFontPitch Value) { Change([=](TRichCharFormat& F) { F.Pitch = Value; }); }
void TTextAttributes::SetProtected(bool Value) { Change([=](TRichCharFormat& F) { F.Protected = Value; }); }
void TTextAttributes::SetSize(Integer Value) {
    Change([=](TRichCharFormat& F) { F.Size = std::clamp(Value, 1, MaxFontSize); });
}
void TTextAttributes::SetStyle(TFontStyles Value) { Change([=](TRichCharFormat& F) { F.Style = Value; }); }
// 96 pixels per inch, 72 points per inch.
Integer TTextAttributes::GetHeight() const { return (GetSize() * 96 + 36) / 72; }
// The inverse of GetHeight, rounded to the nearest point: 10 points read as 13 pixels, and 13
// gives (936 + 48) / 96 = 10 again. The sign is dropped, and Int64 keeps abs and the product from
// overflowing for the lowest Integer.
void TTextAttributes::SetHeight(Integer Value) { SetSize(static_cast<Integer>((std::abs(Int64(Value)) * 72 + 48) / 96)); }

// Starts from the full set and takes out what differs between the run at the selection's start and
// the later runs that begin inside it. With bold from 0 and plain from 5, selection 3..8 loses
// caBold, but 3..5 keeps it, since the run at 5 begins at the end and is not selected. An empty
// selection counts as consistent.
TConsistentAttributes TTextAttributes::GetConsistentAttributes() const {
    const TConsistentAttributes All{caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline, caProtected};
    if (FType == atDefaultText) return All;
    const Integer Start = FRichEdit->GetSelStart(), End = Start + FRichEdit->GetSelLength();
    if (Start == End) return All;
    TConsistentAttributes Result = All;
    const TRichCharFormat& First = FRichEdit->FormatAt(Start);
    const auto& Runs = FRichEdit->FRuns;
    for (std::size_t I = FRichEdit->RunIndex(Start) + 1; I < Runs.size() && Runs[I].Start < End; ++I) {
        const TRichCharFormat& F = Runs[I].Format;
        auto Differs = [&](TConsistentAttribute A, bool D) {
            if (D) Result = Result - TConsistentAttributes{A};
        };
        Differs(caBold, F.Style.Contains(fsBold) != First.Style.Contains(fsBold));
        Differs(caItalic, F.Style.Contains(fsItalic) != First.Style.Contains(fsItalic));
        Differs(caUnderline, F.Style.Contains(fsUnderline) != First.Style.Contains(fsUnderline));
        Differs(caStrikeOut, F.Style.Contains(fsStrikeOut) != First.Style.Contains(fsStrikeOut));
        Differs(caColor, F.Color != First.Color);
        // Name, pitch and character set make up the face together, so a difference in one of them
        // is enough to drop caFace.
        Differs(caFace, F.Name != First.Name || F.Pitch != First.Pitch || F.Charset != First.Charset);
        Differs(caSize, F.Size != First.Size);
        Differs(caProtected, F.Protected != First.Protected);
    }
    return Result;
}

void TTextAttributes::Assign(TPersistent* Source) {
    // The source is read in full before anything changes: it may be attributes of this same
    // control, whose answer would shift while the runs are being edited.
    TRichCharFormat From;
    if (auto* A = dynamic_cast<TTextAttributes*>(Source)) From = A->Format();
    else if (auto* Font = dynamic_cast<TFont*>(Source)) From = FormatOfFont(Font);
    else return TPersistent::Assign(Source);
    Change([&](TRichCharFormat& F) {
        // Read for each run in turn, so a font assigned over mixed text leaves the protected
        // stretches protected and the others not.
        const bool Protected = F.Protected;
        F = From;
        if (!dynamic_cast<TTextAttributes*>(Source)) F.Protected = Protected;  // a font knows no protection
    });
}

void TTextAttributes::AssignTo(TPersistent* Dest) {
    // Protection has no place in a font and is left behind.
    auto* Font = dynamic_cast<TFont*>(Dest);
    if (!Font) return TPersistent::AssignTo(Dest);
    const TRichCharFormat F = Format();
    Font->SetName(F.Name);
    Font->SetSize(F.Size);
    Font->SetColor(F.Color);
    Font->SetStyle(F.Style);
    Font->SetPitch(F.Pitch);
    Font->SetCharset(F.Charset);
}

// ---------------------------------------------------------------------------------------------
// TParaAttributes

TRichParaFormat TParaAttributes::Format() const {
    // With several paragraphs selected, the one that holds the selection's start answers for all.
    // ParagraphOf keeps its result within FParas, so the index is valid.
    return FRichEdit->FParas[static_cast<std::size_t>(FRichEdit->ParagraphOf(FRichEdit->GetSelStart()))];
}

template <class F>
void TParaAttributes::Change(F Edit) {
    // Edit runs once for each paragraph the selection touches, so setting one field leaves the
    // paragraphs' other fields as different as they were.
    FRichEdit->EditSelectionParagraphs(Edit);
}

namespace {
// Negative values are kept down to -MaxIndent, so a first line can stand left of the rest of its
// paragraph.
Integer Indent(Integer Value) { return std::clamp(Value, -MaxIndent, MaxIndent); }
}  // namespace

void TParaAttributes::SetAlignment(TAlignment Value) { Change([=](TRichParaFormat& P) { P.Alignment = Value; }); }
void TParaAttributes::SetFirstIndent(Integer Value) { Change([=](TRichParaFormat& P) { P.FirstIndent = Indent(Value); }); }
void TParaAttributes::SetLeftIndent(Integer Value) { Change([=](TRichParaFormat& P) { P.LeftIndent = Indent(Value); }); }
void TParaAttributes::SetNumbering(TNumberingStyle Value) { Change([=](TRichParaFormat& P) { P.Numbering = Value; }); }
void TParaAttributes::SetRightIndent(Integer Value) { Change([=](TRichParaFormat& P) { P.RightIndent = Indent(Value); }); }

Integer TParaAttributes::GetTab(Integer Index) const {
    // The valid indexes are fixed by MaxTabStops, not by how many stops are set: a legal index
    // past the last stop reads as 0 rather than raising.
    if (Index < 0 || Index >= MaxTabStops)
        throw EListError(Fmt(rtl::STabIndex, {IntToStr(Index), IntToStr(MaxTabStops - 1)}));
    const TRichParaFormat P = Format();
    return static_cast<std::size_t>(Index) < P.Tabs.size() ? P.Tabs[static_cast<std::size_t>(Index)] : 0;
}

void TParaAttributes::SetTab(Integer Index, Integer Value) {
    if (Index < 0 || Index >= MaxTabStops)
        throw EListError(Fmt(rtl::STabIndex, {IntToStr(Index), IntToStr(MaxTabStops - 1)}));
    Change([=](TRichParaFormat& P) {
        // Setting a stop past the end fills the gap with zeros: index 3 on an empty list gives 0,
        // 0, 0 and the value. Each selected paragraph grows only as far as it needs.
        if (P.Tabs.size() <= static_cast<std::size_t>(Index)) P.Tabs.resize(static_cast<std::size_t>(Index) + 1, 0);
        P.Tabs[static_cast<std::size_t>(Index)] = std::clamp(Value, 0, MaxIndent);
    });
}

void TParaAttributes::SetTabCount(Integer Value) {
    // Shrinking drops the last stops, growing adds zeros, and a count outside 0..MaxTabStops is
    // brought to the nearer end.
    Change([=](TRichParaFormat& P) { P.Tabs.resize(static_cast<std::size_t>(std::clamp(Value, 0, MaxTabStops)), 0); });
}

void TParaAttributes::Assign(TPersistent* Source) {
    auto* From = dynamic_cast<TParaAttributes*>(Source);
    if (!From) return TPersistent::Assign(Source);
    // Copied first, since the source may be this control's own paragraph attributes, which read
    // the very formats being replaced.
    const TRichParaFormat Value = From->Format();
    Change([&](TRichParaFormat& P) { P = Value; });
}

// ---------------------------------------------------------------------------------------------
// Lines: the memo's own lines (so they stream in forms as a memo's do), read and written as RTF
// through the control's files and streams.

class TRichEditStrings : public TStrings {
    ZEL_CLASS(TRichEditStrings, TStrings)
public:
    // FEdit is not owned: the control creates this object in its constructor and frees it in its
    // destructor.
    explicit TRichEditStrings(TCustomRichEdit* AEdit) : FEdit(AEdit) {}
    Integer GetCount() override { return Plain()->GetCount(); }
    void Clear() override { Plain()->Clear(); }
    // A line changes as a selection replaced: the range, then the caret after it, told once.
    void Delete(Integer Index) override {
        FEdit->WithSelectionHeld([&] { Plain()->Delete(Index); });
    }
    void Insert(Integer Index, const String& S) override {
        FEdit->WithSelectionHeld([&] { Plain()->Insert(Index, S); });
    }
    void Assign(TPersistent* Source) override {
        // Another rich edit's lines bring their formats along as a whole document. Lines from
        // elsewhere have text alone and take the memo's way.
        if (auto* Other = dynamic_cast<TRichEditStrings*>(Source)) {
            FEdit->SetDocument(Other->FEdit->GetDocument());
            return;
        }
        Plain()->Assign(Source);
    }
    String GetTextStr() override { return Plain()->GetTextStr(); }
    void SetTextStr(const String& Value) override { Plain()->SetTextStr(Value); }
    void LoadFromStream(TStream* Stream) override { FEdit->LoadFromStream(Stream); }
    void SaveToStream(TStream* Stream) override { FEdit->SaveToStream(Stream); }
    // The conversion registered for the file's extension, else the control's default.
    void LoadFromFile(const String& FileName) override {
        // The stream is declared before the converter and so outlives it; both are freed if the
        // load fails halfway.
        std::unique_ptr<TFileStream, TFreeObject> Stream(new TFileStream(FileName, fmOpenRead | fmShareDenyWrite));
        std::unique_ptr<TConversion, TFreeObject> Converter(FEdit->MakeConverter(FileName));
        FEdit->LoadFromStream(Stream.get(), Converter.get());
    }
    void SaveToFile(const String& FileName) override {
        // The converter is made before the file, because fmCreate empties an existing file: if no
        // converter can be made, the old content is still there.
        std::unique_ptr<TConversion, TFreeObject> Converter(FEdit->MakeConverter(FileName));
        std::unique_ptr<TFileStream, TFreeObject> Stream(new TFileStream(FileName, fmCreate));
        FEdit->SaveToStream(Stream.get(), Converter.get());
    }

protected:
    String Get(Integer Index) override { return Plain()->GetStrings(Index); }
    void Put(Integer Index, const String& S) override {
        FEdit->WithSelectionHeld([&] { Plain()->SetStrings(Index, S); });
    }
    void AssignLines(const std::vector<String>& Lines) override {
        String Text;
        // The lines are joined so that the text is set once and not line by line. The last line
        // gets its "\r\n" too.
        for (const String& Line : Lines) Text += Line + "\r\n";
        Plain()->SetTextStr(Text);
    }

private:
    // The qualified call reaches the memo's own list. Writes made through it change the control's
    // text, and the formats follow in SyncModel.
    TStrings* Plain() const { return FEdit->TCustomMemo::GetLines(); }
    TCustomRichEdit* FEdit;
};

// ---------------------------------------------------------------------------------------------
// TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
    FDefFormat = FormatOfFont(GetFont());
    // From here on FRuns is never left empty and its first run starts at 0, and FParas has at
    // least one entry. FormatAt, RunIndex and ParagraphOf index without checking and rely on this.
    FRuns.push_back({0, FDefFormat});
    FParas.emplace_back();
    FRichLines = new TRichEditStrings(this);
    FDefAttributes = new TTextAttributes(this, atDefaultText);
    FSelAttributes = new TTextAttributes(this, atSelected);
    FParagraph = new TParaAttributes(this);
    FLayout = new TRichLayout;
}

TCustomRichEdit::~TCustomRichEdit() {
    // The attribute objects and FRichLines hold plain pointers back to this control, so a caller
    // must not keep them beyond its life.
    FParagraph->Free();
    FSelAttributes->Free();
    FDefAttributes->Free();
    FRichLines->Free();
    delete FLayout;
}

// Text this control put on the clipboard may stay there after it is gone, if OnSaveClipboard says so.
void TCustomRichEdit::BeforeDestruction() {
    // Asked only if this control has copied something and still has a window to open the clipboard
    // with.
    if (FCopied && HandleAllocated() && OpenClipboard(GetHandle())) {
        Integer Chars = 0;
        if (HGLOBAL Mem = GetClipboardData(CF_TEXT)) {
            const char* Data = static_cast<const char*>(GlobalLock(Mem));
            // The search for the terminator is bounded by the block's size, so text that fills its
            // block cannot lead the count past the end. The handle belongs to the clipboard and is
            // unlocked but not freed.
            Chars = Data ? static_cast<Integer>(strnlen(Data, GlobalSize(Mem))) : 0;
            GlobalUnlock(Mem);
        }
        try {
            // SaveClipboard answers true when no handler is set, so the text stays unless a
            // handler refuses it.
            if (Chars > 0 && !SaveClipboard(0, Chars)) EmptyClipboard();
        } catch (...) {
            // A handler that raises must not leave the clipboard open, which would shut out other
            // programs, nor skip the inherited step.
            CloseClipboard();
            TCustomMemo::BeforeDestruction();
            throw;
        }
        CloseClipboard();
    }
    TCustomMemo::BeforeDestruction();
}

// The list object stays the control's own; the content goes in through TRichEditStrings::Assign,
// with formats if Value is another rich edit's list.
void TCustomRichEdit::SetLines(TStrings* Value) { FRichLines->Assign(Value); }

void TCustomRichEdit::SetHideScrollBars(bool Value) {
    if (Value == FHideScrollBars) return;
    FHideScrollBars = Value;
    UpdateRichScrollBars();
}

void TCustomRichEdit::SetDefaultConverter(TClass Value) {
    // Null is allowed and takes the default away, after which MakeConverter falls back to plain
    // TConversion.
    if (Value) CheckConversionClass(Value);
    FDefaultConverter = Value;
}

// ---------------------------------------------------------------------------------------------
// The model

std::size_t TCustomRichEdit::RunIndex(Integer Offset) const { return RunIndexIn(FRuns, Offset); }

// The reference points into FRuns and is good only until the runs change; copy it before a split,
// a merge or an edit. A run reaches from its Start to the Start of the next.
const TRichCharFormat& TCustomRichEdit::FormatAt(Integer Offset) const { return FRuns[RunIndex(Offset)].Format; }

// Typed text takes the format of the character before it (at the start, of the one after it).
TRichCharFormat TCustomRichEdit::InsertionFormat(Integer Offset) const { return FormatAt(Offset > 0 ? Offset - 1 : 0); }

TRichCharFormat TCustomRichEdit::SelectionFormat() const {
    const Integer Start = GetSelStart();
    // With characters selected the first one decides. With a bare caret, a format chosen for
    // typing counts only if it was chosen at this very place.
    if (GetSelLength() > 0) return FormatAt(Start);
    return FTyping && FTypingAt == Start ? *FTyping : InsertionFormat(Start);
}

Integer TCustomRichEdit::ParagraphOf(Integer Offset) const {
    const auto& Starts = const_cast<TCustomRichEdit*>(this)->LineStarts();
    const auto Line = static_cast<Integer>(std::upper_bound(Starts.begin(), Starts.end(), Offset) - Starts.begin()) - 1;
    // The clamp keeps the index valid for FParas even when the number of lines and the number of
    // paragraph formats differ.
    return std::clamp(Line, 0, static_cast<Integer>(FParas.size()) - 1);
}

// Makes a run begin at Offset without changing how the text looks: runs at 0 and 10 split at 4
// become 0, 4 and 10, with the format of 0 repeated at 4. Both ends of the text are left alone, so
// no run without characters arises. Callers merge again when they are done.
void TCustomRichEdit::SplitAt(Integer Offset) {
    if (Offset <= 0 || Offset >= static_cast<Integer>(FModelText.size())) return;
    const std::size_t I = RunIndex(Offset);
    if (FRuns[I].Start == Offset) return;
    FRuns.insert(FRuns.begin() + static_cast<std::ptrdiff_t>(I) + 1, TRichRun{Offset, FRuns[I].Format});
}

// Adjacent runs of one format become one; a run left without characters goes.
void TCustomRichEdit::MergeRuns() {
    const auto Size = static_cast<Integer>(FModelText.size());
    std::vector<TRichRun> Merged;
    Merged.reserve(FRuns.size());
    for (TRichRun& R : FRuns) {
        // Runs that begin at or past the end cover no characters. In an empty text they are kept
        // for now, since one of them must carry the caret's format.
        if (R.Start >= Size && Size > 0) continue;
        // Of two runs with one start the earlier covers nothing, so the later one's format wins.
        if (!Merged.empty() && Merged.back().Start >= R.Start) Merged.back().Format = std::move(R.Format);
        else if (!Merged.empty() && Merged.back().Format == R.Format) continue;
        else Merged.push_back(std::move(R));
        // Such a replacement can make the last run equal to the one before it: A at 0, B at 5, A
        // at 5 first becomes A, A and then one run.
        if (Merged.size() >= 2 && Merged[Merged.size() - 2].Format == Merged.back().Format) Merged.pop_back();
    }
    if (Merged.empty()) Merged.push_back({0, FDefFormat});
    // Keeps the rule that the runs cover the text from its beginning: a document whose first run
    // starts at 3 has that run stretched back to 0.
    Merged.front().Start = 0;
    if (Size == 0) Merged.resize(1);
    FRuns = std::move(Merged);
}

// The text changed (typed, pasted, undone, set by code): the runs and paragraphs follow it. What
// lies before and after the change keeps its formats; new text takes the typing format.
void TCustomRichEdit::SyncModel() {
    // SetDocument leaves the whole document here before it sets the text. If exactly that text
    // arrived, its formats are taken as they are, with no comparing of old and new.
    if (FIncoming && FIncoming->Text == FText) {
        FModelText = FText;
        FRuns = std::move(FIncoming->Runs);
        FParas = std::move(FIncoming->Paragraphs);
        FIncoming.reset();
        return;
    }
    // The control ended up with another text than the document's, so its offsets no longer fit;
    // the change is handled like any other.
    FIncoming.reset();
    const String& Old = FModelText;
    const String& New = FText;
    if (Old == New) return;
    // The change is found by comparing both ends. "Hello" to "Help" keeps the prefix "Hel", with 2
    // characters deleted and 1 inserted.
    const std::size_t Common = std::min(Old.size(), New.size());
    std::size_t Prefix = 0;
    while (Prefix < Common && Old[Prefix] == New[Prefix]) ++Prefix;
    // The suffix may use only what the prefix left, or the two would overlap: for "aa" to "aaa"
    // the prefix takes 2, the suffix 0, and one character counts as inserted at 2.
    std::size_t Suffix = 0;
    while (Suffix < Common - Prefix && Old[Old.size() - 1 - Suffix] == New[New.size() - 1 - Suffix]) ++Suffix;
    // A "\r\n" is never split between the kept and the changed part.
    if (Prefix > 0 && Old[Prefix - 1] == '\r') --Prefix;
    const auto P = static_cast<Integer>(Prefix);
    const auto Deleted = static_cast<Integer>(Old.size() - Prefix - Suffix);
    const auto Inserted = static_cast<Integer>(New.size() - Prefix - Suffix);
    // Taken while FRuns still describes the old text. A chosen typing format applies only if the
    // change begins where it was chosen, and it is used up by this change.
    const TRichCharFormat Typed = FTyping && FTypingAt == P ? *FTyping : InsertionFormat(P);
    FTyping.reset();

    // The paragraph in which the change begins, counted by the line feeds before it. It is never
    // removed, so FParas cannot become empty.
    const auto Para = std::min(static_cast<std::size_t>(std::count(Old.begin(), Old.begin() + P, '\n')), FParas.size() - 1);
    const auto Removed = std::min<std::ptrdiff_t>(std::count(Old.begin() + P, Old.begin() + P + Deleted, '\n'),
                                                  static_cast<std::ptrdiff_t>(FParas.size() - Para - 1));
    const auto Added = static_cast<std::size_t>(std::count(New.begin() + P, New.begin() + P + Inserted, '\n'));
    const auto At = FParas.begin() + static_cast<std::ptrdiff_t>(Para) + 1;
    FParas.erase(At, At + Removed);
    // A copy, because the insertion may move the vector's storage. Enter thus carries a
    // paragraph's format on to the new one, and deleting a line break leaves the joined paragraph
    // with the format of the first.
    const TRichParaFormat Kept = FParas[Para];
    FParas.insert(FParas.begin() + static_cast<std::ptrdiff_t>(Para) + 1, Added, Kept);

    // With a run starting at each end of the deleted range, that range consists of whole runs and
    // the two loops below can simply leave them out.
    SplitAt(P);
    SplitAt(P + Deleted);
    std::vector<TRichRun> Runs;
    Runs.reserve(FRuns.size() + 1);
    for (TRichRun& R : FRuns) {
        if (R.Start < P) Runs.push_back(std::move(R));
    }
    if (Inserted > 0) Runs.push_back({P, Typed});
    for (TRichRun& R : FRuns) {
        // What follows the change moves by the difference: with 3 deleted and 1 inserted, a run at
        // 10 goes to 8.
        if (R.Start >= P + Deleted) Runs.push_back({R.Start + Inserted - Deleted, std::move(R.Format)});
    }
    // After the change, the text that followed starts where the change ends (if a run began there).
    if (Runs.empty()) Runs.push_back({0, Typed});
    FRuns = std::move(Runs);
    // Old refers to FModelText and SplitAt measures by it, so it may change only now; MergeRuns
    // then needs the new length to drop runs past the end.
    FModelText = New;
    // A deleted range that held the start of the run after it leaves that run's format in place.
    MergeRuns();
}

void TCustomRichEdit::Change() {
    // The formats are brought up to date before the inherited Change, so code that runs from there
    // finds runs and paragraphs that match the new text.
    SyncModel();
    FormatChanged();
    TCustomMemo::Change();
}

void TCustomRichEdit::FormatChanged() {
    // Done even while loading or being destroyed, so the next use of the layout builds it afresh;
    // scrolling, painting and events wait until the control is ready.
    FLayout->Valid = false;
    if (FComponentState.Contains(csLoading) || Destroying()) return;
    ScrollIntoView();
    Invalidate();
    if (FOnResizeRequest.Assigned()) {
        const TRect Area = TextRect();
        // The height of the laid out text plus what the control uses around its text area: 120 of
        // text in a control 100 high with an area of 96 asks for 124.
        const TRect Wanted{0, 0, GetWidth(), Layout().Height + (GetHeight() - Area.Height())};
        if (Wanted != FLastRequest) {
            // Stored before the event is fired: a handler that resizes the control may lead back
            // here, and an equal request then ends the circle.
            FLastRequest = Wanted;
            RequestSize(Wanted);
        }
    }
}

TRichDocument TCustomRichEdit::GetDocument() const { return {FModelText, FRuns, FParas}; }

TRichDocument TCustomRichEdit::GetSelDocument() const {
    const Integer Start = GetSelStart(), End = Start + GetSelLength();
    TRichDocument D;
    // The parts are rebased to the selection: for 6..12 over runs at 4 and 10 the copy has runs at
    // 0 and 4. The first run is taken even when nothing is selected, so the document always has
    // one.
    D.Text = FModelText.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
    for (std::size_t I = RunIndex(Start); I < FRuns.size() && (FRuns[I].Start < End || D.Runs.empty()); ++I)
        D.Runs.push_back({std::max(FRuns[I].Start - Start, 0), FRuns[I].Format});
    const Integer First = ParagraphOf(Start), Last = ParagraphOf(End);
    D.Paragraphs.assign(FParas.begin() + First, FParas.begin() + Last + 1);
    // One paragraph format for each line feed and one more, whatever ParagraphOf found, as
    // SetDocument and SyncModel expect.
    D.Paragraphs.resize(static_cast<std::size_t>(std::count(D.Text.begin(), D.Text.end(), '\n')) + 1);
    return D;
}

void TCustomRichEdit::InsertDocument(const TRichDocument& Value) {
    // The selection after the paste is told with the pasted formats in place.
    WithSelectionHeld([&] {
        const Integer Start = GetSelStart();
        // The length of the text outside the selection. What is inserted is measured from the
        // result, since the control may take less than it was offered: 50 characters with 10
        // selected leave 40, so a result of 60 means 20 went in.
        const auto Before = static_cast<Integer>(FModelText.size()) - GetSelLength();
        ReplaceSelection(Value.Text, true);
        const Integer Inserted = static_cast<Integer>(FModelText.size()) - Before;
        if (Inserted <= 0) return;
        // The inserted text in its own formats: runs clipped to what went in, then its paragraphs.
        for (std::size_t I = 0; I < Value.Runs.size(); ++I) {
            // Runs are moved to the insertion point and clipped to what went in; one that falls
            // wholly behind the clipped end comes out empty and is skipped.
            const Integer From = Start + std::clamp(Value.Runs[I].Start, 0, Inserted);
            const Integer To = Start + (I + 1 < Value.Runs.size() ? std::clamp(Value.Runs[I + 1].Start, 0, Inserted) : Inserted);
            if (From >= To) continue;
            // Splitting at both ends keeps the format from spreading to the text around the
            // insertion.
            SplitAt(From);
            SplitAt(To);
            for (std::size_t R = RunIndex(From); R < FRuns.size() && FRuns[R].Start < To; ++R) FRuns[R].Format = Value.Runs[I].Format;
        }
        MergeRuns();
        // The paragraph that receives the text keeps its own format; the pasted ones apply from
        // the next on. The last of them also holds the text that followed the caret.
        const Integer First = ParagraphOf(Start), Last = ParagraphOf(Start + Inserted);
        for (Integer P = First + 1; P <= Last && static_cast<std::size_t>(P - First) < Value.Paragraphs.size(); ++P)
            FParas[static_cast<std::size_t>(P)] = Value.Paragraphs[static_cast<std::size_t>(P - First)];
        FormatChanged();
    });
}

namespace {
Cardinal RichTextFormat() {
    // The system gives the same number for the same name to all programs, so asking once is
    // enough.
    static const Cardinal Format = RegisterClipboardFormat("Rich Text Format");
    return Format;
}
// Needs the clipboard open. After SetClipboardData succeeds the block belongs to the system, so it
// is not freed here.
void PutOnClipboard(Cardinal Format, const String& Data) {
    HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, Data.size() + 1);
    std::memcpy(GlobalLock(Mem), Data.data(), Data.size());
    GlobalUnlock(Mem);
    SetClipboardData(Format, Mem);
}
}  // namespace

void TCustomRichEdit::CopyRichText() {
    if (GetSelLength() == 0 || !OpenClipboard(GetHandle())) return;
    // Clears the formats others left and makes this window the owner. Both forms of the text then
    // go in under one opening, so programs without RTF can still paste.
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, GetSelText());
    PutOnClipboard(RichTextFormat(), WriteRTF(GetSelDocument()));
    CloseClipboard();
    // Makes BeforeDestruction ask whether the text may outlive the control.
    FCopied = true;
}

void TCustomRichEdit::CutRichText() {
    if (GetReadOnly() || GetSelLength() == 0) return;
    // The copy comes first because it reads the selection that the next step removes.
    CopyRichText();
    ReplaceSelection("", true);
}

void TCustomRichEdit::PasteRichText() {
    if (GetReadOnly() || !OpenClipboard(GetHandle())) return;
    String Rtf;
    if (HGLOBAL Mem = GetClipboardData(RichTextFormat())) {
        const char* Data = static_cast<const char*>(GlobalLock(Mem));
        Rtf.assign(Data, strnlen(Data, GlobalSize(Mem)));
        GlobalUnlock(Mem);
    }
    // Closed before anything is inserted, so event handlers run by the change do not find the
    // clipboard held open.
    CloseClipboard();
    try {
        // ReadRTF finishes before the insertion starts, so bad RTF is found while the text is
        // still untouched. The format at the caret is passed as the one to start from.
        if (LooksLikeRTF(Rtf)) return InsertDocument(ReadRTF(Rtf, InsertionFormat(GetSelStart())));
    } catch (const ERTFError&) {
        // Another program's bad RTF: the text it gave goes in instead.
    }
    PasteFromClipboard();
}

void TCustomRichEdit::SetDocument(const TRichDocument& Value) {
    TRichDocument D = Value;
    // Made whole: a paragraph format per paragraph, runs in order from 0.
    D.Paragraphs.resize(static_cast<std::size_t>(std::count(D.Text.begin(), D.Text.end(), '\n')) + 1);
    if (D.Runs.empty()) D.Runs.push_back({0, FDefFormat});
    auto ByStart = [](const TRichRun& A, const TRichRun& B) { return A.Start < B.Start; };
    // A stable sort keeps runs with one start in their given order, and MergeRuns lets the last of
    // them win.
    if (!std::is_sorted(D.Runs.begin(), D.Runs.end(), ByStart)) std::stable_sort(D.Runs.begin(), D.Runs.end(), ByStart);
    FTyping.reset();
    // With an equal text there may be no change to react to, so the formats are put in directly.
    if (D.Text == FText) {
        FModelText = D.Text;
        FRuns = std::move(D.Runs);
        FParas = std::move(D.Paragraphs);
        MergeRuns();
        FormatChanged();
        return;
    }
    // Must be in place before SetText: the change it causes runs SyncModel, which looks here for
    // the formats.
    FIncoming = std::move(D);
    try {
        SetText(FIncoming->Text);
    } catch (...) {
        // Left behind, the document would lend its formats to some later change that happened to
        // give the same text.
        FIncoming.reset();
        throw;
    }
    if (FIncoming) SyncModel();  // no change reached the control (it has no text messages yet)
    // SyncModel takes a document's runs unmerged, so they are brought into order here.
    MergeRuns();
    FormatChanged();
}

void TCustomRichEdit::SetDefaultFormat(const TRichCharFormat& Value) {
    const TRichCharFormat Old = FDefFormat;
    FDefFormat = Value;
    // Only runs equal to the old default in every field follow it. Text that differs in one field,
    // say a bold word, keeps its whole format, size and face included.
    for (TRichRun& R : FRuns)
        if (R.Format == Old) R.Format = Value;
    MergeRuns();
    FormatChanged();
}

void TCustomRichEdit::EditSelectionFormat(const std::function<void(TRichCharFormat&)>& Edit) {
    const Integer Start = GetSelStart(), End = Start + GetSelLength();
    if (Start == End) {
        // No characters to change: the new format waits for typing at this caret place.
        // SelectionFormat returns one already waiting, so choosing bold and then italic gives
        // both.
        TRichCharFormat F = SelectionFormat();
        Edit(F);
        FTyping = F;
        FTypingAt = Start;
        // An empty text shows its caret in the format typing will give.
        if (FModelText.empty()) {
            FRuns.front().Format = F;
            FormatChanged();
        }
        return;
    }
    // One run over 0..10 with 3..6 selected becomes runs at 0, 3 and 6, and only the one at 3 is
    // edited. MergeRuns joins them again if the edit changed nothing.
    SplitAt(Start);
    SplitAt(End);
    for (std::size_t I = RunIndex(Start); I < FRuns.size() && FRuns[I].Start < End; ++I) Edit(FRuns[I].Format);
    MergeRuns();
    FormatChanged();
}

void TCustomRichEdit::EditSelectionParagraphs(const std::function<void(TRichParaFormat&)>& Edit) {
    // The paragraph holding the end offset is included: in "ab\r\ncd" a selection of 0..4 ends at
    // the start of the second line, so both paragraphs change.
    const Integer First = ParagraphOf(GetSelStart()), Last = ParagraphOf(GetSelStart() + GetSelLength());
    for (Integer P = First; P <= Last; ++P) Edit(FParas[static_cast<std::size_t>(P)]);
    FormatChanged();
}

void TCustomRichEdit::CMFontChanged(TMessage& Message) {
    TCustomEdit::CMFontChanged(Message);
    // The control's font is the default text's.
    TRichCharFormat F = FormatOfFont(GetFont());
    // A font carries no protection; without this line a mere change of font would reset it for the
    // default text.
    F.Protected = FDefFormat.Protected;
    if (F != FDefFormat) SetDefaultFormat(F);
}

// ---------------------------------------------------------------------------------------------
// Selection, protection and the keys

void TCustomRichEdit::SelectionChanged() {
    if (Destroying()) return;
    // While held, a move is only noted, and WithSelectionHeld tells it once at the end.
    if (FSelectionHeld > 0) {
        FSelectionMoved = true;
        return;
    }
    // A format chosen for typing lapses once the caret leaves its place or characters are
    // selected.
    if (GetSelLength() > 0 || GetSelStart() != FTypingAt) FTyping.reset();
    ScrollIntoView();
    PlaceRichCaret();
    SelectionChange();
}

// Holds can nest, and only the outermost release tells. InsertDocument uses this so that
// OnSelectionChange handlers see the pasted text already in its formats.
void TCustomRichEdit::WithSelectionHeld(const std::function<void()>& Step) {
    auto Release = [this] {
        if (--FSelectionHeld > 0 || !FSelectionMoved) return;
        // Cleared before telling, so a handler that starts a hold of its own begins with a fresh
        // mark.
        FSelectionMoved = false;
        SelectionChanged();
    };
    ++FSelectionHeld;
    try {
        Step();
    } catch (...) {
        Release();  // what moved before the failure is still told
        throw;
    }
    Release();
}

void TCustomRichEdit::SelectionChange() { Fire(FOnSelectionChange, this); }

bool TCustomRichEdit::ProtectChange(Integer StartPos, Integer EndPos) {
    // Without a handler the answer stays false, so protected text cannot be changed by the keys.
    bool Allow = false;
    Fire(FOnProtectChange, this, StartPos, EndPos, Allow);
    return Allow;
}

void TCustomRichEdit::RequestSize(const TRect& Rect) { Fire(FOnResizeRequest, this, Rect); }

bool TCustomRichEdit::SaveClipboard(Integer NumObjects, Integer NumChars) {
    // The opposite default to ProtectChange: without a handler the clipboard keeps its text.
    bool Save = true;
    Fire(FOnSaveClipboard, this, NumObjects, NumChars, Save);
    return Save;
}

bool TCustomRichEdit::RangeProtected(Integer Start, Integer End) const {
    // For a bare caret the question is whether typed text would itself be protected. An empty text
    // never counts as protected, or nothing could be typed into it.
    if (Start == End) return (FTyping && FTypingAt == Start ? *FTyping : InsertionFormat(Start)).Protected && !FModelText.empty();
    for (std::size_t I = RunIndex(Start); I < FRuns.size() && FRuns[I].Start < End; ++I)
        if (FRuns[I].Format.Protected) return true;
    return false;
}

// The event is raised only when the range touches protected text; other changes go through
// unasked.
bool TCustomRichEdit::MayChange(Integer Start, Integer End) { return !RangeProtected(Start, End) || ProtectChange(Start, End); }

void TCustomRichEdit::KeyDown(Word& Key, TShiftState Shift) {
    TCustomMemo::KeyDown(Key, Shift);
    if (Key == VK_DELETE && !GetReadOnly()) {
        Integer Start = GetSelStart(), End = Start + GetSelLength();
        // Delete without a selection takes the next character, or both bytes of a "\r\n". At the
        // end of the text the range stays empty and there is nothing to ask.
        if (Start == End) End = std::min<Integer>(Start + (FModelText.compare(static_cast<std::size_t>(Start), 2, "\r\n") == 0 ? 2 : 1),
                                                  static_cast<Integer>(FModelText.size()));
        if (Start < End && !MayChange(Start, End)) Key = 0;
        return;
    }
    // Up and Down, Home and End move by the lines as painted here.
    const bool Ctrl = Shift.Contains(ssCtrl);
    if (Key != VK_UP && Key != VK_DOWN && ((Key != VK_HOME && Key != VK_END) || Ctrl)) return;
    const TRichLayout& L = Layout();
    if (L.Lines.empty()) return;
    const Integer Caret = GetCaret();
    const std::size_t Line = L.LineOf(Caret);
    Integer To = Caret;
    if (Key == VK_HOME) To = L.Lines[Line].Start;
    else if (Key == VK_END) To = L.Lines[Line].End;
    else {
        // Up on the first line and Down on the last stay on that line.
        const std::size_t Target = Key == VK_UP ? (Line == 0 ? 0 : Line - 1) : std::min(Line + 1, L.Lines.size() - 1);
        const TPoint P = OffsetPoint(Caret);
        const TRect Area = TextRect();
        // Aims for the caret's present horizontal place in the other line, measured from the left
        // of the text area.
        To = L.OffsetInLine(Target, P.X - Area.Left);
    }
    // The end of the selection opposite the caret: for 3..8 with the caret at 3 it is 8. Shift
    // keeps it in place while the caret moves; without a selection it is the caret itself.
    const Integer Anchor = Caret == GetSelStart() ? GetSelStart() + GetSelLength() : GetSelStart();
    Select(Shift.Contains(ssShift) ? Anchor : To, To);
    // The key is used up, so the edit does not move the caret by its own rows as well.
    Key = 0;
}

void TCustomRichEdit::KeyPress(char& Key) {
    TCustomMemo::KeyPress(Key);
    if (Key == 3) {  // Ctrl+C: the text and its formats
        CopyRichText();
        Key = 0;
        return;
    }
    // Copying was handled above and so works in a read-only control; from here on only keys that
    // change the text matter.
    if (Key == 0 || GetReadOnly()) return;
    const auto B = static_cast<unsigned char>(Key);
    const bool Edits = B >= 32 || Key == '\r' || Key == '\t' || Key == VK_BACK || Key == 22 || Key == 24 || Key == 26;
    if (!Edits) return;
    Integer Start = GetSelStart(), End = Start + GetSelLength();
    if (Key == 26) {  // an undo may change anything
        Start = 0;
        End = static_cast<Integer>(FModelText.size());
    } else if (Key == VK_BACK && Start == End && Start > 0) {
        // Backspace touches what lies before the caret, and a "\r\n" goes as a pair. At the start
        // of the text the range stays empty.
        Start -= Start >= 2 && FModelText.compare(static_cast<std::size_t>(Start) - 2, 2, "\r\n") == 0 ? 2 : 1;
    }
    if (!MayChange(Start, End)) {
        Key = 0;
        return;
    }
    // Cut and paste carry the formats.
    if (Key == 24) CutRichText();
    if (Key == 22) PasteRichText();
    // The rich versions have done the work; a key let through would have the edit cut or paste a
    // second time.
    if (Key == 24 || Key == 22) Key = 0;
}

void TCustomRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && !Shift.Contains(ssDouble)) {
        // Focus is taken before selecting. MouseMove extends a selection only while the control
        // has it.
        if (CanFocus() && !Focused()) SetFocus();
        const Integer At = OffsetAtPoint(X, Y);
        const Integer Caret = GetCaret();
        const Integer Anchor = Caret == GetSelStart() ? GetSelStart() + GetSelLength() : GetSelStart();
        Select(Shift.Contains(ssShift) ? Anchor : At, At);
    }
    // The edit's own placing of the caret works on its rows, not on these lines.
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomRichEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (Shift.Contains(ssLeft) && Focused()) {
        const Integer Caret = GetCaret();
        const Integer Anchor = Caret == GetSelStart() ? GetSelStart() + GetSelLength() : GetSelStart();
        Select(Anchor, OffsetAtPoint(X, Y));
    }
    TWinControl::MouseMove(Shift, X, Y);
}

// After every message the formats follow the text (a WM_SETTEXT sent straight to the window
// too) and the caret stands where these lines put it, wherever the edit placed its own.
void TCustomRichEdit::WndProc(TMessage& Message) {
    TCustomMemo::WndProc(Message);
    if (Destroying()) return;
    // A cheap test, since it runs after every message: a difference in length shows a change that
    // did not come through Change. WM_SETTEXT is named because a new text can have the old length.
    if (FText.size() != FModelText.size() || Message.Msg == WM_SETTEXT) {
        SyncModel();
        FormatChanged();
    }
    // Reading the text (which a change does first) moves nothing, even while the edit's caret
    // already stands after text not yet put in.
    if (Message.Msg == WM_PAINT || Message.Msg == WM_NCPAINT || Message.Msg == WM_GETTEXT || Message.Msg == WM_GETTEXTLENGTH)
        return;
    PlaceRichCaret();
}

bool TCustomRichEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    // The inherited method has first say, and if it handled the wheel nothing scrolls here.
    if (TCustomMemo::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // Three lines of the default format for a full notch: a delta of -240 is two notches and adds
    // six line steps to FTopY.
    SetTopY(FTopY - WheelDelta / WHEEL_DELTA * 3 * TRichLayout::LineStep(FDefFormat));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Searching

Integer TCustomRichEdit::FindText(const String& SearchStr, Integer StartPos, Integer Length, TSearchTypes Options) {
    const auto Size = static_cast<Integer>(FText.size());
    const Integer From = std::clamp(StartPos, 0, Size);
    // A negative Length searches to the end. The sum is made in Int64, so a huge Length is clamped
    // instead of overflowing. A match has to lie wholly inside the range.
    const Integer To = Length < 0 ? Size : static_cast<Integer>(std::clamp<Int64>(Int64(From) + Length, From, Size));
    if (SearchStr.empty() || To - From < static_cast<Integer>(SearchStr.size())) return -1;
    const bool MatchCase = Options.Contains(stMatchCase);
    const std::string_view Text = std::string_view(FText).substr(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From));
    // A position found in the lowered copy is used in the text itself, so lowering has to leave
    // each character at its offset.
    const String Hay = MatchCase ? String(Text) : Lower(String(Text));
    const String Needle = MatchCase ? SearchStr : Lower(SearchStr);
    for (std::size_t At = Hay.find(Needle); At != String::npos; At = Hay.find(Needle, At + 1)) {
        const auto Pos = static_cast<Integer>(At) + From;
        // The neighbours are looked up in the whole text, not in the range, so a range that starts
        // inside a word does not make its rest a whole word. In "concat cat" the search for "cat"
        // passes over 3, where "n" stands before it, and returns 7.
        if (Options.Contains(stWholeWord)) {
            const auto End = static_cast<std::size_t>(Pos) + Needle.size();
            if (Pos > 0 && IsWordByte(FText[static_cast<std::size_t>(Pos) - 1])) continue;
            if (End < FText.size() && IsWordByte(FText[End])) continue;
        }
        return Pos;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Files, streams and conversions

void TCustomRichEdit::RegisterConversionFormat(const String& AExtension, TClass AConversionClass) {
    CheckConversionClass(AConversionClass);
    String Ext = Lower(AExtension);
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    // A later registration for an extension replaces the earlier one. An empty extension serves
    // file names that have none.
    ConversionFormats()[Ext] = AConversionClass;
}

TClass TCustomRichEdit::ConversionFormatOf(const String& FileName) {
    const auto It = ConversionFormats().find(ExtensionOf(FileName));
    return It == ConversionFormats().end() ? nullptr : It->second;
}

TConversion* TCustomRichEdit::MakeConverter(const String& FileName) const {
    // The class registered for the file's extension comes first, then the control's default, then
    // plain TConversion. The caller owns the new object and must release it with Free.
    TClass C = FileName.empty() ? nullptr : ConversionFormatOf(FileName);
    if (!C) C = FDefaultConverter ? FDefaultConverter : TConversion::StaticClass();
    return static_cast<TConversion*>(C->Create());
}

void TCustomRichEdit::LoadFromStream(TStream* Stream, TConversion* Converter) {
    if (!Stream) throw EStreamError(Fmt(rtl::SNoStream, {ClassName(), "LoadFromStream"}));
    // Own holds only a converter made here; one passed in stays the caller's and is not freed.
    std::unique_ptr<TConversion, TFreeObject> Own(Converter ? nullptr : MakeConverter(""));
    TConversion* Through = Converter ? Converter : Own.get();
    std::vector<char> Buffer(ConversionBufferSize);
    const TRegisteredBlock Registered(Buffer.data(), Buffer.size());
    String Data;
    while (true) {
        const Integer Count = Through->ConvertReadStream(Stream, Buffer.data(), ConversionBufferSize);
        if (Count <= 0) break;
        // A count larger than the buffer would make the append below read past its end.
        if (Count > ConversionBufferSize)
            throw EReadError(Fmt(rtl::SConversionOverrun, {Through->ClassName(), IntToStr(Count), IntToStr(ConversionBufferSize)}));
        Data.append(Buffer.data(), static_cast<std::size_t>(Count));
    }
    // All data is read before the document is touched, so a failing stream or converter leaves the
    // old content in place. With PlainText set, RTF goes in as the characters it is written with.
    SetDocument(!FPlainText && LooksLikeRTF(Data) ? ReadRTF(Data, FDefFormat) : PlainDocument(Data, FDefFormat));
}

void TCustomRichEdit::SaveToStream(TStream* Stream, TConversion* Converter) {
    if (!Stream) throw EStreamError(Fmt(rtl::SNoStream, {ClassName(), "SaveToStream"}));
    std::unique_ptr<TConversion, TFreeObject> Own(Converter ? nullptr : MakeConverter(""));
    TConversion* Through = Converter ? Converter : Own.get();
    // The whole text is made up front and then cut into chunks, so a converter may get a chunk
    // that ends in the middle of a word or an RTF command.
    const String Data = FPlainText ? FText : WriteRTF(GetDocument());
    std::vector<char> Buffer(ConversionBufferSize);
    const TRegisteredBlock Registered(Buffer.data(), Buffer.size());
    for (std::size_t At = 0; At < Data.size();) {
        const auto Chunk = static_cast<Integer>(std::min<std::size_t>(Data.size() - At, Buffer.size()));
        std::memcpy(Buffer.data(), Data.data() + At, static_cast<std::size_t>(Chunk));
        const Integer Written = Through->ConvertWriteStream(Stream, Buffer.data(), Chunk);
        // A converter has to report how many bytes it took from the buffer, even if it wrote
        // another number to the stream; any other count is treated as failure.
        if (Written != Chunk)
            throw EWriteError(Fmt(rtl::SConversionShortWrite, {Through->ClassName(), IntToStr(Written), IntToStr(Chunk)}));
        At += static_cast<std::size_t>(Chunk);
    }
}

// ---------------------------------------------------------------------------------------------
// Publishing

void TCustomRichEdit::Publish(TClassBuilder<TCustomRichEdit>& c) {
    c.Message<CM_FONTCHANGED, &TCustomRichEdit::CMFontChanged>();
    c.Message<WM_VSCROLL, &TCustomRichEdit::WMVScroll>();
}

void TRichEdit::Publish(TClassBuilder<TRichEdit>& c) {
    PublishInherited(c, igAlign | igOwnColor | igCtl3D | igFont | igTabStop | igIme | igFocusEvents | igKeyEvents |
                            igMouseEvents);
    c.Property<&TRichEdit::GetAlignment, &TRichEdit::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TRichEdit::GetBorderStyle, &TRichEdit::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TRichEdit::GetBorderWidth, &TRichEdit::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TRichEdit::GetHideSelection, &TRichEdit::SetHideSelection>("HideSelection").Default(true);
    c.Property<&TRichEdit::GetHideScrollBars, &TRichEdit::SetHideScrollBars>("HideScrollBars").Default(true);
    c.Property<&TRichEdit::GetPlainText, &TRichEdit::SetPlainText>("PlainText").Default(false);
    c.Property<&TRichEdit::GetLines, &TRichEdit::SetLines>("Lines");
    c.Property<&TRichEdit::GetMaxLength, &TRichEdit::SetMaxLength>("MaxLength").Default(0);
    c.Property<&TRichEdit::GetReadOnly, &TRichEdit::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TRichEdit::GetScrollBars, &TRichEdit::SetScrollBars>("ScrollBars").Default(ssNone);
    c.Property<&TRichEdit::GetWantReturns, &TRichEdit::SetWantReturns>("WantReturns").Default(true);
    c.Property<&TRichEdit::GetWantTabs, &TRichEdit::SetWantTabs>("WantTabs").Default(false);
    c.Property<&TRichEdit::GetWordWrap, &TRichEdit::SetWordWrap>("WordWrap").Default(true);
    c.Property<&TRichEdit::GetOnChange, &TRichEdit::SetOnChange>("OnChange");
    c.Property<&TRichEdit::GetOnMouseWheel, &TRichEdit::SetOnMouseWheel>("OnMouseWheel");
    c.Property<&TRichEdit::GetOnMouseWheelDown, &TRichEdit::SetOnMouseWheelDown>("OnMouseWheelDown");
    c.Property<&TRichEdit::GetOnMouseWheelUp, &TRichEdit::SetOnMouseWheelUp>("OnMouseWheelUp");
    c.Property<&TRichEdit::GetOnProtectChange, &TRichEdit::SetOnProtectChange>("OnProtectChange");
    c.Property<&TRichEdit::GetOnResizeRequest, &TRichEdit::SetOnResizeRequest>("OnResizeRequest");
    c.Property<&TRichEdit::GetOnSaveClipboard, &TRichEdit::SetOnSaveClipboard>("OnSaveClipboard");
    c.Property<&TRichEdit::GetOnSelectionChange, &TRichEdit::SetOnSelectionChange>("OnSelectionChange");
}
