// Shapes, paint boxes, images, bevels, the timer and panels; the unit's start.
#include "platform/extctrls.h"

#include <array>
#include <cmath>

#include "platform/classreg.h"
#include "platform/rtlconsts.h"
#include "platform/theme.h"

namespace {

// The outline every graphic control of the unit shows while designed, so it can be found.
void PaintDesignFrame(TControl* Control, TCanvas* Canvas) {
    if (!Control->GetComponentState().Contains(csDesigning)) return;
    Canvas->GetPen()->SetStyle(psDash);
    Canvas->GetPen()->SetColor(clBlack);
    // With a clear brush Rectangle draws only the outline and leaves the inside of the control
    // untouched.
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->Rectangle(0, 0, Control->GetWidth(), Control->GetHeight());
    // The styles go back to solid because the caller goes on painting with the same canvas.
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

}  // namespace

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetStyle(psSolid);
    // Right and Bottom lie one past the last pixel, while the lines need the coordinates of the
    // pixels themselves. The step is undone after the loop, so a Width of 0 or less returns Rect
    // unchanged.
    --Rect.Bottom;
    --Rect.Right;
    for (; Width > 0; --Width) {
        const TPoint TopRight{Rect.Right, Rect.Top}, BottomLeft{Rect.Left, Rect.Bottom};
        Canvas->GetPen()->SetColor(TopColor);
        Canvas->Polyline({BottomLeft, {Rect.Left, Rect.Top}, TopRight});
        Canvas->GetPen()->SetColor(BottomColor);
        // A polyline leaves out its last point, as in GDI, so the line ends one pixel further left
        // to cover the bottom left corner too.
        Canvas->Polyline({TopRight, {Rect.Right, Rect.Bottom}, {BottomLeft.X - 1, BottomLeft.Y}});
        // Each round moves in by one pixel on every side. A Rect of 0, 0, 100, 50 with a Width of
        // 2 comes back as 2, 2, 98, 48.
        Rect = InflateRect(Rect, -1, -1);
    }
    ++Rect.Bottom;
    ++Rect.Right;
}

// ---------------------------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), FPen(new TPen), FBrush(new TBrush) {
    FControlStyle = FControlStyle + TControlStyle{csReplicatable};
    SetBounds(0, 0, 65, 65);
    // The shape hears of changes made directly to its pen or brush, as well as those that SetPen
    // and SetBrush make through Assign, so the setters need no repaint of their own.
    FPen->SetOnChange(TNotifyEvent::Bind<&TShape::StyleChanged>(this));
    FBrush->SetOnChange(TNotifyEvent::Bind<&TShape::StyleChanged>(this));
}

TShape::~TShape() {
    // The shape owns both objects. The setters only assign into them, so the pointers stay the
    // same for its whole life.
    delete FPen;
    delete FBrush;
}

void TShape::Publish(TClassBuilder<TShape>& c) {
    c.Property<&TShape::GetBrush, &TShape::SetBrush>("Brush");
    c.Property<&TShape::GetPen, &TShape::SetPen>("Pen");
    // A default must equal the value the constructor leaves (here FShape = stRectangle): a
    // property at its default is not written to the form, and reading then relies on the initial
    // value.
    c.Property<&TShape::GetShape, &TShape::SetShape>("Shape").Default(stRectangle);
    c.Method<&TShape::StyleChanged>("StyleChanged");
}

