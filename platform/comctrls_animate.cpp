// The animation control: its sources, opening and closing a clip, playing on the clock and
// painting the frame showing.
#include <algorithm>

#include "platform/comctrls_animate.h"
#include "platform/fileio.h"
#include "platform/graphics.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/streams.h"
#include "platform/theme.h"

namespace {

// Keeps one decoded clip in memory and shows its frames one at a time. A new source goes through
// OpenSource, which reads the clip aside, closes the old one and installs the new; while a form
// loads, values are only stored and Loaded acts on them. ShowFrame renders a frame into FBitmap
// and PaintWindow only copies that bitmap, so whatever changes a pixel has to go through ShowFrame
// again. Play fixes a range and starts a window timer, and WMTimer moves FFrame along until Stop
// clears FActive, the flag that timer, window creation and events depend on.
constexpr std::uintptr_t FrameTimer = 1;

String ControlName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

}  // namespace

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner), FBitmap(new TBitmap) {
    FControlStyle = FControlStyle - TControlStyle{csSetCaption};
    FAutoSize = true;
    // CanAutoSize declines while no clip is open, so this is the size an empty control starts
    // with.
    SetBounds(0, 0, 100, 80);
}

TAnimate::~TAnimate() { delete FBitmap; }

// The defaults repeat the field initialisers in the class and FAutoSize from the constructor;
// change both together. Active may be set before any source here, because while loading both are
// only stored.
void TAnimate::Publish(TClassBuilder<TAnimate>& c) {
    c.Message<WM_TIMER, &TAnimate::WMTimer>();
    c.Message<CM_COLORCHANGED, &TAnimate::CMColorChanged>();
    PublishInherited(c, igAlign | igColor | igNoBiDi | igNoDrag | igNoEnabled | igNoPopupMenu | igNoContextPopup);
    c.Property<&TAnimate::GetBorderWidth, &TAnimate::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TAnimate::GetActive, &TAnimate::SetActive>("Active").Default(false);
    c.Property<&TAnimate::GetAutoSize, &TAnimate::SetAutoSize>("AutoSize").Default(true);
    c.Property<&TAnimate::GetCenter, &TAnimate::SetCenter>("Center").Default(true);
    c.Property<&TAnimate::GetCommonAVI, &TAnimate::SetCommonAVI>("CommonAVI").Default(aviNone);
    c.Property<&TAnimate::GetFileName, &TAnimate::SetFileName>("FileName");
    c.Property<&TAnimate::GetRepetitions, &TAnimate::SetRepetitions>("Repetitions").Default(0);
    c.Property<&TAnimate::GetStartFrame, &TAnimate::SetStartFrame>("StartFrame").Default(1);
    c.Property<&TAnimate::GetStopFrame, &TAnimate::SetStopFrame>("StopFrame").Default(0);
    c.Property<&TAnimate::GetTimers, &TAnimate::SetTimers>("Timers").Default(false);
    c.Property<&TAnimate::GetTransparent, &TAnimate::SetTransparent>("Transparent").Default(true);
    c.Property<&TAnimate::GetOnOpen, &TAnimate::SetOnOpen>("OnOpen");
    c.Property<&TAnimate::GetOnClose, &TAnimate::SetOnClose>("OnClose");
    c.Property<&TAnimate::GetOnStart, &TAnimate::SetOnStart>("OnStart");
    c.Property<&TAnimate::GetOnStop, &TAnimate::SetOnStop>("OnStop");
}

// ---------------------------------------------------------------------------------------------
// Sources

TAviClip TAnimate::ReadSource(TSource Source, const String& FileName, TCommonAVI Common, THandle ResHandle,
                              const String& ResName, Integer ResId) const {
    switch (Source) {
        case TSource::None: return {};
        case TSource::Common: return CommonAviClip(Common);
        case TSource::File: {
            TFileStream Stream(FileName, fmOpenRead);
            std::vector<Byte> Bytes(static_cast<std::size_t>(Stream.GetSize()));
            // An empty file skips the read and reaches ReadAviClip with no bytes, which raises
            // there as too short.
            if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
            return ReadAviClip(Bytes, FileName);
        }
        case TSource::ResName:
        case TSource::ResId: {
            // Handle 0 stands for the main module. A numeric id is looked up as text, so ResId 150
            // becomes the name "#150".
            const HINSTANCE Module = ResHandle ? ResHandle : HInstance;
            // Built by appending: GCC 12 warns falsely of a "#" put in front of a String.
            const String Name = Source == TSource::ResId ? String(1, '#').append(IntToStr(ResId)) : ResName;
            std::span<const Byte> Data;
            if (!FindResourceData(Module, Name, RT_AVI, Data))
                throw EInvalidOperation(Fmt(rtl::SAviNoResource, {Name, IntToHex(Module, 8)}));
            const std::vector<Byte> Copy(Data.begin(), Data.end());  // the resource may be replaced meanwhile
            return ReadAviClip(Copy, "resource " + Name);
        }
    }
    // Each named source has returned or raised by now; this covers a value outside the enum.
    return {};
}

