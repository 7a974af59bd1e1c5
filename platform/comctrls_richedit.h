// Rich edits: a memo whose text carries a character format per run and a paragraph format per
// paragraph (line). The memo's editing machine is reused as it is (caret, selection, keys, undo,
// the clipboard's text); the rich edit keeps its formats in step with every change of the text,
// paints the runs in their fonts with bullets, alignment and indents, and reads and writes RTF
// (platform/comctrls_rtf.h). Offsets (SelStart, FindText, OnProtectChange) count the text's bytes,
// a line break "\r\n" as two, as the memo's do.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/comctrls_common.h"
#include "platform/comctrls_rtf.h"
#include "platform/stdctrls.h"

class TCustomRichEdit;
struct TRichLayout;

ZEL_ENUM(TAttributeType, Byte, atSelected, atDefaultText)
ZEL_ENUM(TConsistentAttribute, Byte, caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline, caProtected)
using TConsistentAttributes = TSet<TConsistentAttribute, Byte>;
ZEL_ENUM(TSearchType, Byte, stWholeWord, stMatchCase)
using TSearchTypes = TSet<TSearchType, Byte>;

// The character format of a rich edit's selection (atSelected: with an empty selection, the format
// typing will give) or of its default text (atDefaultText: the format of text that has none of
// its own; changing it changes the runs that are in the default format).
class TTextAttributes : public TPersistent {
    ZEL_CLASS(TTextAttributes, TPersistent)
public:
    TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType);
    // From another TTextAttributes or a TFont.
    void Assign(TPersistent* Source) override;

    TFontCharset GetCharset() const { return Format().Charset; }
    void SetCharset(TFontCharset Value);
    TColor GetColor() const { return Format().Color; }
    void SetColor(TColor Value);
    // Which attributes are the same over the whole selection (all of them for the default text).
    TConsistentAttributes GetConsistentAttributes() const;
    String GetName() const { return Format().Name; }
    void SetName(const String& Value);
    TFontPitch GetPitch() const { return Format().Pitch; }
    void SetPitch(TFontPitch Value);
    bool GetProtected() const { return Format().Protected; }
    void SetProtected(bool Value);
    // Points (1 .. MaxFontSize).
    Integer GetSize() const { return Format().Size; }
    void SetSize(Integer Value);
    TFontStyles GetStyle() const { return Format().Style; }
    void SetStyle(TFontStyles Value);
    // Pixels at 96 pixels per inch.
    Integer GetHeight() const;
    void SetHeight(Integer Value);

protected:
    void AssignTo(TPersistent* Dest) override;  // into a TFont

private:
    TRichCharFormat Format() const;
    template <class F>
    void Change(F Edit);
    TCustomRichEdit* FRichEdit;
    TAttributeType FType;
};

// The paragraph format of the paragraphs the selection touches (read from the first of them).
class TParaAttributes : public TPersistent {
    ZEL_CLASS(TParaAttributes, TPersistent)
public:
    explicit TParaAttributes(TCustomRichEdit* AOwner) : FRichEdit(AOwner) {}
    void Assign(TPersistent* Source) override;

    TAlignment GetAlignment() const { return Format().Alignment; }
    void SetAlignment(TAlignment Value);
    Integer GetFirstIndent() const { return Format().FirstIndent; }
    void SetFirstIndent(Integer Value);
    Integer GetLeftIndent() const { return Format().LeftIndent; }
    void SetLeftIndent(Integer Value);
    TNumberingStyle GetNumbering() const { return Format().Numbering; }
    void SetNumbering(TNumberingStyle Value);
    Integer GetRightIndent() const { return Format().RightIndent; }
    void SetRightIndent(Integer Value);
    // Tab stops 0 .. MaxTabStops - 1 (pixels); those at or past TabCount read 0. Setting one past
    // TabCount sets the stops up to it.
    Integer GetTab(Integer Index) const;
    void SetTab(Integer Index, Integer Value);
    Integer GetTabCount() const { return static_cast<Integer>(Format().Tabs.size()); }
    void SetTabCount(Integer Value);  // 0 .. MaxTabStops; new stops are 0

private:
    TRichParaFormat Format() const;
    template <class F>
    void Change(F Edit);
    TCustomRichEdit* FRichEdit;
};

// How a rich edit's file bytes pass between a stream and the control: through a buffer of the
// size the control gives, a chunk at a time. A descendant may convert on the way (and is found by
// a file's extension through RegisterConversionFormat).
class TConversion : public TObject {
    ZEL_CLASS(TConversion, TObject)
public:
    TConversion() = default;
    // At most BufSize bytes from Stream into Buffer (library memory of BufSize bytes): the count.
    virtual Integer ConvertReadStream(TStream* Stream, char* Buffer, Integer BufSize);
    // BufSize bytes of Buffer into Stream: the count written.
    virtual Integer ConvertWriteStream(TStream* Stream, char* Buffer, Integer BufSize);
};

