// The fixture of the tool bar and cool bar tests: a fresh window system with the units that bars
// need, and a borderless form "Holder" at Bounds holding one bar of class TBar named BarName.
#pragma once

#include <gtest/gtest.h>

#include "platform/comctrls.h"
#include "platform/forms.h"
#include "platform/toolwin.h"
#include "platform/visualunits.h"
#include "platform/winsys.h"

template <class TBar>
class BarOnFormTest : public ::testing::Test {
protected:
    void MakeBar(const TRect& Bounds, const char* BarName) {
        ResetWindowSystem();
        InitializeVisualUnits();
        FormsInitialization();
        ToolWinInitialization();
        ComCtrlsInitialization();
        Form = new TForm(nullptr);
        Form->SetName("Holder");
        Form->SetPosition(poDesigned);
        Form->SetBorderStyle(bsNone);
        Form->SetBoundsRect(Bounds);
        Bar = new TBar(Form);
        Bar->SetName(BarName);
        Bar->SetParent(Form);
    }
    void TearDown() override {
        if (IsLiveObject(Form)) Form->Free();
        ResetWindowSystem();
    }
    static void Pump() { ProcessPendingMessages(); }

    TForm* Form = nullptr;
    TBar* Bar = nullptr;
};