// The clip is read before anything is touched, so a source that raises leaves the old clip open
// and even playing. Source None reads as an empty clip, which closes the old one and opens
// nothing.
void TAnimate::OpenSource(TSource Source, const String& FileName, TCommonAVI Common, THandle ResHandle,
                          const String& ResName, Integer ResId) {
    // While a form loads the source is only kept; Loaded opens it.
    if (FComponentState.Contains(csLoading)) {
        // Each call overwrites the whole set, so of several sources set while loading the last one
        // counts.
        FSource = Source;
        FFileName = FileName;
        FCommonAVI = Common;
        FResHandle = ResHandle;
        FResName = ResName;
        FResId = ResId;
        FOpenWhenLoaded = Source != TSource::None;
        return;
    }
    TAviClip Clip = ReadSource(Source, FileName, Common, ResHandle, ResName, ResId);
    // Taken before CloseClip, whose Stop clears FActive.
    const bool WasActive = FActive;
    CloseClip();
    // SetOpen and Loaded pass these very fields by reference; that works because CloseClip itself
    // leaves the source fields alone and assigning a field to itself changes nothing.
    FSource = Source;
    FFileName = FileName;
    FCommonAVI = Common;
    FResHandle = ResHandle;
    FResName = ResName;
    FResId = ResId;
    if (Clip.Frames.empty()) return;
    FClip = std::move(Clip);
    // The old range is fitted to the new clip: with 10 frames, start 25 and stop 30 both become
    // 10. A stop of 0 stays 0 and goes on meaning the last frame.
    FStopFrame = std::min<SmallInt>(FStopFrame, static_cast<SmallInt>(GetFrameCount()));
    FStartFrame = std::clamp<SmallInt>(FStartFrame, 1, static_cast<SmallInt>(GetFrameCount()));
    ShowFrame(0);
    if (FAutoSize) AdjustSize();
    DoOpen();
    // Playing resumes only after OnOpen, so replacing a playing clip fires OnStop, OnClose, OnOpen
    // and OnStart in that order.
    if (WasActive) SetActive(true);
}

// An empty source closes the clip only when it is the source in use; otherwise it is only kept.
void TAnimate::SetFileName(const String& Value) {
    if (Value.empty() && FSource != TSource::File) {
        FFileName.clear();
        return;
    }
    // The same name again does not read the file again, even if the clip has been closed since;
    // SetOpen does that.
    if (Value == FFileName && FSource == TSource::File) return;
    // The module handle is passed on unchanged, so it outlasts a change to another kind of source.
    OpenSource(Value.empty() ? TSource::None : TSource::File, Value, aviNone, FResHandle, "", 0);
}

void TAnimate::SetCommonAVI(TCommonAVI Value) {
    if (Value == aviNone && FSource != TSource::Common) {
        FCommonAVI = aviNone;
        return;
    }
    if (Value == FCommonAVI && FSource == TSource::Common) return;
    OpenSource(Value == aviNone ? TSource::None : TSource::Common, "", Value, FResHandle, "", 0);
}

void TAnimate::SetResName(const String& Value) {
    if (Value.empty() && FSource != TSource::ResName) {
        FResName.clear();
        return;
    }
    if (Value == FResName && FSource == TSource::ResName) return;
    OpenSource(Value.empty() ? TSource::None : TSource::ResName, "", aviNone, FResHandle, Value, 0);
}

void TAnimate::SetResId(Integer Value) {
    if (Value == 0 && FSource != TSource::ResId) {
        FResId = 0;
        return;
    }
    if (Value == FResId && FSource == TSource::ResId) return;
    OpenSource(Value == 0 ? TSource::None : TSource::ResId, "", aviNone, FResHandle, "", Value);
}

void TAnimate::SetResHandle(THandle Value) {
    // The new handle is stored by OpenSource only once the clip has been read from it; if that
    // raises, the old handle and clip stay.
    if (Value == FResHandle) return;
    // A clip of the old module's resources is read again from the new one.
    if (FSource == TSource::ResName || FSource == TSource::ResId)
        OpenSource(FSource, "", aviNone, Value, FResName, FResId);
    else
        FResHandle = Value;
}