void TShape::SetShape(TShapeType Value) {
    if (Value == FShape) return;
    FShape = Value;
    Invalidate();
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint() {
    FCanvas->SetPen(FPen);
    FCanvas->SetBrush(FBrush);
    const Integer PenWidth = FPen->GetWidth();
    // A wide pen is centred on the outline, so the figure is moved in by half the pen to keep the
    // whole stroke inside the control. With a width of 65 and a pen of 5, X is 2 and W is 61, so
    // the outline runs from pixel 2 to 62 and the stroke covers 0 to 64.
    Integer X = PenWidth / 2, Y = X;
    Integer W = FWidth - PenWidth + 1, H = FHeight - PenWidth + 1;
    // A pen of width 0 still draws one pixel. Without this step W would be FWidth + 1; with it the
    // figure has the same bounds as with a pen of 1.
    if (PenWidth == 0) {
        --W;
        --H;
    }
    // The shorter side is the size of the square kinds, and a quarter of it rounds the corners of
    // both round rectangles.
    const Integer S = std::min(W, H);
    const bool Square = FShape == stSquare || FShape == stRoundSquare || FShape == stCircle;
    if (Square) {
        // The square is centred on the longer axis: in a control of 100 by 60 with a pen of 1, S
        // is 60 and X becomes 20.
        X += (W - S) / 2;
        Y += (H - S) / 2;
        W = H = S;
    }
    switch (FShape) {
        case stRectangle:
        case stSquare: FCanvas->Rectangle(X, Y, X + W, Y + H); break;
        case stRoundRect:
        case stRoundSquare: FCanvas->RoundRect(X, Y, X + W, Y + H, S / 4, S / 4); break;
        case stEllipse:
        case stCircle: FCanvas->Ellipse(X, Y, X + W, Y + H); break;
    }
}

// ---------------------------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csReplicatable};
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Publish(TClassBuilder<TPaintBox>& c) {
    c.Property<&TPaintBox::GetAlign, &TPaintBox::SetAlign>("Align").Default(alNone);
    // Colour and font have no fixed default, since they may come from the parent. A function
    // decides at saving time whether they are written.
    c.Property<&TPaintBox::GetColor, &TPaintBox::SetColor>("Color").Stored<&TPaintBox::IsColorStored>();
    c.Property<&TPaintBox::GetFont, &TPaintBox::SetFont>("Font").Stored<&TPaintBox::IsFontStored>();
    c.Property<&TPaintBox::GetParentColor, &TPaintBox::SetParentColor>("ParentColor").Default(true);
    c.Property<&TPaintBox::GetParentFont, &TPaintBox::SetParentFont>("ParentFont").Default(true);
    c.Property<&TPaintBox::GetOnPaint, &TPaintBox::SetOnPaint>("OnPaint");
}

void TPaintBox::Paint() {
    // The frame is drawn first because it changes the pen and brush; the font and colour are set
    // after it, so the handler finds them ready.
    PaintDesignFrame(this, FCanvas);
    FCanvas->SetFont(FFont);
    FCanvas->GetBrush()->SetColor(FColor);
    Fire(FOnPaint, this);
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture) {
    FControlStyle = FControlStyle + TControlStyle{csReplicatable};
    // Both handlers are bound before any picture can be loaded, so each change of the graphic
    // reaches PictureChanged and each loading step reaches PictureProgress.
    FPicture->SetOnChange(TNotifyEvent::Bind<&TImage::PictureChanged>(this));
    FPicture->SetOnProgress(TProgressEvent::Bind<&TImage::PictureProgress>(this));
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() { delete FPicture; }

void TImage::Publish(TClassBuilder<TImage>& c) {
    c.Property<&TImage::GetAlign, &TImage::SetAlign>("Align").Default(alNone);
    c.Property<&TImage::GetAutoSize, &TImage::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TImage::GetCenter, &TImage::SetCenter>("Center").Default(false);
    c.Property<&TImage::GetIncrementalDisplay, &TImage::SetIncrementalDisplay>("IncrementalDisplay").Default(false);
    c.Property<&TImage::GetPicture, &TImage::SetPicture>("Picture");
    c.Property<&TImage::GetProportional, &TImage::SetProportional>("Proportional").Default(false);
    c.Property<&TImage::GetStretch, &TImage::SetStretch>("Stretch").Default(false);
    c.Property<&TImage::GetTransparent, &TImage::SetTransparent>("Transparent").Default(false);
    c.Property<&TImage::GetOnProgress, &TImage::SetOnProgress>("OnProgress");
}

TCanvas* TImage::GetCanvas() {
    if (!FPicture->GetGraphic()) {
        // This bitmap only serves as a pattern and is gone at the end of the block. The canvas is
        // therefore taken from the graphic that FPicture holds afterwards, never from the local
        // one.
        TBitmap Bitmap;
        Bitmap.SetWidth(FWidth);
        Bitmap.SetHeight(FHeight);
        FPicture->SetGraphic(&Bitmap);
    }
    auto* Bitmap = dynamic_cast<TBitmap*>(FPicture->GetGraphic());
    if (!Bitmap) throw EInvalidOperation(String(rtl::SImageCanvasNeedsBitmap));
    return Bitmap->GetCanvas();
}

// Like the other display setters, this one goes through PictureChanged, which applies the size and
// transparency again and repaints.
void TImage::SetCenter(bool Value) {
    if (Value == FCenter) return;
    FCenter = Value;
    PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
    if (Value == FProportional) return;
    FProportional = Value;
    PictureChanged(this);
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch) return;
    FStretch = Value;
    PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    PictureChanged(this);
}

bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    // An empty picture leaves the proposed size as it is, so the control does not shrink to
    // nothing while it has no graphic.
    if (FPicture->GetWidth() <= 0 || FPicture->GetHeight() <= 0) return true;
    NewWidth = FPicture->GetWidth();
    NewHeight = FPicture->GetHeight();
    return true;
}

