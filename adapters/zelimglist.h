// Adapters of the ImgList unit: change links and image lists. TCustomImageListClassInfo is the
// base of the drag-image-list adapter.
#pragma once

#include "adapters/zelclasses.h"
#include "platform/imglist.h"

// The adapter passes itself as the first template argument, then the platform class it adapts,
// then the base adapter. The base is named again in ZEL_CLASS, and the two have to agree.
class TChangeLinkClassInfo : public TzelAdapter<TChangeLinkClassInfo, TChangeLink, TObjectClassInfo> {
    ZEL_CLASS(TChangeLinkClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Sender rw",
        .Methods = "Change()",
        .Events = "OnChange(Sender)",
    };
    static void Members(TzelMembers<TChangeLinkClassInfo, TChangeLink>& m);
};

class TCustomImageListClassInfo
    : public TzelAdapter<TCustomImageListClassInfo, TCustomImageList, TComponentClassInfo> {
    ZEL_CLASS(TCustomImageListClassInfo, TComponentClassInfo)
public:
    // Adjacent string literals join into one text, so every piece but the last must end with its
    // separator, or two entries would run together. Designated initializers have to keep the order
    // in which TzelCompact declares its fields: Constructors stays between Methods and Events.
    // CreateSize appears only here and has no line in Members, unlike the properties, methods and
    // events, each of which has a binding there under the same name.
    static constexpr TzelCompact Descriptors{
        .Properties = "Count r · Handle rw · AllocBy rw · BlendColor rw · BkColor rw · DrawingStyle rw · Height rw · "
                      "ImageType rw · Masked rw · ShareImages rw · Width rw",
        .Methods = "Add(Image,Mask)→ · AddIcon(Image)→ · AddImages(Value) · AddMasked(Image,MaskColor)→ · Clear() · "
                   "Delete(Index) · Draw(Canvas,X,Y,Index,Enabled) · "
                   "DrawOverlay(Canvas,X,Y,ImageIndex,Overlay,Enabled) · FileLoad(ResType,Name,MaskColor)→ · "
                   "GetBitmap(Index,Image) · GetHotSpot()→ · GetIcon(Index,Image) · GetImageBitmap()→ · "
                   "GetMaskBitmap()→ · GetResource(ResType,Name,Width,LoadFlags,MaskColor)→ · "
                   "GetInstRes(Instance,ResType,Name,Width,LoadFlags,MaskColor)→ · HandleAllocated()→ · "
                   "Insert(Index,Image,Mask) · InsertIcon(Index,Image) · InsertMasked(Index,Image,MaskColor) · "
                   "Move(CurIndex,NewIndex) · Overlay(ImageIndex,Overlay)→ · RegisterChanges(Value) · "
                   "ResourceLoad(ResType,Name,MaskColor)→ · ResInstLoad(Instance,ResType,Name,MaskColor)→ · "
                   "Replace(Index,Image,Mask) · ReplaceIcon(Index,Image) · ReplaceMasked(Index,NewImage,MaskColor) · "
                   "UnRegisterChanges(Value)",
        .Constructors = "CreateSize(AWidth,AHeight)",
        .Events = "OnChange(Sender)",
    };
    static void Members(TzelMembers<TCustomImageListClassInfo, TCustomImageList>& m);
};

void zelimglist_Initialization();
void zelimglist_Finalization();
