// Push buttons, check boxes, radio buttons and group boxes: their clicks from the mouse and the
// keys, the states, and their painting from the theme.
#include "platform/stdctrls.h"

namespace {

// A temporary canvas on a window's context while it paints.
template <class F>
void PaintOn(HDC DC, F&& Draw) {
    // The canvas only borrows DC. Its handle is set back to 0 on both ways out, normal and by
    // exception, so the local canvas is already detached from the caller's context when it is
    // destroyed. An exception from Draw still reaches the caller.
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    try {
        Draw(Canvas);
    } catch (...) {
        Canvas.SetHandle(0);
        throw;
    }
    Canvas.SetHandle(0);
}

// Read from the theme on each call instead of being stored, so the next paint uses whatever colour
// the theme holds then.
TColor Accent() { return static_cast<TColor>(Theme().Accent); }
TColor Border() { return static_cast<TColor>(Theme().Border); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TButtonActionLink and TButtonControl

bool TButtonActionLink::IsCheckedLinked() {
    // The dynamic_cast also fails on a null client. A true result is what makes the static_cast in
    // SetChecked valid.
    return TWinControlActionLink::IsCheckedLinked() && dynamic_cast<TButtonControl*>(FClient);
}

// Passes the action's checked state on to the control without raising a click. The check box and
// radio button setters test FClicksDisabled before they call the inherited Click, so only the
// state and the painting change.
void TButtonActionLink::SetChecked(bool Value) {
    if (!IsCheckedLinked()) return;
    auto* Button = static_cast<TButtonControl*>(FClient);
    // The earlier value is put back instead of plain false, so a caller that had already disabled
    // clicks keeps them disabled. The catch block does the same when SetChecked throws.
    const bool Disabled = Button->GetClicksDisabled();
    Button->SetClicksDisabled(true);
    try {
        Button->SetChecked(Value);
    } catch (...) {
        Button->SetClicksDisabled(Disabled);
        throw;
    }
    Button->SetClicksDisabled(Disabled);
}

TControlActionLink* TButtonControl::CreateActionLink() { return new TButtonActionLink(this); }

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
    FTabStop = true;
    FColor = clBtnFace;
}

void TButtonControl::DefaultHandler(TMessage& Message) {
    // Space clicks when released, after the key events had their say.
    if (Message.Msg == WM_KEYUP && Message.WParam == VK_SPACE) {
        Click();
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TButtonControl::DoEnter() {
    // The descendants' painting reads Focused(), so gaining or losing the focus changes the look
    // and needs a repaint.
    Invalidate();
    TWinControl::DoEnter();
}

void TButtonControl::DoExit() {
    Invalidate();
    TWinControl::DoExit();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // Focus moves before the inherited handler runs. Other mouse buttons leave the focus where it
    // is, and so does a control that cannot take it.
    if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

// Shared by the button, check box and radio button. The font is assigned first because Assign
// would overwrite the gray colour set for a disabled control. The clear brush keeps the text from
// painting a background over what is already drawn, and DT_VCENTER works only together with
// DT_SINGLELINE.
void TButtonControl::PaintCaption(TCanvas* Canvas, TRect R, Cardinal Align) {
    Canvas->GetFont()->Assign(FFont);
    if (!IsEnabledInParents()) Canvas->GetFont()->SetColor(clGrayText);
    Canvas->GetBrush()->SetStyle(bsClear);
    DrawText(Canvas->GetHandle(), GetCaption(), R, Align | DT_VCENTER | DT_SINGLELINE);
}

// ---------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    // A quick second press is one more click, not a double click.
    FControlStyle = FControlStyle - TControlStyle{csDoubleClicks};
    FParentColor = false;
    SetBounds(0, 0, 75, 25);
}


void TButton::Publish(TClassBuilder<TButton>& c) {
    c.Message<CM_DIALOGKEY, &TButton::CMDialogKey>();
    PublishInherited(c, igAction | igCaption | igFont | igTabStop | igClick | igFocusEvents | igKeyEvents | igMouseEvents);
    c.Property<&TButton::GetCancel, &TButton::SetCancel>("Cancel").Default(false);
    c.Property<&TButton::GetDefault, &TButton::SetDefault>("Default").Default(false);
    c.Property<&TButton::GetModalResult, &TButton::SetModalResult>("ModalResult").Default(mrNone);
}

// Tells whether Enter belongs to this button. A focused button always has it. Otherwise a default
// button has it unless another TButton on the same form is focused: with the focus in an edit
// field a default OK button answers Enter, but once a Cancel button is focused, Cancel answers
// instead. Focus on a button of another form does not take it away.
bool TButton::IsActiveDefault() {
    if (Focused()) return true;
    if (!FDefault) return false;
    auto* FocusedButton = dynamic_cast<TButton*>(FindControl(GetFocus()));
    return !FocusedButton || GetParentForm(FocusedButton) != GetParentForm(this);
}

void TButton::CMDialogKey(TMessage& Message) {
    const auto Key = static_cast<Word>(Message.WParam);
    // Any shift key held down makes the key not plain, so Ctrl+Enter or Shift+Esc does not click
    // here.
    const bool Plain = KeyDataToShiftState(static_cast<Integer>(Message.LParam)).Empty();
    if (Plain && ((Key == VK_RETURN && IsActiveDefault()) || (Key == VK_ESCAPE && FCancel)) && CanFocus()) {
        Click();
        // A nonzero result reports the key as handled. Keys that are not taken go on to
        // DefaultHandler with the result untouched.
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

namespace {
// The default buttons inside Parent show whether Enter is theirs: they repaint.
void InvalidateDefaults(TWinControl* Parent) {
    for (Integer I = 0; I < Parent->GetControlCount(); ++I) {
        TControl* C = Parent->GetControls(I);
        if (auto* Button = dynamic_cast<TButton*>(C); Button && Button->GetDefault()) Button->Invalidate();
        // A separate test, not an else, so the search also goes down into nested containers such
        // as group boxes and finds default buttons at any depth.
        if (auto* Inner = dynamic_cast<TWinControl*>(C)) InvalidateDefaults(Inner);
    }
}
}  // namespace

// Focus on this button can take Enter away from a default button elsewhere on the form, so that
// one has to lose its accent frame as well. DoExit does the reverse when the focus moves on, for
// example to an edit field.
void TButton::DoEnter() {
    if (TCustomForm* Form = GetParentForm(this)) InvalidateDefaults(Form);
    TButtonControl::DoEnter();
}

void TButton::DoExit() {
    if (TCustomForm* Form = GetParentForm(this)) InvalidateDefaults(Form);
    TButtonControl::DoExit();
}

void TButton::SetDefault(bool Value) {
    if (Value == FDefault) return;
    FDefault = Value;
    Invalidate();
}

void TButton::Click() {
    // The modal result goes to the form first, so OnClick may still change it.
    if (TCustomForm* Form = GetParentForm(this); Form && FModalResult != mrNone) Form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

// Enter clicks on key down, while Space clicks on key up in the base class. CMDialogKey forwards
// its message here too, but that carries CM_DIALOGKEY and so does not match this test.
void TButton::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN) {
        Click();
        return;
    }
    TButtonControl::DefaultHandler(Message);
}

void TButton::PaintWindow(HDC DC) {
    PaintOn(DC, [&](TCanvas& Canvas) {
        const TRect Whole = Rect(0, 0, FWidth, FHeight);
        const bool Strong = IsActiveDefault();
        Canvas.GetBrush()->SetColor(FColor);
        Canvas.FillRect(Whole);
        // FrameRect draws with the brush, so the frame colour is set there and not on the pen.
        Canvas.GetBrush()->SetColor(Strong && IsEnabledInParents() ? Accent() : Border());
        Canvas.FrameRect(Whole);
        // A second frame one pixel further in doubles the border of the focused button. At 75 by
        // 25 it runs from 1,1 to 74,24.
        if (Focused()) Canvas.FrameRect(Rect(1, 1, FWidth - 1, FHeight - 1));
        PaintCaption(&Canvas, Whole, DT_CENTER);
    });
}

// ---------------------------------------------------------------------------------------------
// Marks: the box of a check box, the circle of a radio button

namespace {

// Where the mark and the caption go in a control of the given size.
void MarkLayout(TLeftRight Alignment, Integer Width, Integer Height, TRect& Mark, TRect& Caption) {
    const Integer Size = Theme().CheckBoxSize;
    // Centres the mark vertically: a size of 13 in a height of 17 gives a Top of 2.
    const Integer Top = (Height - Size) / 2;
    constexpr Integer Gap = 5;
    // The alignment describes the caption, so taRightJustify puts the mark on the left. With a
    // width of 97 and a size of 13 the caption then spans 18 to 97. In the other case the mark
    // starts at 84 and the caption ends at 79.
    if (Alignment == taRightJustify) {
        Mark = Bounds(0, Top, Size, Size);
        Caption = Rect(Size + Gap, 0, Width, Height);
    } else {
        Mark = Bounds(Width - Size, Top, Size, Size);
        Caption = Rect(0, 0, Width - Size - Gap, Height);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csDoubleClicks};  // a quick second press clicks again
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::Publish(TClassBuilder<TCheckBox>& c) {
    PublishInherited(c, igAction | igCaption | igColor | igCtl3D | igFont | igTabStop | igClick | igFocusEvents |
                            igKeyEvents | igMouseEvents);
    c.Property<&TCheckBox::GetAlignment, &TCheckBox::SetAlignment>("Alignment").Default(taRightJustify);
    c.Property<&TCheckBox::GetAllowGrayed, &TCheckBox::SetAllowGrayed>("AllowGrayed").Default(false);
    c.Property<&TCheckBox::GetChecked, &TCheckBox::SetChecked>("Checked").Default(false);
    c.Property<&TCheckBox::GetState, &TCheckBox::SetState>("State").Default(cbUnchecked);
}

// Does not call the inherited Click itself. SetState does that once the state has changed, so a
// click handler sees the new state.
void TCustomCheckBox::Click() { Toggle(); }

// With FAllowGrayed the cycle is unchecked, checked, grayed, unchecked. Without it the grayed step
// is skipped, but a grayed state set from code still leads to unchecked.
void TCustomCheckBox::Toggle() {
    switch (FState) {
        case cbUnchecked: SetState(cbChecked); break;
        case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
        default: SetState(cbUnchecked); break;
    }
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
    if (Value == FState) return;
    FState = Value;
    Invalidate();
    // The call is qualified on purpose: this class's own Click would toggle again and come back
    // here without end. A change made from code raises the click too, unless clicks are disabled.
    if (!FClicksDisabled) TButtonControl::Click();
}

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomCheckBox::PaintWindow(HDC DC) {
    PaintOn(DC, [&](TCanvas& Canvas) {
        TRect Mark, Caption;
        MarkLayout(FAlignment, FWidth, FHeight, Mark, Caption);
        Canvas.GetBrush()->SetColor(FColor);
        Canvas.FillRect(Rect(0, 0, FWidth, FHeight));
        const bool Enabled = IsEnabledInParents();
        // A disabled box is never filled with the accent colour. Its mark is drawn in gray on the
        // button face instead.
        const bool Filled = FState != cbUnchecked && Enabled;
        Canvas.GetBrush()->SetColor(Filled ? Accent() : Enabled ? clWindow : clBtnFace);
        Canvas.FillRect(Mark);
        Canvas.GetBrush()->SetColor(Filled || Focused() ? Accent() : Border());
        Canvas.FrameRect(Mark);
        Canvas.GetPen()->SetColor(Enabled ? clHighlightText : clGrayText);
        Canvas.GetPen()->SetWidth(2);
        if (FState == cbChecked) {
            // The tick's points are fractions of the mark size, multiplied before dividing so that
            // integer division does not lose them. For a size of 13 they are 2,6 then 5,9 then
            // 10,3 from the corner of the mark.
            const Integer L = Mark.Left, T = Mark.Top, S = Mark.Width();
            Canvas.Polyline({{L + S / 5, T + S / 2}, {L + S * 2 / 5, T + S * 7 / 10}, {L + S * 4 / 5, T + S * 3 / 10}});
        } else if (FState == cbGrayed) {
            // The grayed state shows as a level bar at half height, kept 3 pixels off either side.
            Canvas.MoveTo(Mark.Left + 3, Mark.Top + Mark.Height() / 2);
            Canvas.LineTo(Mark.Right - 3, Mark.Top + Mark.Height() / 2);
        }
        Canvas.GetPen()->SetWidth(1);
        // The caption is aligned towards the mark, whichever side that is on.
        PaintCaption(&Canvas, Caption, FAlignment == taRightJustify ? DT_LEFT : DT_RIGHT);
    });
}

// ---------------------------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::Publish(TClassBuilder<TRadioButton>& c) {
    // Includes igDblClick, unlike the button and the check box, whose constructors remove
    // csDoubleClicks.
    PublishInherited(c, igAction | igCaption | igColor | igCtl3D | igFont | igTabStop | igClick | igDblClick |
                            igFocusEvents | igKeyEvents | igMouseEvents);
    c.Property<&TRadioButton::GetAlignment, &TRadioButton::SetAlignment>("Alignment").Default(taRightJustify);
    c.Property<&TRadioButton::GetChecked, &TRadioButton::SetChecked>("Checked").Default(false);
}

// Clicking a button that is already checked changes nothing and raises no click, because
// SetChecked returns early. A click therefore never unchecks it.
void TRadioButton::Click() { SetChecked(true); }

// Checking one button unchecks the other radio buttons directly under the same parent, so each
// container forms its own group. The nested SetChecked(false) calls stop at the test of Value, so
// they neither recurse further nor raise clicks. The click comes last, when the siblings are
// already cleared.
void TRadioButton::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    Invalidate();
    if (!Value) return;
    if (FParent)
        for (Integer I = 0; I < FParent->GetControlCount(); ++I)
            if (auto* Other = dynamic_cast<TRadioButton*>(FParent->GetControls(I)); Other && Other != this)
                Other->SetChecked(false);
    if (!FClicksDisabled) TButtonControl::Click();
}

void TRadioButton::SetAlignment(TLeftRight Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TRadioButton::PaintWindow(HDC DC) {
    PaintOn(DC, [&](TCanvas& Canvas) {
        TRect Mark, Caption;
        MarkLayout(FAlignment, FWidth, FHeight, Mark, Caption);
        Canvas.GetBrush()->SetColor(FColor);
        Canvas.FillRect(Rect(0, 0, FWidth, FHeight));
        const bool Enabled = IsEnabledInParents();
        // Ellipse fills with the brush and outlines with the pen, so both are set before each
        // circle.
        Canvas.GetBrush()->SetColor(Enabled ? clWindow : clBtnFace);
        Canvas.GetPen()->SetColor(FChecked || Focused() ? Accent() : Border());
        Canvas.Ellipse(Mark.Left, Mark.Top, Mark.Right, Mark.Bottom);
        if (FChecked) {
            Canvas.GetBrush()->SetColor(Enabled ? Accent() : clGrayText);
            Canvas.GetPen()->SetColor(Enabled ? Accent() : clGrayText);
            // The dot keeps a quarter of the mark free on each side: a width of 13 gives an inset
            // of 3 and a dot 7 wide.
            const Integer Inset = Mark.Width() / 4;
            Canvas.Ellipse(Mark.Left + Inset, Mark.Top + Inset, Mark.Right - Inset, Mark.Bottom - Inset);
        }
        PaintCaption(&Canvas, Caption, FAlignment == taRightJustify ? DT_LEFT : DT_RIGHT);
    });
}

// ---------------------------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csReplicatable};
    FColor = clBtnFace;
    SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::Publish(TClassBuilder<TCustomGroupBox>& c) {
    c.Message<CM_TEXTCHANGED, &TCustomGroupBox::CMTextChanged>();
}

void TGroupBox::Publish(TClassBuilder<TGroupBox>& c) {
    PublishInherited(c, igAlign | igCaption | igColor | igCtl3D | igDocking | igFont | igTabs | igClick | igDblClick |
                            igFocusEvents | igMouseEvents);
}

// Keeps the child area below the caption line and inside the frame.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
    TCustomControl::AdjustClientRect(Rect);
    FCanvas->GetFont()->Assign(FFont);
    // Text is measured only when the canvas already has a handle. Otherwise the height is
    // estimated from the theme's font height, which is negated because it is expected to be
    // negative: -12 gives 15, and Top moves down by 17.
    const Integer Caption = FCanvas->HandleAllocated() ? FCanvas->TextHeight("0") : -Theme().FontHeight + 3;
    Rect.Top += Caption + 2;
    Rect.Left += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint() {
    // The font has to be in place before TextHeight and TextWidth, since the frame and the caption
    // gap are laid out from them.
    FCanvas->GetFont()->Assign(FFont);
    const Integer H = FCanvas->TextHeight("0");
    FCanvas->GetBrush()->SetColor(Border());
    // The frame starts at half the text height, so its top line runs through the middle of the
    // caption.
    FCanvas->FrameRect(Rect(0, H / 2, FWidth, FHeight));
    const String Caption = GetCaption();
    if (Caption.empty()) return;
    TRect R = Rect(8, 0, FWidth - 8, H);
    FCanvas->GetBrush()->SetColor(FColor);
    // Clears a gap in the top line with 2 pixels to spare on both sides of the text: a caption 40
    // wide starts at 8 and the gap runs from 6 to 50. The limit of FWidth - 6 keeps a long caption
    // from wiping out the right corner. This must follow the frame and precede the text.
    FCanvas->FillRect(Rect(6, 0, std::min(FWidth - 6, 10 + FCanvas->TextWidth(Caption)), H));
    if (!IsEnabledInParents()) FCanvas->GetFont()->SetColor(clGrayText);
    FCanvas->GetBrush()->SetStyle(bsClear);
    DrawText(FCanvas->GetHandle(), Caption, R, DT_LEFT | DT_SINGLELINE);
}

void TCustomGroupBox::CMTextChanged(TMessage&) {
    Realign();
    // The gap in the frame is as wide as the caption, so new text needs a repaint of the frame
    // too.
    Invalidate();
}