// Starts from the picture's natural size, changes it for Stretch or Proportional, and moves it
// last for Center, since centring needs the final width and height.
TRect TImage::DestRect() {
    Integer W = FPicture->GetWidth(), H = FPicture->GetHeight();
    const Integer CW = GetClientWidth(), CH = GetClientHeight();
    // Proportional by itself only shrinks a picture that is too large for the client area;
    // enlarging a small one needs Stretch as well.
    if (FStretch || (FProportional && (W > CW || H > CH))) {
        if (FProportional && W > 0 && H > 0) {
            const double Aspect = static_cast<double>(W) / H;
            // The longer side is fitted first. A picture of 200 by 100 in a client area of 100 by
            // 100 has an aspect of 2 and becomes 100 by 50.
            if (W > H) {
                W = CW;
                H = static_cast<Integer>(std::trunc(CW / Aspect));
                // The other side may still be too long. In a client area of 100 by 30 the same
                // picture first gets a height of 50, so the height is set to 30 and the width to
                // 60.
                if (H > CH) {
                    H = CH;
                    W = static_cast<Integer>(std::trunc(CH * Aspect));
                }
            } else {
                H = CH;
                W = static_cast<Integer>(std::trunc(CH * Aspect));
                if (W > CW) {
                    W = CW;
                    H = static_cast<Integer>(std::trunc(CW / Aspect));
                }
            }
        } else {
            // Plain stretching ignores the aspect. A proportional picture with a zero side also
            // lands here, which avoids the division by zero.
            W = CW;
            H = CH;
        }
    }
    TRect R = Rect(0, 0, W, H);
    // The offset is negative for a picture larger than the client area: 200 pixels in 100 start at
    // -50, so the middle is what shows.
    if (FCenter) R = OffsetRect(R, (CW - W) / 2, (CH - H) / 2);
    return R;
}

void TImage::Paint() {
    PaintDesignFrame(this, FCanvas);
    if (TGraphic* G = FPicture->GetGraphic(); G && !G->GetEmpty()) FCanvas->StretchDraw(DestRect(), G);
}

void TImage::PictureChanged(TObject*) {
    // Setting the size or Transparent below can lead back here. The inner call returns at once and
    // the outer one does the single repaint at the end.
    if (FPictureChanging) return;
    FPictureChanging = true;
    try {
        if (FAutoSize && FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0)
            SetBounds(FLeft, FTop, FPicture->GetWidth(), FPicture->GetHeight());
        TGraphic* G = FPicture->GetGraphic();
        if (G && !dynamic_cast<TMetafile*>(G) && !dynamic_cast<TIcon*>(G)) G->SetTransparent(FTransparent);
    } catch (...) {
        // If the flag stayed set after an exception, every later change of the picture would be
        // ignored.
        FPictureChanging = false;
        throw;
    }
    FPictureChanging = false;
    Invalidate();
}

void TImage::PictureProgress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                             const String& Msg) {
    // Repaint draws at once, whereas Invalidate would wait for the message loop, which gets no
    // turn while the picture is loading.
    if (FIncrementalDisplay && RedrawNow) Repaint();
    Fire(FOnProgress, Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csReplicatable};
    SetBounds(0, 0, 50, 50);
}

