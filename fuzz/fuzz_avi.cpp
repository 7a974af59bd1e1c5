// Bytes from the fuzzer read as an AVI clip by the animation control's reader. A clip is read or
// refused with EInvalidGraphic saying where; what was read has frames of its stated size within
// the reader's limits, all opaque, and plays in an animation control frame by frame.
#include "fuzz/fuzz_support.h"
#include "platform/comctrls_animate.h"
#include "platform/graphics.h"
#include "platform/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool Ready = (InitGraphics(), true);
    (void)Ready;
    const std::span<const Byte> Bytes(Data, Size);
    TAviClip Clip;
    try {
        Clip = ReadAviClip(Bytes, "clip");
    } catch (const EInvalidGraphic& E) {
        fuzz::CheckReadError(E);
        return 0;
    }
    if (Clip.Frames.empty()) fuzz::Fail("a clip read without frames");
    if (Clip.Width < 1 || Clip.Height < 1 || Clip.Width > AviMaxSide || Clip.Height > AviMaxSide)
        fuzz::Fail("a clip read with a frame size outside the limits");
    const auto Pixels = static_cast<std::size_t>(Clip.Width) * static_cast<std::size_t>(Clip.Height);
    if (static_cast<Int64>(Pixels * Clip.Frames.size()) > AviMaxPixels || static_cast<Integer>(Clip.Frames.size()) > AviMaxFrames)
        fuzz::Fail("a clip read past the reader's limits");
    for (const auto& Frame : Clip.Frames) {
        if (Frame.size() != Pixels) fuzz::Fail("a frame of another size than the clip's");
        for (Cardinal P : Frame)
            if (P >> 24 != 0xFF) fuzz::Fail("a pixel that is not opaque");
    }

    // The same bytes as a module's resource, opened and sought frame by frame by the control.
    static const HINSTANCE Module = 0x00F0220A;
    RegisterResource(Module, "CLIP", RT_AVI, Bytes);
    TAnimate Animate(nullptr);
    Animate.SetResHandle(Module);
    Animate.SetResName("CLIP");
    if (Animate.GetFrameCount() != static_cast<Integer>(Clip.Frames.size())) fuzz::Fail("the control counts other frames");
    for (Integer F = 1; F <= Animate.GetFrameCount(); ++F) Animate.Seek(static_cast<SmallInt>(F));
    UnregisterResources(Module);
    return 0;
}