void TAnimate::SetOpen(bool Value) {
    if (Value == GetOpen()) return;
    if (!Value) {
        CloseClip();
        return;
    }
    if (FSource == TSource::None) throw EInvalidOperation(Fmt(rtl::SAnimateNotOpen, {ControlName(this)}));
    // CloseClip kept the source fields, so a closed clip can be read afresh from them.
    OpenSource(FSource, FFileName, FCommonAVI, FResHandle, FResName, FResId);
}

// Stop comes first so that OnStop still finds the clip open, while OnClose finds it gone. The
// source fields stay for SetOpen.
void TAnimate::CloseClip() {
    if (!GetOpen()) return;
    Stop();
    FClip = {};
    FFrame = 0;
    Invalidate();
    DoClose();
}

void TAnimate::Loaded() {
    TWinControl::Loaded();
    // While loading, FActive only records a wish. It must be false before SetActive(true), which
    // would otherwise see no change and never call Play. Without a source to open, the wish is
    // dropped.
    const bool Play = FActive;
    FActive = false;  // nothing plays without a clip
    if (!FOpenWhenLoaded) return;
    FOpenWhenLoaded = false;
    // Needs csLoading to be gone by now, or OpenSource would merely store the source again.
    OpenSource(FSource, FFileName, FCommonAVI, FResHandle, FResName, FResId);
    if (Play) SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Playing

Integer TAnimate::LastFrame() const { return FStopFrame > 0 ? FStopFrame : GetFrameCount(); }

// Frame counts from 1 here, while FFrame and ShowFrame count from 0: a clip of 10 frames takes 1
// to 10.
void TAnimate::CheckFrame(Integer Frame) const {
    if (!GetOpen()) throw EInvalidOperation(Fmt(rtl::SAnimateNotOpen, {ControlName(this)}));
    if (Frame < 1 || Frame > GetFrameCount())
        throw EInvalidOperation(Fmt(rtl::SAnimateFrame, {IntToStr(Frame), IntToStr(GetFrameCount()), ControlName(this)}));
}

void TAnimate::SetActive(bool Value) {
    if (FComponentState.Contains(csLoading)) {
        FActive = Value;
        return;
    }
    // Setting true while playing does not restart the clip; calling Play does.
    if (Value == FActive) return;
    if (Value)
        Play(static_cast<Word>(FStartFrame), static_cast<Word>(LastFrame()), FRepetitions);
    else
        Stop();
}

// All checks come before the first change, so a bad range leaves a running playback as it was. The
// range and count also become StartFrame, StopFrame and Repetitions, so a later SetActive(true)
// plays the same again.
void TAnimate::Play(Word FromFrame, Word ToFrame, Integer Count) {
    CheckFrame(FromFrame);
    CheckFrame(ToFrame);
    if (ToFrame < FromFrame)
        throw EInvalidOperation(Fmt(rtl::SAnimateFrame, {IntToStr(ToFrame), IntToStr(GetFrameCount()), ControlName(this)}));
    // The timer needs a window. FActive is set only later, so when playing starts from a stop, a
    // window created here does not start the timer itself.
    HandleNeeded();
    const bool WasActive = FActive;
    FStartFrame = static_cast<SmallInt>(FromFrame);
    FStopFrame = static_cast<SmallInt>(ToFrame);
    FRepetitions = std::max(Count, 0);
    // Frames 3 to 7 become indexes 2 to 6.
    FPlayFrom = FromFrame - 1;
    FPlayTo = ToFrame - 1;
    FPlayCount = FRepetitions;
    FPlayed = 0;
    FActive = true;
    ShowFrame(FPlayFrom);
    StartTimer();
    // Play called during playback changes the range without a second OnStart.
    if (!WasActive) DoStart();
}

// Microseconds become whole milliseconds, at least 10: 66667 gives 66, while 5000 or a missing
// frame time gives 10. Setting the same timer id again replaces the running timer.
void TAnimate::StartTimer() { SetTimer(GetHandle(), FrameTimer, std::max<Cardinal>(FClip.MicroSecPerFrame / 1000, 10)); }

// A window made again keeps playing.
void TAnimate::CreateWnd() {
    TWinControl::CreateWnd();
    // FFrame, the range and the repetitions done live in the control, not the window, so playing
    // goes on from the same frame.
    if (FActive) StartTimer();
}

void TAnimate::WMTimer(TMessage& Message) {
    if (Message.WParam != FrameTimer) return;
    // A WM_TIMER already queued when the timer was killed can still arrive after Stop.
    if (!FActive) {
        KillTimer(GetHandle(), FrameTimer);
        return;
    }
    // Play(1, 3, 2) shows index 0 itself; the ticks then show 1, 2, 0, 1, 2, and the sixth stops
    // with the last frame still showing.
    if (FFrame < FPlayTo) {
        ShowFrame(FFrame + 1);
        return;
    }
    // The last frame of a repetition has shown its time: the next repetition, or the end.
    ++FPlayed;
    if (FPlayCount > 0 && FPlayed >= FPlayCount) {
        Stop();
        return;
    }
    ShowFrame(FPlayFrom);
}

void TAnimate::Stop() {
    if (!FActive) return;
    // Cleared before OnStop fires, so a handler sees the control stopped and a Stop from inside it
    // does nothing.
    FActive = false;
    if (HandleAllocated()) KillTimer(GetHandle(), FrameTimer);
    DoStop();
}

void TAnimate::Seek(SmallInt Frame) {
    // Checked before Stop, so a frame outside the clip does not interrupt playing.
    CheckFrame(Frame);
    Stop();
    ShowFrame(Frame - 1);
}

void TAnimate::Reset() {
    Stop();
    FStartFrame = 1;
    FStopFrame = 0;
    if (GetOpen()) ShowFrame(0);
}

void TAnimate::SetStartFrame(SmallInt Value) {
    // With no clip open there is nothing to check against; OpenSource fits the value later. A
    // running playback keeps its own range until the next Play.
    if (GetOpen() && !FComponentState.Contains(csLoading)) CheckFrame(Value);
    FStartFrame = Value;
}

void TAnimate::SetStopFrame(SmallInt Value) {
    if (GetOpen() && !FComponentState.Contains(csLoading) && Value != 0) CheckFrame(Value);
    FStopFrame = Value;
}

void TAnimate::DoOpen() { Fire(FOnOpen, this); }
void TAnimate::DoClose() { Fire(FOnClose, this); }
void TAnimate::DoStart() { Fire(FOnStart, this); }
void TAnimate::DoStop() { Fire(FOnStop, this); }

// ---------------------------------------------------------------------------------------------
// Painting

void TAnimate::SetCenter(bool Value) {
    if (Value == FCenter) return;
    FCenter = Value;
    Invalidate();
}

void TAnimate::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    // The key colour is replaced while the bitmap is filled, so a repaint alone would not show the
    // change.
    if (GetOpen()) ShowFrame(FFrame);
}

