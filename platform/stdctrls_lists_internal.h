// What the list box and the combo box share inside the StdCtrls unit: the standard look of an
// item, the font's item height, and the two parts a combo box is made of.
#pragma once

#include "platform/stdctrls.h"

namespace stdctrls_lists {

// The room left of an item's text.
inline constexpr Integer ItemTextMargin = 2;

// The height of a line of the font's text, plus the item's room above and below it.
Integer FontItemHeight(TFont* Font);

// The standard look of an item: its rectangle filled with the canvas's brush and its text in the
// canvas's font, vertically centred, tabs at every TabWidth quarter-characters (0: every eight
// characters).
void DrawItemText(TCanvas* Canvas, const TRect& Rect, const String& Text, Integer TabWidth);

// Makes the canvas ready for an item in State: the control's font, and the accent with the
// highlight text for a selected item (grey text when disabled).
void PrepareItemCanvas(TCanvas* Canvas, TFont* Font, TColor Background, TOwnerDrawState State);

}  // namespace stdctrls_lists

// The edit part of a combo box. It never takes the focus itself: the combo box keeps it, owns the
// caret for it and hands it the keys it does not take, so to the edit the combo box's focus is its
// own.
class TComboEdit : public TCustomEdit {
    ZEL_CLASS(TComboEdit, TCustomEdit)
public:
    explicit TComboEdit(TCustomComboBox* ACombo);
    bool Focused() override;
    // The combo box hands it a key message it did not take.
    void EditMessage(TMessage& Message) { TCustomEdit::DefaultHandler(Message); }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;

private:
    TCustomComboBox* FCombo;
};

// The list of a combo box: a pop-up window under the combo box that takes the mouse while it is
// down, or (csSimple) a child standing below the edit part. It draws its items through the combo
// box, so owner drawing goes to the combo box's events with the combo box's canvas.
class TComboListBox : public TCustomListBox {
    ZEL_CLASS(TComboListBox, TCustomListBox)
public:
    explicit TComboListBox(TCustomComboBox* ACombo);
    bool Focused() override;
    void SetPopup(bool Value);
    bool GetPopup() const noexcept { return FPopup; }
    void DefaultHandler(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
    void MeasureItem(Integer Index, Integer& Height) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;  // the combo box's (csSimple)
    void ItemsCleared() override;  // the combo box's text goes with them
    void UserSelected() override;

private:
    TCustomComboBox* FCombo;
    bool FPopup = true;
    Integer FBeforePress = -1;  // the chosen item when the press came (csSimple)
};
