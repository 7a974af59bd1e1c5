/*
 * Holds one compile-time table of colours, font and metrics and answers lookups into it. Theme()
 * hands out the whole table by reference, while the Windows-style calls pick single entries by
 * index and fall back to 0 outside their range. Nothing here changes the table at run time; the
 * only mutable state is the brush cache, filled as colours are first asked for.
 */
#include "platform/theme.h"

#include <cstring>

namespace {

constexpr TColorRef Face = RGB(0xF3, 0xF3, 0xF3);
constexpr TColorRef Text = RGB(0x1F, 0x1F, 0x1F);
// Shared by four system colours and the theme's Accent field, so one edit moves them together;
// AccentHot is a separate literal and has to be adjusted by hand.
constexpr TColorRef Accent = RGB(0x1F, 0x6F, 0xD0);

// Filled by position: each colour must sit at the slot of its COLOR_ index. No constant has the
// value 25, but its slot must stay, or HOTLIGHT would slip from 26 to 25.
constexpr TTheme TheTheme{
    {
        /* SCROLLBAR */ RGB(0xE8, 0xE8, 0xE8),
        /* BACKGROUND */ RGB(0xD9, 0xE2, 0xEC),
        /* ACTIVECAPTION */ Accent,
        /* INACTIVECAPTION */ RGB(0xE4, 0xE4, 0xE4),
        /* MENU */ RGB(0xFB, 0xFB, 0xFB),
        /* WINDOW */ RGB(0xFF, 0xFF, 0xFF),
        /* WINDOWFRAME */ RGB(0x8A, 0x8A, 0x8A),
        /* MENUTEXT */ Text,
        /* WINDOWTEXT */ Text,
        /* CAPTIONTEXT */ RGB(0xFF, 0xFF, 0xFF),
        /* ACTIVEBORDER */ RGB(0xB4, 0xB4, 0xB4),
        /* INACTIVEBORDER */ RGB(0xD0, 0xD0, 0xD0),
        /* APPWORKSPACE */ RGB(0xE0, 0xE0, 0xE0),
        /* HIGHLIGHT */ Accent,
        /* HIGHLIGHTTEXT */ RGB(0xFF, 0xFF, 0xFF),
        /* BTNFACE */ Face,
        /* BTNSHADOW */ RGB(0xC2, 0xC2, 0xC2),
        /* GRAYTEXT */ RGB(0x9A, 0x9A, 0x9A),
        /* BTNTEXT */ Text,
        /* INACTIVECAPTIONTEXT */ RGB(0x60, 0x60, 0x60),
        /* BTNHIGHLIGHT */ RGB(0xFF, 0xFF, 0xFF),
        /* 3DDKSHADOW */ RGB(0x8A, 0x8A, 0x8A),
        /* 3DLIGHT */ RGB(0xFA, 0xFA, 0xFA),
        /* INFOTEXT */ Text,
        /* INFOBK */ RGB(0xFF, 0xFB, 0xE6),
        /* 25, unused */ Face,
        /* HOTLIGHT */ Accent,
        /* GRADIENTACTIVECAPTION */ Accent,
        /* GRADIENTINACTIVECAPTION */ RGB(0xE4, 0xE4, 0xE4),
        /* MENUHILIGHT */ RGB(0xD6, 0xE6, 0xF8),
        /* MENUBAR */ RGB(0xFB, 0xFB, 0xFB),
    },
    /* Accent */ Accent,
    /* AccentHot */ RGB(0x3A, 0x86, 0xE0),
    /* Border */ RGB(0xB4, 0xB4, 0xB4),
    /* BorderHot */ RGB(0x7A, 0x7A, 0x7A),
    /* FontName */ "DejaVu Sans",
    /* FontSize */ 9,
    /* FontHeight */ -12,  // 9 pt * 96 / 72
    /* BorderWidth */ 1,
    /* EdgeWidth */ 1,
    /* ScrollBarWidth */ 14,
    /* ScrollThumbMin */ 10,
    /* CaptionHeight */ 24,
    /* MenuHeight */ 20,
    /* CheckBoxSize */ 13,
    /* IconSize */ 32,
    /* SmallIconSize */ 16,
    /* FocusInset */ 2,
    /* ScreenWidth */ 1024,
    /* ScreenHeight */ 768,
    /* ComboButtonWidth */ 17,
};

}  // namespace

const TTheme& Theme() { return TheTheme; }

TColorRef GetSysColor(Integer Index) {
    // Index 31 or -1 gives 0, which a caller cannot tell from a real black.
    return Index >= 0 && Index < SystemColorCount ? TheTheme.SystemColors[Index] : 0;
}

HBRUSH GetSysColorBrush(Integer Index) {
    if (Index < 0 || Index >= SystemColorCount) return 0;
    static HBRUSH Brushes[SystemColorCount] = {};
    // A zero entry means not created yet; later calls return the same handle.
    if (!Brushes[Index]) {
        Brushes[Index] = CreateSolidBrush(TheTheme.SystemColors[Index]);
        // The cached handle is shared by all callers, so it must outlive each use.
        MakeStockObject(Brushes[Index]);
    }
    return Brushes[Index];
}

Integer GetSystemMetrics(Integer Index) {
    const TTheme& T = TheTheme;
    switch (Index) {
        case SM_CXSCREEN: return T.ScreenWidth;
        case SM_CYSCREEN: return T.ScreenHeight;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return T.ScrollBarWidth;
        // The bar's thickness, 14, not ScrollThumbMin, 10.
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return T.ScrollBarWidth;
        case SM_CYCAPTION: return T.CaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER: return T.BorderWidth;
        case SM_CXEDGE:
        case SM_CYEDGE: return T.EdgeWidth;
        case SM_CXICON:
        case SM_CYICON: return T.IconSize;
        case SM_CXSMICON:
        case SM_CYSMICON: return T.SmallIconSize;
        case SM_CYMENU: return T.MenuHeight;
        // Metrics without a case here, such as CheckBoxSize, are read through Theme().
        default: return 0;
    }
}

TLogFont ThemeLogFont() {
    TLogFont Log;
    Log.lfHeight = TheTheme.FontHeight;
    Log.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Stops one byte short of the array to leave room for the terminator; strncpy zero-fills
    // whatever a shorter name leaves of that span.
    std::strncpy(Log.lfFaceName, TheTheme.FontName, sizeof Log.lfFaceName - 1);
    return Log;
}
