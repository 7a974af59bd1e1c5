// Image lists: images of one size that controls, menus and actions refer to by index, and the
// change links through which their users hear of every change.
#pragma once

#include <vector>

#include "platform/component.h"

class TCustomImageList;

// Registered with an image list (RegisterChanges), it hears of each change of the list. Setting
// Sender registers the link with that list, so Sender is always a live list or nil.
class TChangeLink : public TObject {
    ZEL_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    ~TChangeLink() override;

    virtual void Change();  // OnChange(Sender)
    TCustomImageList* GetSender() const noexcept { return FSender; }
    void SetSender(TCustomImageList* Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
    TNotifyEvent FOnChange;
};

// The list's dimensions and its change links; the images themselves are kept with the drawing
// layer's bitmaps.
class TCustomImageList : public TComponent {
    ZEL_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    Integer GetWidth() const noexcept { return FWidth; }
    void SetWidth(Integer Value);
    Integer GetHeight() const noexcept { return FHeight; }
    void SetHeight(Integer Value);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    static void Publish(TClassBuilder<TCustomImageList>& c);

protected:
    // OnChange, then every registered link.
    virtual void Change();

private:
    Integer FWidth = 16;
    Integer FHeight = 16;
    std::vector<TChangeLink*> FClients;
    TNotifyEvent FOnChange;
};
