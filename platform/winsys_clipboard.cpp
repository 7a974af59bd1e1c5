// The clipboard: an in-process store of formats, each holding a global memory block that the
// clipboard owns once it is set and frees when it is emptied.
#include "platform/gdi.h"
#include "platform/rtlconsts.h"
#include "platform/winsys_internal.h"

namespace winsys {
namespace {
constexpr Cardinal FirstRegisteredFormat = 0xC000;

// Looks only at whether the clipboard is open, not at which window opened it.
void CheckOpen() {
    CheckThread();
    if (!State().ClipboardOpen) throw EWindowError(String(rtl::SClipboardNotOpen));
}
}  // namespace

void EmptyClipboardStore() {
    auto& s = State();
    for (auto& [format, mem] : s.Clipboard)
        if (mem) GlobalFree(mem);
    s.Clipboard.clear();
}
}  // namespace winsys

using namespace winsys;

bool OpenClipboard(HWND NewOwner) {
    // Window throws for anything but a live window, so a bad handle leaves the clipboard state as
    // it was. Zero is accepted as an opener without a window.
    if (NewOwner) Window(NewOwner);
    else CheckThread();
    auto& s = State();
    // Opens do not nest: a second one fails, even for the same window.
    if (s.ClipboardOpen) return false;
    s.ClipboardOpen = true;
    s.ClipboardOpener = NewOwner;
    return true;
}

bool CloseClipboard() {
    CheckThread();
    auto& s = State();
    if (!s.ClipboardOpen) return false;
    s.ClipboardOpen = false;
    // The owner and the stored formats outlive the close; just the opener is forgotten.
    s.ClipboardOpener = 0;
    return true;
}

bool EmptyClipboard() {
    CheckOpen();
    EmptyClipboardStore();
    // Ownership changes hands here, not on opening. An opener of zero leaves the clipboard without
    // an owner.
    State().ClipboardOwner = State().ClipboardOpener;
    return true;
}

HGLOBAL SetClipboardData(Cardinal Format, HGLOBAL Mem) {
    CheckOpen();
    auto& store = State().Clipboard;
    // The lookup creates the entry, so a format set with a zero block still counts as available.
    HGLOBAL& slot = store[Format];
    // Setting the same block again must not free it, or the slot would keep a dead handle.
    if (slot && slot != Mem) GlobalFree(slot);
    slot = Mem;
    return Mem;
}

HGLOBAL GetClipboardData(Cardinal Format) {
    CheckOpen();
    auto& store = State().Clipboard;
    auto it = store.find(Format);
    return it == store.end() ? 0 : it->second;
}

bool IsClipboardFormatAvailable(Cardinal Format) noexcept {
    return State().Clipboard.count(Format) != 0;
}

Integer CountClipboardFormats() noexcept {
    return static_cast<Integer>(State().Clipboard.size());
}

Cardinal EnumClipboardFormats(Cardinal Format) {
    CheckOpen();
    auto& store = State().Clipboard;
    // Format need not be in the store. With formats 1 and 13, passing 0 gives 1, 1 gives 13, and
    // 13 gives 0, the end.
    auto it = Format == 0 ? store.begin() : store.upper_bound(Format);
    return it == store.end() ? 0 : it->first;
}

Cardinal RegisterClipboardFormat(const String& Name) {
    CheckThread();
    auto& names = State().ClipboardFormatNames;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], Name)) return FirstRegisteredFormat + static_cast<Cardinal>(i);
    names.push_back(Name);
    return FirstRegisteredFormat + static_cast<Cardinal>(names.size() - 1);
}

Cardinal RegisterWindowMessage(const String& Name) {
    // Messages and formats share one table, so the same name gives the same number for both.
    return RegisterClipboardFormat(Name);
}

String GetClipboardFormatName(Cardinal Format) {
    CheckThread();
    auto& names = State().ClipboardFormatNames;
    if (Format < FirstRegisteredFormat || Format - FirstRegisteredFormat >= names.size()) return {};
    return names[Format - FirstRegisteredFormat];
}

HWND GetClipboardOwner() noexcept {
    return State().ClipboardOwner;
}
