/*
 * Ties the member names of change links and image lists to accessors and methods of the platform
 * classes. Each Members body passes member pointers as template arguments to the TzelMembers
 * object, together with the name they answer to. The same names, with their access modes and
 * parameters, stand in the Descriptors of the header, so a member that is added, renamed or made
 * read-only has to change in both places. No static object registers the adapters: both names
 * enter TzelClassRegistry only when zelimglist_Initialization runs.
 */
#include "adapters/zelimglist.h"

#include "core/zelregistry.h"

void TChangeLinkClassInfo::Members(TzelMembers<TChangeLinkClassInfo, TChangeLink>& m) {
    // Through the setter, which registers the link with the list, so Sender never dangles.
    m.Property<&TChangeLink::GetSender, &TChangeLink::SetSender>("Sender");
    m.Method<&TChangeLink::Change>("Change");
    m.Event<&TChangeLink::GetOnChange, &TChangeLink::SetOnChange>("OnChange");
}

void TCustomImageListClassInfo::Members(TzelMembers<TCustomImageListClassInfo, TCustomImageList>& m) {
    // One template argument means a getter without a setter, which is what "Count r" says in the
    // descriptor; the "rw" entries below pass two.
    m.Property<&TCustomImageList::GetCount>("Count");
    m.Property<&TCustomImageList::GetHandle, &TCustomImageList::SetHandle>("Handle");
    m.Property<&TCustomImageList::GetAllocBy, &TCustomImageList::SetAllocBy>("AllocBy");
    m.Property<&TCustomImageList::GetBlendColor, &TCustomImageList::SetBlendColor>("BlendColor");
    m.Property<&TCustomImageList::GetBkColor, &TCustomImageList::SetBkColor>("BkColor");
    m.Property<&TCustomImageList::GetDrawingStyle, &TCustomImageList::SetDrawingStyle>("DrawingStyle");
    m.Property<&TCustomImageList::GetHeight, &TCustomImageList::SetHeight>("Height");
    m.Property<&TCustomImageList::GetImageType, &TCustomImageList::SetImageType>("ImageType");
    m.Property<&TCustomImageList::GetMasked, &TCustomImageList::SetMasked>("Masked");
    m.Property<&TCustomImageList::GetShareImages, &TCustomImageList::SetShareImages>("ShareImages");
    m.Property<&TCustomImageList::GetWidth, &TCustomImageList::SetWidth>("Width");

    m.Method<&TCustomImageList::Add>("Add");
    m.Method<&TCustomImageList::AddIcon>("AddIcon");
    m.Method<&TCustomImageList::AddImages>("AddImages");
    m.Method<&TCustomImageList::AddMasked>("AddMasked");
    m.Method<&TCustomImageList::Clear>("Clear");
    m.Method<&TCustomImageList::Delete>("Delete");
    // A member pointer carries no C++ default arguments, so Draw is bound as taking all five
    // values of its descriptor, Enabled included.
    m.Method<&TCustomImageList::Draw>("Draw");
    m.Method<&TCustomImageList::DrawOverlay>("DrawOverlay");
    m.Method<&TCustomImageList::FileLoad>("FileLoad");
    m.Method<&TCustomImageList::GetBitmap>("GetBitmap");
    m.Method<&TCustomImageList::GetHotSpot>("GetHotSpot");
    m.Method<&TCustomImageList::GetIcon>("GetIcon");
    m.Method<&TCustomImageList::GetImageBitmap>("GetImageBitmap");
    m.Method<&TCustomImageList::GetMaskBitmap>("GetMaskBitmap");
    m.Method<&TCustomImageList::GetResource>("GetResource");
    // Takes the same five parameters as GetResource, after a leading Instance. ResInstLoad differs
    // from ResourceLoad in the same way.
    m.Method<&TCustomImageList::GetInstRes>("GetInstRes");
    m.Method<&TCustomImageList::HandleAllocated>("HandleAllocated");
    // The Insert and Replace families take the index first and are described without a result,
    // while Add, AddIcon and AddMasked take no index and are marked with the result arrow.
    m.Method<&TCustomImageList::Insert>("Insert");
    m.Method<&TCustomImageList::InsertIcon>("InsertIcon");
    m.Method<&TCustomImageList::InsertMasked>("InsertMasked");
    m.Method<&TCustomImageList::Move>("Move");
    m.Method<&TCustomImageList::Overlay>("Overlay");
    // The counterpart is UnRegisterChanges. Assigning a link's Sender registers it as well, so
    // there are two ways into the list.
    m.Method<&TCustomImageList::RegisterChanges>("RegisterChanges");
    m.Method<&TCustomImageList::ResourceLoad>("ResourceLoad");
    m.Method<&TCustomImageList::ResInstLoad>("ResInstLoad");
    m.Method<&TCustomImageList::Replace>("Replace");
    m.Method<&TCustomImageList::ReplaceIcon>("ReplaceIcon");
    m.Method<&TCustomImageList::ReplaceMasked>("ReplaceMasked");
    m.Method<&TCustomImageList::UnRegisterChanges>("UnRegisterChanges");

    m.Event<&TCustomImageList::GetOnChange, &TCustomImageList::SetOnChange>("OnChange");
}

void zelimglist_Initialization() {
    TzelClassRegistry::RegisterClass("TChangeLink", TChangeLinkClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TCustomImageList", TCustomImageListClassInfo::StaticClass());
}

// The descriptor strings are made once per adapter class and live with the process.
void zelimglist_Finalization() {}