// The transparent part shows the new colour.
void TAnimate::CMColorChanged(TMessage&) {
    if (GetOpen()) ShowFrame(FFrame);
    // Needed without a clip too, since PaintWindow fills the background with the colour.
    Invalidate();
}

bool TAnimate::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    if (!GetOpen()) return false;
    NewWidth = FClip.Width;
    NewHeight = FClip.Height;
    return true;
}

TRect TAnimate::FrameRect() {
    const TRect Client = GetClientRect();
    if (!FCenter) return Bounds(0, 0, FClip.Width, FClip.Height);
    // A 60 x 40 clip in a 100 x 80 client area lands at 20, 20. A clip wider than the client gets
    // a negative left, so both sides are cut equally.
    return Bounds((Client.Width() - FClip.Width) / 2, (Client.Height() - FClip.Height) / 2, FClip.Width, FClip.Height);
}

// The frame is copied into the bitmap that paints it; with Transparent, the key colour (the
// first frame's top left pixel) becomes the control's colour.
void TAnimate::ShowFrame(Integer Index) {
    // Index is not checked here: callers must have a clip open and pass 0 to GetFrameCount() - 1.
    FFrame = Index;
    const auto& Pixels = FClip.Frames[static_cast<std::size_t>(Index)];
    const Cardinal Key = FClip.Frames.front().front();
    const TColorRef Back = ColorToRGB(FColor);
    // A TColorRef holds red in its lowest byte and the pixels hold blue there, so the two swap:
    // 0x00C8D0D4 becomes 0xFFD4D0C8.
    const Cardinal Fill = 0xFF000000u | (Back & 0xFF) << 16 | (Back & 0xFF00) | (Back >> 16 & 0xFF);
    FBitmap->SetSize(FClip.Width, FClip.Height);
    for (Integer Y = 0; Y < FClip.Height; ++Y) {
        auto* Row = static_cast<Cardinal*>(FBitmap->GetScanLine(Y));
        const Cardinal* From = Pixels.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FClip.Width);
        // Each pixel equal to the key is replaced, inside the picture as well as around it.
        for (Integer X = 0; X < FClip.Width; ++X) Row[X] = FTransparent && From[X] == Key ? Fill : From[X];
    }
    Invalidate();
}

void TAnimate::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    Canvas.GetBrush()->SetColor(FColor);
    Canvas.FillRect(GetClientRect());
    // The bitmap still holds the last frame after the clip is closed, hence the test.
    if (GetOpen()) {
        const TRect R = FrameRect();
        Canvas.Draw(R.Left, R.Top, FBitmap);
    }
    // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
    Canvas.SetHandle(0);
}
