// Frames: a frame class makes its own children; placed on a form it is written inline with what
// differs from a fresh frame of its class, and a form file with it reads back into the same form.
#include <gtest/gtest.h>

#include "platform/classreg.h"
#include "platform/forms.h"
#include "platform/textform.h"

namespace {

// A child of the frame with one published value of its own.
class TFrameLabel : public TGraphicControl {
    ZEL_CLASS(TFrameLabel, TGraphicControl)
public:
    explicit TFrameLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}
    static void Publish(TClassBuilder<TFrameLabel>& c) {
        c.Property<&TFrameLabel::GetCaption, &TFrameLabel::SetCaption>("Caption");
    }
};

// An address frame as a designer makes it: its class builds its children.
class TAddressFrame : public TFrame {
    ZEL_CLASS(TAddressFrame, TFrame)
public:
    explicit TAddressFrame(TComponent* AOwner) : TFrame(AOwner) {
        SetBounds(0, 0, 200, 80);
        Street = new TFrameLabel(this);
        Street->SetName("Street");
        Street->SetParent(this);
        Street->SetBounds(8, 8, 120, 16);
        Street->SetCaption("Street");
        Town = new TFrameLabel(this);
        Town->SetName("Town");
        Town->SetParent(this);
        Town->SetBounds(8, 32, 120, 16);
        Town->SetCaption("Town");
    }
    TFrameLabel* Street;
    TFrameLabel* Town;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        RegisterClasses({TForm::StaticClass(), TAddressFrame::StaticClass(), TFrameLabel::StaticClass()});
    }
    void TearDown() override {
        UnRegisterClasses({TForm::StaticClass(), TAddressFrame::StaticClass(), TFrameLabel::StaticClass()});
        ResetWindowSystem();
    }
    // A form holding two address frames; the second one's town says otherwise.
    static TForm* MakeForm() {
        auto* Form = new TForm(nullptr);
        Form->SetName("Orders");
        for (const char* Name : {"Billing", "Shipping"}) {
            auto* Frame = new TAddressFrame(Form);
            Frame->SetName(Name);
            Frame->SetParent(Form);
        }
        auto* Shipping = static_cast<TAddressFrame*>(Form->FindComponent("Shipping"));
        Shipping->SetTop(90);
        Shipping->Town->SetCaption("Port");
        return Form;
    }
};

TEST_F(FrameTest, AFrameOnAFormIsWrittenInlineWithWhatDiffersAndReadsBackTheSame) {
    TForm* Form = MakeForm();
    const String Text = WriteComponentToText(Form);
    // The frames' own children are theirs, written as inherited where they differ only.
    EXPECT_NE(Text.find("inline Billing: TAddressFrame"), String::npos) << Text;
    EXPECT_NE(Text.find("inline Shipping: TAddressFrame"), String::npos) << Text;
    EXPECT_NE(Text.find("inherited Town: TFrameLabel"), String::npos) << Text;
    EXPECT_NE(Text.find("Caption = 'Port'"), String::npos) << Text;
    EXPECT_EQ(Text.find("object Street"), String::npos) << "the class makes it: " << Text;
    EXPECT_EQ(Text.find("Caption = 'Street'"), String::npos) << "unchanged: not written: " << Text;
    Form->Free();

    auto* Read = static_cast<TForm*>(ReadComponentFromText(Text, nullptr));
    ASSERT_NE(Read, nullptr);
    auto* Billing = dynamic_cast<TAddressFrame*>(Read->FindComponent("Billing"));
    auto* Shipping = dynamic_cast<TAddressFrame*>(Read->FindComponent("Shipping"));
    ASSERT_NE(Billing, nullptr);
    ASSERT_NE(Shipping, nullptr);
    EXPECT_EQ(Shipping->GetParent(), Read);
    EXPECT_EQ(Shipping->GetTop(), 90);
    EXPECT_EQ(Shipping->Town->GetCaption(), "Port");
    EXPECT_EQ(Billing->Town->GetCaption(), "Town");
    EXPECT_EQ(Shipping->Town->GetOwner(), Shipping) << "each frame owns its own children: no clash of names";
    EXPECT_EQ(Shipping->GetComponentCount(), 2) << "read into the children its class made, none added";
    EXPECT_EQ(WriteComponentToText(Read), Text);
    Read->Free();
}

TEST_F(FrameTest, AFrameFileNamingAChildItsClassDoesNotMakeIsRefused) {
    TForm* Form = MakeForm();
    String Text = WriteComponentToText(Form);
    Form->Free();
    const auto At = Text.find("inherited Town");
    ASSERT_NE(At, String::npos);
    Text.replace(At, 14, "inherited Toun");
    const Integer Forms = Screen->GetFormCount();
    EXPECT_THROW(ReadComponentFromText(Text, nullptr), EReadError);
    EXPECT_EQ(Screen->GetFormCount(), Forms) << "the failed read leaves no form behind";
}

}  // namespace