using TRichEditProtectChange = TClosure<void(TObject* Sender, Integer StartPos, Integer EndPos, bool& AllowChange)>;
using TRichEditResizeEvent = TClosure<void(TObject* Sender, TRect Rect)>;
using TRichEditSaveClipboard = TClosure<void(TObject* Sender, Integer NumObjects, Integer NumChars, bool& SaveClipboard)>;

class TCustomRichEdit : public TCustomMemo {
    ZEL_CLASS(TCustomRichEdit, TCustomMemo)
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    void BeforeDestruction() override;
    static void Publish(TClassBuilder<TCustomRichEdit>& c);

    // Where SearchStr first stands inside [StartPos, StartPos + Length) (a negative Length: to the
    // end), as a whole word with stWholeWord, with the same capitals only with stMatchCase; -1
    // when it does not.
    Integer FindText(const String& SearchStr, Integer StartPos, Integer Length, TSearchTypes Options);
    // Prints the text on pages of PageRect (an empty rectangle: a 96 pixels-per-inch A4 sheet with
    // margins of an inch). There is no printer here: each page is drawn into a bitmap and saved as
    // the PNG file "<Caption>-<n>.png" (n from 1; characters no file name may hold made '_') in
    // PrintFolder(). Gives nothing back; PrintedPages() lists the files of the last print.
    void Print(const String& Caption);
    static const String& PrintFolder();
    static void SetPrintFolder(const String& Folder);  // "" is the current folder
    const std::vector<String>& PrintedPages() const noexcept { return FPrintedPages; }

    // The conversion class used for files of that extension (".rtf" or "rtf", without regard to
    // case); a class that is no TConversion is refused with EInvalidOperation.
    static void RegisterConversionFormat(const String& AExtension, TClass AConversionClass);
    // The class registered for FileName's extension, or nullptr.
    static TClass ConversionFormatOf(const String& FileName);

    // The whole document (text and formats), and replacing it in one change of the text.
    TRichDocument GetDocument() const;
    // The selection's part of the document.
    TRichDocument GetSelDocument() const;
    // Puts Value in place of the selection as typing would (MaxLength, ReadOnly), with its formats.
    void InsertDocument(const TRichDocument& Value);
    // The clipboard in text and in RTF ("Rich Text Format"); a paste takes the RTF when it is there.
    void CopyRichText();
    void CutRichText();
    void PasteRichText();
    void SetDocument(const TRichDocument& Value);
    // The file's bytes through a conversion object (DefaultConverter's when none is given): RTF
    // unless PlainText or the bytes are no RTF; a bad RTF file raises ERTFError and changes nothing.
    void LoadFromStream(TStream* Stream, TConversion* Converter = nullptr);
    void SaveToStream(TStream* Stream, TConversion* Converter = nullptr);

    TStrings* GetLines() const noexcept { return FRichLines; }
    void SetLines(TStrings* Value);
    TTextAttributes* GetDefAttributes() const noexcept { return FDefAttributes; }
    void SetDefAttributes(TTextAttributes* Value) { FDefAttributes->Assign(Value); }
    TTextAttributes* GetSelAttributes() const noexcept { return FSelAttributes; }
    void SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
    TParaAttributes* GetParagraph() const noexcept { return FParagraph; }
    // A TConversion class (EInvalidOperation for another class; nullptr is TConversion).
    TClass GetDefaultConverter() const noexcept { return FDefaultConverter; }
    void SetDefaultConverter(TClass Value);
    TRect GetPageRect() const noexcept { return FPageRect; }
    void SetPageRect(TRect Value) noexcept { FPageRect = Value; }

