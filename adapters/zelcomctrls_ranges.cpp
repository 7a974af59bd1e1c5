/*
 * Ties the names that the range controls' descriptors list to the accessors of the platform
 * classes. Each Members function receives a collector and makes one call per name: Property with a
 * getter and a setter, Method with a single function, Event with the pair that reads and stores a
 * handler. The accessors are template arguments, so the compiler checks them, while the name is an
 * ordinary string that has to match the descriptor by spelling. Inherited names that a descriptor
 * only raises in visibility have no call here.
 */
#include "adapters/zelcomctrls_ranges.h"

// Thirteen properties, one method and one event, the same set as the entries without "~" in the
// track bar's descriptor. All thirteen are rw there, so each call has two accessors.
void TTrackBarClassInfo::Members(TzelMembers<TTrackBarClassInfo, TTrackBar>& m) {
    m.Property<&TTrackBar::GetLineSize, &TTrackBar::SetLineSize>("LineSize");
    m.Property<&TTrackBar::GetMax, &TTrackBar::SetMax>("Max");
    m.Property<&TTrackBar::GetMin, &TTrackBar::SetMin>("Min");
    m.Property<&TTrackBar::GetOrientation, &TTrackBar::SetOrientation>("Orientation");
    m.Property<&TTrackBar::GetPageSize, &TTrackBar::SetPageSize>("PageSize");
    m.Property<&TTrackBar::GetFrequency, &TTrackBar::SetFrequency>("Frequency");
    m.Property<&TTrackBar::GetPosition, &TTrackBar::SetPosition>("Position");
    m.Property<&TTrackBar::GetSliderVisible, &TTrackBar::SetSliderVisible>("SliderVisible");
    m.Property<&TTrackBar::GetSelEnd, &TTrackBar::SetSelEnd>("SelEnd");
    m.Property<&TTrackBar::GetSelStart, &TTrackBar::SetSelStart>("SelStart");
    m.Property<&TTrackBar::GetThumbLength, &TTrackBar::SetThumbLength>("ThumbLength");
    m.Property<&TTrackBar::GetTickMarks, &TTrackBar::SetTickMarks>("TickMarks");
    m.Property<&TTrackBar::GetTickStyle, &TTrackBar::SetTickStyle>("TickStyle");
    m.Method<&TTrackBar::SetTick>("SetTick");
    m.Event<&TTrackBar::GetOnChange, &TTrackBar::SetOnChange>("OnChange");
}

// Both ways of stepping are bound as methods of their own: StepIt takes no argument, while StepBy
// takes the Delta named in the descriptor.
void TProgressBarClassInfo::Members(TzelMembers<TProgressBarClassInfo, TProgressBar>& m) {
    m.Property<&TProgressBar::GetMin, &TProgressBar::SetMin>("Min");
    m.Property<&TProgressBar::GetMax, &TProgressBar::SetMax>("Max");
    m.Property<&TProgressBar::GetOrientation, &TProgressBar::SetOrientation>("Orientation");
    m.Property<&TProgressBar::GetPosition, &TProgressBar::SetPosition>("Position");
    m.Property<&TProgressBar::GetSmooth, &TProgressBar::SetSmooth>("Smooth");
    m.Property<&TProgressBar::GetStep, &TProgressBar::SetStep>("Step");
    m.Method<&TProgressBar::StepIt>("StepIt");
    m.Method<&TProgressBar::StepBy>("StepBy");
}

// These bindings serve TUpDown as well, whose adapter has an empty Members and builds on this one.
// Removing a line here takes the property from both classes.
void TCustomUpDownClassInfo::Members(TzelMembers<TCustomUpDownClassInfo, TCustomUpDown>& m) {
    m.Property<&TCustomUpDown::GetAlignButton, &TCustomUpDown::SetAlignButton>("AlignButton");
    m.Property<&TCustomUpDown::GetArrowKeys, &TCustomUpDown::SetArrowKeys>("ArrowKeys");
    m.Property<&TCustomUpDown::GetAssociate, &TCustomUpDown::SetAssociate>("Associate");
    m.Property<&TCustomUpDown::GetMin, &TCustomUpDown::SetMin>("Min");
    m.Property<&TCustomUpDown::GetMax, &TCustomUpDown::SetMax>("Max");
    m.Property<&TCustomUpDown::GetIncrement, &TCustomUpDown::SetIncrement>("Increment");
    m.Property<&TCustomUpDown::GetOrientation, &TCustomUpDown::SetOrientation>("Orientation");
    m.Property<&TCustomUpDown::GetPosition, &TCustomUpDown::SetPosition>("Position");
    m.Property<&TCustomUpDown::GetThousands, &TCustomUpDown::SetThousands>("Thousands");
    m.Property<&TCustomUpDown::GetWrap, &TCustomUpDown::SetWrap>("Wrap");
    m.Event<&TCustomUpDown::GetOnChanging, &TCustomUpDown::SetOnChanging>("OnChanging");
    // OnChangingEx has its own accessor pair and is stored apart from OnChanging, since its
    // handler takes two more parameters, NewValue and Direction.
    m.Event<&TCustomUpDown::GetOnChangingEx, &TCustomUpDown::SetOnChangingEx>("OnChangingEx");
    // The up-down's own OnClick (Sender, Button), beside the control's OnClick(Sender).
    m.Event<&TCustomUpDown::GetOnClick, &TCustomUpDown::SetOnClick>("OnClick");
}

// The descriptor has a fifth entry, "~TabStop -> prot", which only changes the visibility of an
// inherited property and so has no call here.
void TCustomHotKeyClassInfo::Members(TzelMembers<TCustomHotKeyClassInfo, TCustomHotKey>& m) {
    m.Property<&TCustomHotKey::GetAutoSize, &TCustomHotKey::SetAutoSize>("AutoSize");
    m.Property<&TCustomHotKey::GetInvalidKeys, &TCustomHotKey::SetInvalidKeys>("InvalidKeys");  // one byte by address
    m.Property<&TCustomHotKey::GetModifiers, &TCustomHotKey::SetModifiers>("Modifiers");        // one byte by address
    m.Property<&TCustomHotKey::GetHotKey, &TCustomHotKey::SetHotKey>("HotKey");
}