void TBevel::Publish(TClassBuilder<TBevel>& c) {
    c.Property<&TBevel::GetAlign, &TBevel::SetAlign>("Align").Default(alNone);
    c.Property<&TBevel::GetShape, &TBevel::SetShape>("Shape").Default(bsBox);
    c.Property<&TBevel::GetStyle, &TBevel::SetStyle>("Style").Default(bsLowered);
}

void TBevel::SetShape(TBevelShape Value) {
    if (Value == FShape) return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint() {
    // A spacer only takes up room in the layout; its outline is seen in the designer alone.
    if (FShape == bsSpacer) {
        PaintDesignFrame(this, FCanvas);
        return;
    }
    // The light comes from the top left: a lowered bevel has its shadow on the top and left edges
    // and its highlight on the others, and a raised one the reverse.
    TColor Color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor Color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    TPen* Pen = FCanvas->GetPen();
    Pen->SetWidth(1);
    Pen->SetStyle(psSolid);
    // The colours are captured by reference, so the changes that bsFrame makes between its two
    // calls take effect here.
    auto BevelRect = [&](const TRect& R) {
        Pen->SetColor(Color1);
        FCanvas->Polyline({{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}});
        Pen->SetColor(Color2);
        FCanvas->Polyline({{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
    };
    auto BevelLine = [&](TColor C, Integer X1, Integer Y1, Integer X2, Integer Y2) {
        Pen->SetColor(C);
        FCanvas->MoveTo(X1, Y1);
        FCanvas->LineTo(X2, Y2);
    };
    const Integer W = FWidth, H = FHeight;
    switch (FShape) {
        case bsBox: BevelRect(Rect(0, 0, W - 1, H - 1)); break;
        case bsFrame: {
            // A frame is two single-coloured rectangles, one pixel apart. For the lowered style
            // the highlight is drawn first at 1, 1 and the shadow then goes over it at 0, 0, which
            // looks like a groove. The raised style swaps the colours.
            const TColor Temp = Color1;
            Color1 = Color2;
            BevelRect(Rect(1, 1, W - 1, H - 1));
            Color2 = Temp;
            Color1 = Temp;
            BevelRect(Rect(0, 0, W - 2, H - 2));
            break;
        }
        // Each line kind is a pair of neighbouring one-pixel lines along its edge. For the bottom
        // one they lie at H - 2 and H - 1, the last two rows of the control.
        case bsTopLine:
            BevelLine(Color1, 0, 0, W, 0);
            BevelLine(Color2, 0, 1, W, 1);
            break;
        case bsBottomLine:
            BevelLine(Color1, 0, H - 2, W, H - 2);
            BevelLine(Color2, 0, H - 1, W, H - 1);
            break;
        case bsLeftLine:
            BevelLine(Color1, 0, 0, 0, H);
            BevelLine(Color2, 1, 0, 1, H);
            break;
        case bsRightLine:
            BevelLine(Color1, W - 2, 0, W - 2, H);
            BevelLine(Color2, W - 1, 0, W - 1, H);
            break;
        case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------------------------
// TTimer

namespace {
constexpr const char* TimerWindowClass = "TTimerWindow";
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    // With the timer disabled, UpdateTimer stops the running tick and returns before it could
    // start another. The window goes only after that.
    FEnabled = false;
    UpdateTimer();
    // The handle may be stale if the window system was started afresh, so it is checked before
    // use.
    if (FWindowHandle && IsWindow(FWindowHandle)) DestroyWindow(FWindowHandle);
}

void TTimer::Publish(TClassBuilder<TTimer>& c) {
    c.Property<&TTimer::GetEnabled, &TTimer::SetEnabled>("Enabled").Default(true);
    c.Property<&TTimer::GetInterval, &TTimer::SetInterval>("Interval").Default(1000);
    c.Property<&TTimer::GetOnTimer, &TTimer::SetOnTimer>("OnTimer");
}

void TTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

// Unlike the other two setters there is no test for an equal value, so assigning even the same
// handler starts the interval from the beginning.
void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = Value;
    UpdateTimer();
}

// The window that receives the ticks is made when the timer first runs, and again when the
// window system was started afresh since.
void TTimer::UpdateTimer() {
    const bool Alive = FWindowHandle && IsWindow(FWindowHandle);
    // The old tick is stopped before anything else, so a new interval counts from now. FRunning is
    // cleared before the early return, which keeps GetRunning true only while a timer is set.
    if (FRunning && Alive) KillTimer(FWindowHandle, 1);
    FRunning = false;
    if (FInterval == 0 || !FEnabled || !FOnTimer.Assigned() || FComponentState.Contains(csDesigning) ||
        FComponentState.Contains(csDestroying))
        return;
    if (!Alive) {
        TWndClass Class;
        // The window class is shared by all timers and is registered by the first one that needs
        // it.
        if (!GetClassInfo(TimerWindowClass, Class)) {
            Class.lpszClassName = TimerWindowClass;
            RegisterClass(Class);
        }
        FWindowHandle = CreateWindowEx(0, TimerWindowClass, "", WS_POPUP, 0, 0, 0, 0, 0);
        // The procedure is bound to this one window, so ticks reach the right object although all
        // timer windows have the same class.
        SetWindowProc(FWindowHandle, TWindowProc::Bind<&TTimer::WndProc>(this));
    }
    // Timer numbers belong to their window, and each TTimer has a window of its own, so all of
    // them can use 1.
    SetTimer(FWindowHandle, 1, FInterval);
    FRunning = true;
}

void TTimer::WndProc(HWND Wnd, TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(Wnd, Message);
        return;
    }
    try {
        // An exception handed to the application does not stop the timer: nothing here kills it,
        // so the next tick comes as usual.
        Timer();
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(this);
    }
}

// A tick that was due when the timer became designed (a form read into the designer) runs nothing.
void TTimer::Timer() {
    if (!FOnTimer.Assigned() || FComponentState.Contains(csDestroying) || FComponentState.Contains(csDesigning))
        return;
    FOnTimer(this);
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();  // a designed form's timer stops here
}

// ---------------------------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    // The style is replaced as a whole, not added to the inherited one as the graphic controls
    // above do. csOpaque promises that Paint covers the entire client area, which its frames and
    // the final fill do.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                  csDoubleClicks, csReplicatable};
    FColor = clBtnFace;
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::Publish(TClassBuilder<TCustomPanel>& c) {
    c.Message<CM_TEXTCHANGED, &TCustomPanel::CMTextChanged>();
}

void TPanel::Publish(TClassBuilder<TPanel>& c) {
    c.Property<&TPanel::GetAlign, &TPanel::SetAlign>("Align").Default(alNone);
    c.Property<&TPanel::GetAlignment, &TPanel::SetAlignment>("Alignment").Default(taCenter);
    c.Property<&TPanel::GetBevelInner, &TPanel::SetBevelInner>("BevelInner").Default(bvNone);
    c.Property<&TPanel::GetBevelOuter, &TPanel::SetBevelOuter>("BevelOuter").Default(bvRaised);
    c.Property<&TPanel::GetBevelWidth, &TPanel::SetBevelWidth>("BevelWidth").Default(1);
    c.Property<&TPanel::GetBorderWidth, &TPanel::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TPanel::GetBorderStyle, &TPanel::SetBorderStyle>("BorderStyle").Default(bsNone);
    c.Property<&TPanel::GetCaption, &TPanel::SetCaption>("Caption");
    c.Property<&TPanel::GetColor, &TPanel::SetColor>("Color").Stored<&TPanel::IsColorStored>();
    c.Property<&TPanel::GetFullRepaint, &TPanel::SetFullRepaint>("FullRepaint").Default(true);
    c.Property<&TPanel::GetLocked, &TPanel::SetLocked>("Locked").Default(false);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
    if (Value == FPanelInner) return;
    FPanelInner = Value;
    // The bevel takes room from the area in which children are aligned, so they are laid out again
    // as well as the panel repainted. SetAlignment moves only the caption and needs just the
    // repaint.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
    if (Value == FPanelOuter) return;
    FPanelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
    // The value is raised before the comparison, so setting 0 on a panel whose bevel is already 1
    // wide changes nothing.
    Value = std::max<TBevelWidth>(Value, 1);
    if (Value == FPanelBevelWidth) return;
    FPanelBevelWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
    TWinControl::SetBorderWidth(Value);
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // The border is a style of the window that only CreateParams sets, so an existing window must
    // be made anew. Without a handle the new value is picked up when the window is created.
    if (HandleAllocated()) RecreateWnd();
    Realign();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) {
        // A three-dimensional panel gets the sunken client edge, a flat one a thin line.
        if (FCtl3D)
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
    TCustomControl::AdjustClientRect(Rect);  // the border width and the windowed control's bevels
    // Every bevel other than bvNone counts, bvSpace too. With both bevels present and a width of
    // 2, (1 + 1) * 2 = 4 pixels go from each side.
    const Integer BevelSize = ((FPanelOuter != bvNone ? 1 : 0) + (FPanelInner != bvNone ? 1 : 0)) * FPanelBevelWidth;
    Rect = InflateRect(Rect, -BevelSize, -BevelSize);
}

void TCustomPanel::Paint() {
    // R is passed by reference through the frames and shrinks with each: outer bevel, border,
    // inner bevel. What remains is the face. The total must agree with AdjustClientRect, or
    // aligned children would cover the bevels or leave a gap.
    TRect R = GetClientRect();
    auto Bevel = [&](TPanelBevel Cut) {
        if (Cut == bvNone) return;
        const TColor Top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor Bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
        // bvSpace is drawn in the panel's own colour: it takes up the same room as a bevel but
        // shows no edge.
        Frame3D(FCanvas, R, Cut == bvSpace ? FColor : Top, Cut == bvSpace ? FColor : Bottom, FPanelBevelWidth);
    };
    Bevel(FPanelOuter);
    Frame3D(FCanvas, R, FColor, FColor, GetBorderWidth());
    Bevel(FPanelInner);
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->FillRect(R);
    const String Caption = GetCaption();
    if (Caption.empty()) return;
    FCanvas->SetFont(FFont);
    // The grey goes to the canvas font and not to FFont, and it also applies when only a parent is
    // disabled.
    if (!IsEnabledInParents()) FCanvas->GetFont()->SetColor(clGrayText);
    // A clear brush keeps the text from painting a background box behind its letters.
    FCanvas->GetBrush()->SetStyle(bsClear);
    const Integer FontHeight = FCanvas->TextHeight("W");
    // The rectangle is cut to one line of text in the middle. On a panel 41 high with a single
    // outer bevel, R runs from 1 to 40; a font 13 high gives a Top of (41 - 13) / 2 = 14 and a
    // Bottom of 27.
    R.Top = (R.Bottom + R.Top - FontHeight) / 2;
    R.Bottom = R.Top + FontHeight;
    // The table is indexed by the alignment's value, so its order must follow TAlignment: left,
    // right, centre.
    static constexpr Cardinal Aligned[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    DrawText(FCanvas->GetHandle(), Caption, R,
             static_cast<Cardinal>(DrawTextBiDiModeFlags(
                 static_cast<Integer>(DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | Aligned[FAlignment]))));
}

void TCustomPanel::CMTextChanged(TMessage&) { Invalidate(); }

// ---------------------------------------------------------------------------------------------
// The unit's start

namespace {
// One list serves both registering and unregistering, so the two cannot drift apart. A new class
// needs an entry here and a larger array size; a size larger than the list would leave empty
// entries at the end.
std::array<TClass, 15> UnitClasses() {
    return {TShape::StaticClass(),       TPaintBox::StaticClass(),         TImage::StaticClass(),
            TBevel::StaticClass(),       TTimer::StaticClass(),            TCustomPanel::StaticClass(),
            TPanel::StaticClass(),       TPage::StaticClass(),             TNotebook::StaticClass(),
            THeader::StaticClass(),      TCustomRadioGroup::StaticClass(), TRadioGroup::StaticClass(),
            TSplitter::StaticClass(),    TCustomControlBar::StaticClass(), TControlBar::StaticClass()};
}
}  // namespace

void ExtCtrlsInitialization() {
    for (TClass C : UnitClasses()) RegisterClass(C);
}

void ExtCtrlsFinalization() {
    for (TClass C : UnitClasses()) UnRegisterClass(C);
}
