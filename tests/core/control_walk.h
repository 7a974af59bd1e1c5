// What the walks of the control adapter units share: a showing host window for the controls of a
// test, and how the library fires the events every control and every windowed control has, from
// the controls' public steps (the input tests of each unit drive them from the window system).
#pragma once

#include <algorithm>
#include <span>

#include "platform/actnlist.h"
#include "platform/controls.h"
#include "platform/winsys.h"
#include "unit_walk.h"

namespace control_walk {

using unit_walk::TSubject;

// A showing top-level window of the window system that hosts the controls of a test.
inline HWND MakeHostWindow() {
    TWndClass cls;
    if (!GetClassInfo("ZelControlsTestHost", cls)) {
        cls.lpszClassName = "ZelControlsTestHost";
        cls.Background = 0xFFFFFF;
        RegisterClass(cls);
    }
    return CreateWindowEx(0, "ZelControlsTestHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
}

// A windowed control in the host window, the parent of the controls of a test.
inline TWinControl* MakeSite(TComponent* Owner, HWND Window) {
    auto* site = new TWinControl(Owner);
    site->SetParentWindow(Window);
    site->SetBounds(0, 0, 400, 300);
    return site;
}

// The host window of the running test (made by HostedUnit), which destroys it at its end: the
// parent window of the controls the walk cases make.
inline HWND CurrentHost = 0;

// The fixture of an adapter unit whose components live in a showing host window: the package
// loaded, the host window, and the components of a test owned by Owner.
class HostWindowUnit : public unit_walk::AdapterUnit {
public:
    void SetUp() override {
        unit_walk::AdapterUnit::SetUp();
        CurrentHost = Window = MakeHostWindow();
    }
    void TearDown() override {
        Owner.DestroyComponents();
        if (IsWindow(Window)) DestroyWindow(Window);
        CurrentHost = 0;
        unit_walk::AdapterUnit::TearDown();
    }

    TComponent Owner{nullptr};
    HWND Window = 0;
};

// The same with a site in the host window, the parent of the controls of a test.
class HostedUnit : public HostWindowUnit {
public:
    void SetUp() override {
        HostWindowUnit::SetUp();
        Site = MakeSite(&Owner, Window);
    }
    // A control of class T on the site.
    template <class T>
    T* Child(Integer Left = 10, Integer Top = 10, Integer Width = 80, Integer Height = 24) {
        auto* c = new T(&Owner);
        c->SetParent(Site);
        c->SetBounds(Left, Top, Width, Height);
        return c;
    }

    TWinControl* Site = nullptr;
};

inline void FireControlEvents(TSubject& s, TControl* c) {
    auto* other = new TControl(&s.Owner);
    s.Fire["OnCanResize"] = s.Fire["OnConstrainedResize"] = [c] { c->SetBounds(1, 2, c->GetWidth() + 5, 7); };
    s.Fire["OnClick"] = [c] { c->Click(); };
    s.Fire["OnDblClick"] = [c] { c->DblClick(); };
    s.Fire["OnResize"] = [c] { c->Resize(); };
    s.Fire["OnContextPopup"] = [c] {
        bool handled = false;
        c->DoContextPopup({3, 4}, handled);
    };
    s.Fire["OnDragDrop"] = [c, other] { c->DragDrop(other, 1, 2); };
    s.Fire["OnDragOver"] = [c, other] {
        bool accept = false;
        c->DragOver(other, 1, 2, dsDragMove, accept);
    };
    s.Fire["OnEndDock"] = [c, other] { c->DoEndDock(other, 1, 2); };
    s.Fire["OnEndDrag"] = [c, other] { c->DoEndDrag(other, 1, 2); };
    s.Fire["OnMouseDown"] = [c] { c->MouseDown(mbLeft, {}, 1, 2); };
    s.Fire["OnMouseMove"] = [c] { c->MouseMove({}, 1, 2); };
    s.Fire["OnMouseUp"] = [c] { c->MouseUp(mbLeft, {}, 1, 2); };
    s.Fire["OnStartDock"] = [c] {
        TDragDockObject* d = nullptr;
        c->DoStartDock(d);
    };
    s.Fire["OnStartDrag"] = [c] {
        TDragObject* d = nullptr;
        c->DoStartDrag(d);
    };
}

inline void FireWinControlEvents(TSubject& s, TWinControl* w) {
    FireControlEvents(s, w);
    // A child and a docked control, for Controls[0] and DockClients[0].
    (new TControl(&s.Owner))->SetParent(w);
    w->SetDockSite(true);
    (new TControl(&s.Owner))->ManualDock(w);
    auto* client = new TControl(&s.Owner);
    s.Fire["OnDockDrop"] = [w, client] {
        TDragDockObject d(client);
        w->DockDrop(&d, 1, 2);
    };
    s.Fire["OnDockOver"] = [w, client] {
        TDragDockObject d(client);
        bool accept = false;
        w->DockOver(&d, 1, 2, dsDragMove, accept);
    };
    s.Fire["OnEnter"] = [w] { w->DoEnter(); };
    s.Fire["OnExit"] = [w] { w->DoExit(); };
    s.Fire["OnGetSiteInfo"] = [w, client] {
        TRect influence{0, 0, 10, 10};
        bool canDock = false;
        w->GetSiteInfo(client, influence, {1, 2}, canDock);
    };
    s.Fire["OnKeyDown"] = [w] {
        Word key = 'A';
        w->KeyDown(key, {});
    };
    s.Fire["OnKeyPress"] = [w] {
        char key = 'a';
        w->KeyPress(key);
    };
    s.Fire["OnKeyUp"] = [w] {
        Word key = 'A';
        w->KeyUp(key, {});
    };
    s.Fire["OnMouseWheel"] = [w] { w->DoMouseWheel({}, 120, {1, 2}); };
    s.Fire["OnMouseWheelDown"] = [w] { w->DoMouseWheelDown({}, {1, 2}); };
    s.Fire["OnMouseWheelUp"] = [w] { w->DoMouseWheelUp({}, {1, 2}); };
    s.Fire["OnUnDock"] = [w, client] { w->DoUnDock(nullptr, client); };
}

// A windowed control of class T in the host window at 0, 0, Width by Height: the subject of a
// walk, firing what every windowed control fires.
template <class T>
T* MakeWindowed(TSubject& s, Integer Width, Integer Height) {
    auto* w = new T(&s.Owner);
    w->SetParentWindow(CurrentHost);
    w->SetBounds(0, 0, Width, Height);
    s.Object = w;
    FireWinControlEvents(s, w);
    return w;
}

// One call of a method that copies a text into the caller's buffer: the registered block the
// buffer lies in, the BufSize passed, and what comes of it.
struct TTextBufCase {
    Integer Block, BufSize;
    bool Refused;  // EInvalidPointer before a byte is written
    Integer Copied;
    const char* Text;
};

// Method (the buffer's address, BufSize) writes at most BufSize bytes, into library memory of at
// least BufSize bytes only.
inline void ExpectTextBufChecked(TzelClassInfo& a, const char* Method, std::span<char> Buffer,
                                 std::span<const TTextBufCase> Cases) {
    for (const TTextBufCase& k : Cases) {
        SCOPED_TRACE(testing::Message() << "block " << k.Block << ", BufSize " << k.BufSize);
        std::fill(Buffer.begin(), Buffer.end(), '#');  // no terminator: the buffer need not hold a text
        const TRegisteredBlock block(Buffer.data(), static_cast<std::size_t>(k.Block));
        const auto call = [&] {
            return unit_walk::AdapterUnit::Invoke(a, Method, {Variant::FromAddress(Buffer.data()), Variant(k.BufSize)})
                ->GetResult();
        };
        if (k.Refused) {
            EXPECT_THROW(call(), EInvalidPointer);
            EXPECT_EQ(Buffer[0], '#');
            continue;
        }
        EXPECT_EQ(call(), Variant(k.Copied));
        EXPECT_STREQ(Buffer.data(), k.Text);
        for (std::size_t i = static_cast<std::size_t>(k.BufSize); i < Buffer.size(); ++i)
            EXPECT_EQ(Buffer[i], '#') << i;
    }
}

// A control's action link with its action; the link hears of every change of the action.
template <class Link, class Client>
void MakeControlActionLink(TSubject& s) {
    auto* action = new TAction(&s.Owner);
    auto* link = new Link(new Client(&s.Owner));
    link->SetAction(action);
    s.Plain.reset(link);
    s.Object = link;
    s.Fire["OnChange"] = [action] { action->SetCaption("changed"); };
}

}  // namespace control_walk
