// The ToolWin unit: the tool window (the base of tool bars and cool bars), with raised or lowered
// edges on any of its sides, that docks into dock sites and floats out of them in a small tool
// dock form of its own.
#pragma once

#include <memory>

#include "platform/forms.h"

ZEL_ENUM(TEdgeBorder, Byte, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder, Byte>;
ZEL_ENUM(TEdgeStyle, Byte, esNone, esRaised, esLowered)

class TToolDockObject;

// ---------------------------------------------------------------------------------------------
// TToolWindow: a windowed control framed by up to two edges (outer, then inner) on the sides
// EdgeBorders names. The edges take one pixel each from the sides; children align inside them.

class TToolWindow : public TWinControl {
    ZEL_CLASS(TToolWindow, TWinControl)
public:
    explicit TToolWindow(TComponent* AOwner);
    ~TToolWindow() override;
    static void Publish(TClassBuilder<TToolWindow>& c);

    TEdgeBorders GetEdgeBorders() const noexcept { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    TEdgeStyle GetEdgeInner() const noexcept { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle Value);
    TEdgeStyle GetEdgeOuter() const noexcept { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle Value);

    // How many pixels the edges take from each side.
    TRect EdgeInsets() const noexcept;

    void PaintWindow(HDC DC) override;
    void AdjustClientRect(TRect& Rect) override;

protected:
    // Dragged to dock, a tool window is carried by a tool dock object of its own.
    void DoStartDock(TDragDockObject*& DragObject) override;

private:
    void EdgesChanged();

    TEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    std::unique_ptr<TToolDockObject> FDockObject;  // the drag in progress or the last one
};

// ---------------------------------------------------------------------------------------------
// TToolDockObject: what carries a control dragged to dock. Let go over no dock site, the control
// floats in a tool dock form (unless it names a floating site class of its own).

class TToolDockObject : public TDragDockObject {
    ZEL_CLASS(TToolDockObject, TDragDockObject)
public:
    explicit TToolDockObject(TControl* AControl);
};

// ---------------------------------------------------------------------------------------------
// TToolDockForm: the floating form a tool window lives in when it is not docked: a small
// caption, a client area the size of the docked control; it releases itself once emptied.

class TToolDockForm : public TCustomDockForm {
    ZEL_CLASS(TToolDockForm, TCustomDockForm)
public:
    explicit TToolDockForm(TComponent* AOwner);
    static void Publish(TClassBuilder<TToolDockForm>&) {}

    void DockDrop(TDragDockObject* Source, Integer X, Integer Y) override;
};

// Registers the unit's classes with the reader (and unregisters them).
void ToolWinInitialization();
void ToolWinFinalization();
