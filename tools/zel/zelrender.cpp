// Pictures of the screen: the `render` command of scripts and `zel render`.
#include <charconv>
#include <ostream>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/streams.h"
#include "platform/winsys.h"
#include "tools/zel/zelinput.h"

namespace {

// Where the control lies on the screen: its window, or its rectangle in its parent's client area.
TRect ScreenRect(TControl* Control) {
    // The class test comes before the cast, since only a TWinControl can be asked for a handle. A
    // control without an allocated one falls through to the computed rectangle.
    if (Control->InheritsFrom(TWinControl::StaticClass()) && static_cast<TWinControl*>(Control)->HandleAllocated())
        return GetWindowRect(static_cast<TWinControl*>(Control)->GetHandle());
    // Left and Top count from the parent's client area and need converting; without a parent they
    // are taken as screen coordinates already.
    const TPoint origin = Control->GetParent()
                              ? Control->GetParent()->ClientToScreen({Control->GetLeft(), Control->GetTop()})
                              : TPoint{Control->GetLeft(), Control->GetTop()};
    return Bounds(origin.X, origin.Y, Control->GetWidth(), Control->GetHeight());
}

void WriteBytes(const String& FileName, const std::string& Bytes) {
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
}

String ReadScript(const String& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    // The text is sized to the file and filled in place, so line ends arrive unchanged; the runner
    // trims a trailing carriage return from each command.
    String text(static_cast<std::size_t>(file.GetSize()), '\0');
    file.ReadBuffer(text.data(), static_cast<Integer>(text.size()));
    return text;
}

// WxH, each at least 1.
TSize ParseSize(const String& Text) {
    TSize size;
    const char* end = Text.data() + Text.size();
    auto r = std::from_chars(Text.data(), end, size.cx);
    // For "800x600" the first read stops at the x with cx = 800 and the second takes 600. A lone
    // "800" has no x and is turned into an error here.
    if (r.ec == std::errc() && r.ptr != end && *r.ptr == 'x')
        r = std::from_chars(r.ptr + 1, end, size.cy);
    else
        r.ec = std::errc::invalid_argument;
    // The error test goes first, so the sizes are compared only once both were read. "800x600px"
    // fails because reading stops before the end, "-5x10" because of the lower limit.
    if (r.ec != std::errc() || r.ptr != end || size.cx < 1 || size.cy < 1 || size.cx > 8192 || size.cy > 8192)
        throw EConvertError("--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, as 800x600: '" + Text + "'");
    return size;
}

// The screen's size for one command, put back afterwards (in-process hosts run many).
class TScreenSizeScope {
public:
    TScreenSizeScope() : FOld(GetScreenSize()) {}
    ~TScreenSizeScope() {
        if (FOld.cx > 0 && FOld.cy > 0) SetScreenSize(FOld.cx, FOld.cy);  // a fresh window system has none yet
    }
    TScreenSizeScope(const TScreenSizeScope&) = delete;
    TScreenSizeScope& operator=(const TScreenSizeScope&) = delete;

private:
    TSize FOld;
};

}  // namespace

void zelSaveScreen(const String& FileName, TControl* Control) {
    UpdateAllWindows();
    const TSurface* screen = ComposeScreen();
    if (!Control) {
        WriteBytes(FileName, SurfaceToPNG(screen));
        return;
    }
    const TSize size = SurfaceSize(screen);
    // Clipping keeps the part inside the picture: on an 800 wide screen a control from 700 to 900
    // is saved from 700 to 800.
    const TRect part = IntersectRect(ScreenRect(Control), Rect(0, 0, size.cx, size.cy));
    if (part.Width() <= 0 || part.Height() <= 0)
        throw EInvalidOperation(Control->GetName() + " (" + Control->ClassName() + ") lies off the screen");
    WriteBytes(FileName, SurfaceToPNG(screen, &part));
}

int zelRenderCommand(const TzelCommandArguments& Args, TzelHostIO& IO) {
    String out;
    String size;
    // Any name but -o lands in size, so the caller must let only those two options through; of a
    // repeated option the last value counts.
    for (const auto& [name, value] : Args.Options) (name == "-o" ? out : size) = value;
    if (out.empty()) throw EConvertError("-o OUT.png is missing: where should the picture go?");
    // Declared before the session, so the old size returns only after the session is destroyed, on
    // every way out.
    TScreenSizeScope keepSize;
    if (!size.empty()) {
        const TSize screen = ParseSize(size);
        SetScreenSize(screen.cx, screen.cy);
    }
    // Scripts are read first, so that a missing one is reported before anything runs.
    TzelCommandSource source;
    // Counts only the -e commands: with a script between two of them, messages still call them 1
    // and 2.
    int commandNo = 0;
    for (const auto& s : Args.Sources) {
        if (s.Script)
            source.AddText(s.Text, ReadScript(s.Text));
        else
            source.AddLine("-e", s.Text, ++commandNo);
    }
    const String& form = Args.Positional[0];
    TzelSession session(IO.Out);
    try {
        session.Load(form);
    } catch (const std::exception& e) {
        IO.Err << "zel: " << zelPrintable(form) << ": " << zelMessageOf(e) << "\n";
        return 2;
    }
    // A failed run returns its status and writes no picture. With no commands at all the runner
    // still lets the application handle what loading caused.
    if (const int status = zelRunCommands(session, source, IO.Err)) return status;
    zelSaveScreen(out);
    return 0;
}
