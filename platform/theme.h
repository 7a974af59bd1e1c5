// The one theme table: the system colours, the accent, the default font and the metrics every
// control paints and measures with. One flat, light look; controls take nothing from elsewhere.
#pragma once

#include "platform/gdi.h"

// System colour indexes (the low byte of a system colour in the Graphics unit).
enum : Integer {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
};
inline constexpr Integer SystemColorCount = 31;

struct TTheme {
    TColorRef SystemColors[SystemColorCount];
    TColorRef Accent;          // focus, selection, default buttons, checked boxes
    TColorRef AccentHot;       // the accent under the mouse
    TColorRef Border;          // the one-pixel frame of edits, lists and buttons
    TColorRef BorderHot;
    // The default font: DejaVu Sans, 9 points at the screen's 96 pixels per inch.
    const char* FontName;
    Integer FontSize;          // points
    Integer FontHeight;        // pixels, negative: the em size
    // Metrics, in pixels.
    Integer BorderWidth;       // a control's frame
    Integer EdgeWidth;         // the frame of a sunken or raised edge
    Integer ScrollBarWidth;    // vertical bar width, horizontal bar height
    Integer ScrollThumbMin;    // the shortest scroll box
    Integer CaptionHeight;
    Integer MenuHeight;
    Integer CheckBoxSize;
    Integer IconSize;
    Integer SmallIconSize;
    Integer FocusInset;        // the focus rectangle inside a control's frame
    Integer ScreenWidth;       // the screen the window system starts with
    Integer ScreenHeight;
    // List and combo boxes.
    Integer ComboButtonWidth;  // the drop-down button at a combo box's right
};

const TTheme& Theme();

// The colour of a system colour index; black for an index the table does not have.
TColorRef GetSysColor(Integer Index);
// A stock solid brush of the system colour (never to be deleted); 0 for an unknown index.
HBRUSH GetSysColorBrush(Integer Index);

enum : Integer {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
    SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11,
    SM_CYICON = 12, SM_CYMENU = 15, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50,
};
// The theme's metric; 0 for an index it does not have.
Integer GetSystemMetrics(Integer Index);

// The theme's default font as a logical font.
TLogFont ThemeLogFont();
