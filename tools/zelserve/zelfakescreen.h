// A scripted screen for the server's tests and demo: a grey surface where a press paints a square
// and typed text is recorded. Escape finishes it, as closing the main form would.
#pragma once

#include <functional>
#include <memory>

#include "tools/zelserve/zelserve.h"

class TzelFakeScreen : public TServedScreen {
public:
    static constexpr Cardinal Grey = 0xC0C0C0;  // $RRGGBB
    static constexpr Integer SquareSide = 9;

    explicit TzelFakeScreen(TSize Size = {320, 240});
    ~TzelFakeScreen() override;

    TSize Size() override { return FSize; }
    std::vector<TRect> TakeChangedRects() override;
    std::string PNGOf(const TRect& R) override;
    void Input(const TServedInput& E) override;
    // crIBeam over the right half, where text would go; crDefault elsewhere.
    int CursorShape() override;
    void Pump(std::chrono::milliseconds) override {}
    bool Finished() override { return FFinished; }

    // Fills R with a colour ($RRGGBB) and marks it changed.
    void Fill(const TRect& R, Cardinal Color);
    // A new size, grey all over.
    void Resize(TSize Size);
    Cardinal PixelAt(TPoint P) const;
    const std::string& TypedText() const { return FTypedText; }
    // Hears of every input, described in one line ("down left 10,20 shift 8", "text a", ...).
    void SetOnInput(std::function<void(const std::string&)> OnInput) { FOnInput = std::move(OnInput); }

    // The colour a press with a button paints: blue left, red right, green middle, black double.
    static Cardinal SquareColor(const TServedInput& E);

private:
    struct TPixels;
    std::unique_ptr<TPixels> FPixels;
    TSize FSize;
    std::vector<TRect> FChanged;
    TPoint FPointer;
    std::string FTypedText;
    bool FFinished = false;
    std::function<void(const std::string&)> FOnInput;
};

// One line telling an input, as the fake screen reports it.
std::string DescribeServedInput(const TServedInput& E);