    // Protected in the library's sense (the ready class publishes them).
    // Scroll bars show only while the text overflows (else they stay, disabled).
    bool GetHideScrollBars() const noexcept { return FHideScrollBars; }
    void SetHideScrollBars(bool Value);
    // Lines read and write plain text instead of RTF.
    bool GetPlainText() const noexcept { return FPlainText; }
    void SetPlainText(bool Value) noexcept { FPlainText = Value; }
    TRichEditSaveClipboard GetOnSaveClipboard() const noexcept { return FOnSaveClipboard; }
    void SetOnSaveClipboard(TRichEditSaveClipboard Value) noexcept { FOnSaveClipboard = Value; }
    TNotifyEvent GetOnSelectionChange() const noexcept { return FOnSelectionChange; }
    void SetOnSelectionChange(TNotifyEvent Value) noexcept { FOnSelectionChange = Value; }
    TRichEditProtectChange GetOnProtectChange() const noexcept { return FOnProtectChange; }
    void SetOnProtectChange(TRichEditProtectChange Value) noexcept { FOnProtectChange = Value; }
    TRichEditResizeEvent GetOnResizeRequest() const noexcept { return FOnResizeRequest; }
    void SetOnResizeRequest(TRichEditResizeEvent Value) noexcept { FOnResizeRequest = Value; }

protected:
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;
    void SelectionChanged() override;  // OnSelectionChange, the caret where these lines put it
    void PaintWindow(HDC DC) override;
    void Resize() override;
    void DoEnter() override;
    void CMFontChanged(TMessage& Message);
    void WMVScroll(TMessage& Message);
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    // The steps that fire the events; ProtectChange gives whether the change may go ahead.
    virtual void SelectionChange();
    virtual bool ProtectChange(Integer StartPos, Integer EndPos);
    virtual void RequestSize(const TRect& Rect);
    virtual bool SaveClipboard(Integer NumObjects, Integer NumChars);

private:
    friend class TTextAttributes;
    friend class TParaAttributes;
    friend class TRichEditStrings;

    // The model: runs and paragraph formats over FModelText, the text they describe.
    std::size_t RunIndex(Integer Offset) const;             // of the run holding Offset
    const TRichCharFormat& FormatAt(Integer Offset) const;  // of the character at Offset
    TRichCharFormat InsertionFormat(Integer Offset) const;  // what text typed at Offset gets
    TRichCharFormat SelectionFormat() const;
    void SyncModel();  // follows a change of the text
    void SetDefaultFormat(const TRichCharFormat& Value);
    void EditSelectionFormat(const std::function<void(TRichCharFormat&)>& Edit);
    void EditSelectionParagraphs(const std::function<void(TRichParaFormat&)>& Edit);
    TConversion* MakeConverter(const String& FileName) const;  // the caller frees it
    void SplitAt(Integer Offset);
    void MergeRuns();
    Integer ParagraphOf(Integer Offset) const;
    void FormatChanged();
    bool RangeProtected(Integer Start, Integer End) const;
    bool MayChange(Integer Start, Integer End);  // asks OnProtectChange when protected
    // Runs Step, which may move the selection more than once (a range chosen, then replaced),
    // and tells of the move once, after it, with the formats in place.
    void WithSelectionHeld(const std::function<void()>& Step);

    // Layout and painting.
    const TRichLayout& Layout();
    TRect TextRect();
    TPoint OffsetPoint(Integer Offset);  // of the caret before that offset, in client coordinates
    Integer OffsetAtPoint(Integer X, Integer Y);
    void ScrollIntoView();
    void UpdateRichScrollBars();
    void PlaceRichCaret();
    void SetTopY(Integer Y);

    String FModelText;
    std::vector<TRichRun> FRuns;
    std::vector<TRichParaFormat> FParas;
    TRichCharFormat FDefFormat;
    std::optional<TRichCharFormat> FTyping;  // set for an empty selection by SelAttributes,
    Integer FTypingAt = 0;                   // where it stood: typing there takes it
    std::optional<TRichDocument> FIncoming;  // the document SetDocument is putting in place
    Integer FSelectionHeld = 0;    // WithSelectionHeld is running
    bool FSelectionMoved = false;  // and the selection moved meanwhile
    Integer FTopY = 0;  // pixels of the text scrolled off the top
    TRichLayout* FLayout = nullptr;
    Integer FCaretHeight = 0;
    TRect FLastRequest{};  // the size last asked for through OnResizeRequest
    bool FCopied = false;  // the clipboard holds what this control copied
    TStrings* FRichLines = nullptr;
    TTextAttributes* FDefAttributes = nullptr;
    TTextAttributes* FSelAttributes = nullptr;
    TParaAttributes* FParagraph = nullptr;
    TClass FDefaultConverter = nullptr;
    TRect FPageRect{};
    bool FHideScrollBars = true;
    bool FPlainText = false;
    std::vector<String> FPrintedPages;
    TRichEditSaveClipboard FOnSaveClipboard;
    TNotifyEvent FOnSelectionChange;
    TRichEditProtectChange FOnProtectChange;
    TRichEditResizeEvent FOnResizeRequest;
};

class TRichEdit : public TCustomRichEdit {
    ZEL_CLASS(TRichEdit, TCustomRichEdit)
public:
    explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
    static void Publish(TClassBuilder<TRichEdit>& c);
};
