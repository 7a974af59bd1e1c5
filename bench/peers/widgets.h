// The visual rows' shared work, so that both sides do the same: a form of 200 standard controls
// (labels, edits, buttons, check boxes and list boxes, 40 of each) in a grid of 10 columns, and
// the text typed into an edit.
#pragma once

#include <string>
#include <string_view>

namespace peers {

inline constexpr int ControlCount = 200;
inline constexpr int Columns = 10;
inline constexpr int CellWidth = 96, CellHeight = 30;
inline constexpr int ListHeight = 3 * CellHeight - 6;  // a list box spans three rows
inline constexpr int ListItems = 5;
inline constexpr int FormWidth = Columns * CellWidth + 8;

enum class TControlKind { Label, Edit, Button, CheckBox, ListBox };

struct TCell {
    TControlKind Kind;
    std::string Name;     // Label1, Edit1, ... as a form author would name them
    std::string Caption;  // the caption, or an edit's text
    int X, Y, Width, Height;
};

// Rows of ten controls of one kind, in the order label, edit, button, check box, list box.
inline TCell CellOf(int Index) {
    static constexpr const char* Prefix[] = {"Label", "Edit", "Button", "CheckBox", "ListBox"};
    const int Row = Index / Columns, Column = Index % Columns;
    const auto Kind = static_cast<TControlKind>(Row % 5);
    const int Band = Row / 5;  // each band: four rows of small controls and one of list boxes
    const int Y = 4 + Band * (4 * CellHeight + ListHeight + 6) + (Row % 5) * CellHeight;
    const int Number = Band * Columns + Column + 1;
    const std::string Name = std::string(Prefix[Row % 5]) + std::to_string(Number);
    return TCell{Kind, Name, Kind == TControlKind::ListBox ? std::string() : Name, 4 + Column * CellWidth, Y,
                 CellWidth - 6, Kind == TControlKind::ListBox ? ListHeight : CellHeight - 6};
}

inline constexpr int FormHeight = 4 + (ControlCount / Columns / 5) * (4 * CellHeight + ListHeight + 6) + 4;

inline constexpr int TypedCharacters = 1000;
inline constexpr std::string_view TypedText = "thequickbrownfoxjumpsoverthelazydog";

void AddQtWidgetsRows();
void AddPackageWidgetsRows();

}  // namespace peers
