// What the walks of the form adapters share: how the library fires a form's own events, from the
// form's public steps, besides those of every windowed control.
#pragma once

#include "control_walk.h"
#include "platform/forms.h"

namespace form_walk {

using unit_walk::TSubject;

inline void FireFormEvents(TSubject& s, TCustomForm* f) {
    control_walk::FireWinControlEvents(s, f);
    s.Fire["OnActivate"] = [f] { f->Perform(WM_ACTIVATE, WA_ACTIVE, 0); };
    s.Fire["OnDeactivate"] = [f] {
        f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
        f->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    };
    s.Fire["OnClose"] = s.Fire["OnCloseQuery"] = [f] { f->Close(); };
    s.Fire["OnCreate"] = [f] { f->AfterConstruction(); };
    s.Fire["OnDestroy"] = [f] { f->GetOnDestroy()(f); };  // BeforeDestruction fires it as the form goes
    s.Fire["OnHelp"] = [f] {
        bool callHelp = true;
        f->GetOnHelp()(0, 0, callHelp);  // the form has no help system that asks
    };
    s.Fire["OnHide"] = [f] {
        f->Show();
        f->Hide();
    };
    s.Fire["OnShow"] = [f] {
        f->Hide();
        f->Show();
    };
    s.Fire["OnPaint"] = [f] {
        f->Show();
        f->Repaint();
    };
    s.Fire["OnShortCut"] = [f] {
        TWMKey key{WM_KEYDOWN, 'A', 0, 0, 0};
        f->IsShortCut(key);
    };
}

}  // namespace form_walk
