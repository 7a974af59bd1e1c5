// Animation controls: the frames of a clip played on the window system's clock. A clip is an
// uncompressed or RLE8-compressed AVI file (read by our own checked RIFF reader), an AVI
// resource of a module, or one of the common animations, which we draw ourselves. A clip that
// does not read raises EInvalidGraphic saying what is wrong and where, and changes nothing.
#pragma once

#include <span>
#include <vector>

#include "platform/comctrls_common.h"

ZEL_ENUM(TCommonAVI, Byte, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
         aviRecycleFile, aviEmptyRecycle, aviDeleteFile)

// The frames of a clip, each Width x Height pixels of 32 bits (0xAARRGGBB, opaque), top row first.
struct TAviClip {
    Integer Width = 0;
    Integer Height = 0;
    Cardinal MicroSecPerFrame = 0;
    std::vector<std::vector<Cardinal>> Frames;
};

// Limits of what the reader takes: a frame's sides, the frames (numbered by SmallInts), and the
// pixels of all frames together.
inline constexpr Integer AviMaxSide = 4096;
inline constexpr Integer AviMaxFrames = 32767;
inline constexpr Int64 AviMaxPixels = Int64(1) << 23;

// Reads an AVI file's bytes (its first video stream: 8, 16, 24 or 32 bits uncompressed, or 8
// bits RLE). Source names the clip in the message of the EInvalidGraphic a malformed or
// truncated file raises.
TAviClip ReadAviClip(std::span<const Byte> Data, const String& Source);
// One of the common animations as we draw them; an empty clip for aviNone.
TAviClip CommonAviClip(TCommonAVI Kind);

// The resource type of AVI clips in a module's resources.
inline constexpr const char* RT_AVI = "AVI";

class TAnimate : public TWinControl {
    ZEL_CLASS(TAnimate, TWinControl)
public:
    explicit TAnimate(TComponent* AOwner);
    ~TAnimate() override;
    static void Publish(TClassBuilder<TAnimate>& c);

    // Plays frames FromFrame to ToFrame (1-based) Count times (0: until stopped), from now on
    // the clock. A frame outside the clip raises EInvalidOperation; with no clip open, too.
    void Play(Word FromFrame, Word ToFrame, Integer Count);
    // Stops and shows frame Frame.
    void Seek(SmallInt Frame);
    // Stops where the clip is; OnStop when it was playing.
    void Stop();
    // Stops, plays the whole clip again next time (StartFrame 1, StopFrame the last) and shows
    // the first frame.
    void Reset();

    bool GetActive() const noexcept { return FActive; }
    // True plays StartFrame to StopFrame Repetitions times; false stops.
    void SetActive(bool Value);
    bool GetCenter() const noexcept { return FCenter; }
    void SetCenter(bool Value);
    TCommonAVI GetCommonAVI() const noexcept { return FCommonAVI; }
    // A new source opens its clip at once (the others are cleared); one that does not read
    // raises and leaves the control as it was.
    void SetCommonAVI(TCommonAVI Value);
    String GetFileName() const { return FFileName; }
    void SetFileName(const String& Value);
    // The module whose resources ResName and ResId name (0: the main module).
    THandle GetResHandle() const noexcept { return FResHandle; }
    void SetResHandle(THandle Value);
    Integer GetResId() const noexcept { return FResId; }
    void SetResId(Integer Value);
    String GetResName() const { return FResName; }
    void SetResName(const String& Value);
    bool GetOpen() const noexcept { return !FClip.Frames.empty(); }
    // True opens the clip of the source (none: EInvalidOperation); false closes it.
    void SetOpen(bool Value);
    Integer GetFrameCount() const noexcept { return static_cast<Integer>(FClip.Frames.size()); }
    Integer GetFrameWidth() const noexcept { return FClip.Width; }
    Integer GetFrameHeight() const noexcept { return FClip.Height; }
    // The frame showing, from 1 (0 without a clip).
    Integer GetFrame() const noexcept { return FClip.Frames.empty() ? 0 : FFrame + 1; }
    Integer GetRepetitions() const noexcept { return FRepetitions; }
    void SetRepetitions(Integer Value) noexcept { FRepetitions = Value; }
    SmallInt GetStartFrame() const noexcept { return FStartFrame; }
    void SetStartFrame(SmallInt Value);
    // 0 is the clip's last frame.
    SmallInt GetStopFrame() const noexcept { return FStopFrame; }
    void SetStopFrame(SmallInt Value);
    // The library's choice between a timer and a playing thread; here every clip plays on the
    // window system's clock, so it is only kept.
    bool GetTimers() const noexcept { return FTimers; }
    void SetTimers(bool Value) noexcept { FTimers = Value; }
    // The colour of the first frame's top left pixel shows the control's colour instead.
    bool GetTransparent() const noexcept { return FTransparent; }
    void SetTransparent(bool Value);
    TNotifyEvent GetOnOpen() const noexcept { return FOnOpen; }
    void SetOnOpen(TNotifyEvent Value) noexcept { FOnOpen = Value; }
    TNotifyEvent GetOnClose() const noexcept { return FOnClose; }
    void SetOnClose(TNotifyEvent Value) noexcept { FOnClose = Value; }
    TNotifyEvent GetOnStart() const noexcept { return FOnStart; }
    void SetOnStart(TNotifyEvent Value) noexcept { FOnStart = Value; }
    TNotifyEvent GetOnStop() const noexcept { return FOnStop; }
    void SetOnStop(TNotifyEvent Value) noexcept { FOnStop = Value; }

    // Where the frame is drawn, in client coordinates.
    TRect FrameRect();

protected:
    virtual void DoOpen();
    virtual void DoClose();
    virtual void DoStart();
    virtual void DoStop();
    void Loaded() override;
    void CreateWnd() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void PaintWindow(HDC DC) override;
    void WMTimer(TMessage& Message);
    void CMColorChanged(TMessage& Message);

private:
    enum class TSource { None, File, Common, ResName, ResId };
    // The clip of a source, read aside: nothing changes when it raises.
    TAviClip ReadSource(TSource Source, const String& FileName, TCommonAVI Common, THandle ResHandle,
                        const String& ResName, Integer ResId) const;
    // Reads the source given; when it reads, it becomes the control's source and clip.
    void OpenSource(TSource Source, const String& FileName, TCommonAVI Common, THandle ResHandle,
                    const String& ResName, Integer ResId);
    void CloseClip();
    void CheckFrame(Integer Frame) const;
    void ShowFrame(Integer Index);
    void StartTimer();
    Integer LastFrame() const;
    TSource FSource = TSource::None;
    TAviClip FClip;
    String FFileName;
    TCommonAVI FCommonAVI = aviNone;
    THandle FResHandle = 0;
    Integer FResId = 0;
    String FResName;
    bool FActive = false;
    bool FCenter = true;
    bool FTimers = false;
    bool FTransparent = true;
    bool FOpenWhenLoaded = false;
    Integer FRepetitions = 0;
    SmallInt FStartFrame = 1;
    SmallInt FStopFrame = 0;
    // Playing: the frame showing (from 0), the frames played and the repetitions done.
    Integer FFrame = 0;
    Integer FPlayFrom = 0;
    Integer FPlayTo = 0;
    Integer FPlayCount = 0;
    Integer FPlayed = 0;
    TBitmap* FBitmap;  // the frame showing, as drawn
    TNotifyEvent FOnOpen;
    TNotifyEvent FOnClose;
    TNotifyEvent FOnStart;
    TNotifyEvent FOnStop;
};
