// Adapters of the ComCtrls unit's rich edits: the text and paragraph attribute objects, the
// conversion objects, the rich edit and its ready class.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelstdctrls.h"
#include "adapters/zelsystem.h"
#include "platform/comctrls_richedit.h"

// Describes one set of character settings. The rich edit hands out two of these, DefAttributes and
// SelAttributes.
class TTextAttributesClassInfo : public TzelAdapter<TTextAttributesClassInfo, TTextAttributes, TPersistentClassInfo> {
    ZEL_CLASS(TTextAttributesClassInfo, TPersistentClassInfo)
public:
    // The constructor takes an AttributeType besides the owner, because one class serves both sets
    // and each object must know which it stands for. ConsistentAttributes is the one read-only
    // entry among the nine.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Charset rw · Color rw · ConsistentAttributes r · Name rw · Pitch rw · Protected rw · Size rw · "
            "Style rw · Height rw",
        .Constructors = "Create(AOwner,AttributeType)",
    };
    static void Members(TzelMembers<TTextAttributesClassInfo, TTextAttributes>& m);
};

// The paragraph counterpart of the text attributes. A rich edit has just one property of this
// kind, so the constructor needs the owner and no type.
class TParaAttributesClassInfo : public TzelAdapter<TParaAttributesClassInfo, TParaAttributes, TPersistentClassInfo> {
    ZEL_CLASS(TParaAttributesClassInfo, TPersistentClassInfo)
public:
    // Tab is the only indexed entry, and TabCount beside it is writable as well. Code that goes
    // through the tabs works with both.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw · FirstIndent rw · LeftIndent rw · Numbering rw · RightIndent rw · Tab[Index] rw · "
            "TabCount rw",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TParaAttributesClassInfo, TParaAttributes>& m);
};

// The parent is the root object adapter: a conversion is neither persistent nor a control, and it
// lists no property or event.
class TConversionClassInfo : public TzelAdapter<TConversionClassInfo, TConversion, TObjectClassInfo> {
    ZEL_CLASS(TConversionClassInfo, TObjectClassInfo)
public:
    // Both methods return a value and share one parameter order, with the stream first, then the
    // buffer's address, then its size in bytes. Address and size belong together; the address
    // alone does not tell how far the buffer reaches.
    static constexpr TzelCompact Descriptors{
        .Methods = "ConvertReadStream(Stream,Buffer,BufSize)→ · ConvertWriteStream(Stream,Buffer,BufSize)→",
    };
    // Has two methods to bind, and nothing else.
    static void Members(TzelMembers<TConversionClassInfo, TConversion>& m);
};

// Builds on the memo adapter, so what a memo offers is inherited and only the rich edit's
// additions and replacements are listed.
class TCustomRichEditClassInfo : public TzelAdapter<TCustomRichEditClassInfo, TCustomRichEdit, TCustomMemoClassInfo> {
    ZEL_CLASS(TCustomRichEditClassInfo, TCustomMemoClassInfo)
public:
    // HideSelection and Lines are full entries without "~", so they are bound to the rich edit's
    // own accessors and not merely raised from the memo. The first four properties and all four
    // events are protected; the five properties from DefaultConverter on have no suffix, and
    // Paragraph among them is read only.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "HideSelection rw/prot · HideScrollBars rw/prot · Lines rw/prot · PlainText rw/prot · "
            "DefaultConverter rw · DefAttributes rw · SelAttributes rw · PageRect rw · Paragraph r",
        .Methods =
            "FindText(SearchStr,StartPos,Length,Options)→ · Print(Caption) · "
            "RegisterConversionFormat(AExtension,AConversionClass)",
        .Events =
            "OnSaveClipboard(Sender,NumObjects,NumChars,SaveClipboard)/prot · OnSelectionChange(Sender)/prot · "
            "OnProtectChange(Sender,StartPos,EndPos,AllowChange)/prot · OnResizeRequest(Sender,Rect)/prot",
    };
    // Covers nine properties, three methods and four events.
    static void Members(TzelMembers<TCustomRichEditClassInfo, TCustomRichEdit>& m);
};

// The ready rich edit. It inherits every binding, through the custom class and the memo, and
// settles visibility alone.
class TRichEditClassInfo : public TzelAdapter<TRichEditClassInfo, TRichEdit, TCustomRichEditClassInfo> {
    ZEL_CLASS(TRichEditClassInfo, TCustomRichEditClassInfo)
public:
    // The custom class's four protected properties and four events are published here.
    // DefaultConverter, DefAttributes, SelAttributes, PageRect and Paragraph are not taken up and
    // so stay as the parent lists them. Names such as WordWrap and ScrollBars come from the
    // adapters above the custom class.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Alignment -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~BorderStyle -> publ · "
            "~BorderWidth -> publ · ~Color -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · ~HideSelection -> publ · "
            "~HideScrollBars -> publ · ~ImeMode -> publ · ~ImeName -> publ · ~Constraints -> publ · "
            "~Lines -> publ · ~MaxLength -> publ · ~ParentBiDiMode -> publ · ~ParentColor -> publ · "
            "~ParentCtl3D -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · ~PlainText -> publ · "
            "~PopupMenu -> publ · ~ReadOnly -> publ · ~ScrollBars -> publ · ~ShowHint -> publ · "
            "~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ · ~WantTabs -> publ · "
            "~WantReturns -> publ · ~WordWrap -> publ",
        .Events =
            "~OnChange -> publ · ~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · "
            "~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnMouseWheel -> publ · ~OnMouseWheelDown -> publ · ~OnMouseWheelUp -> publ · "
            "~OnProtectChange -> publ · ~OnResizeRequest -> publ · ~OnSaveClipboard -> publ · "
            "~OnSelectionChange -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Stays empty because no new name is introduced; a property added to the rich edit is bound in
    // TCustomRichEditClassInfo and only published here.
    static void Members(TzelMembers<TRichEditClassInfo, TRichEdit>&) {}
};
