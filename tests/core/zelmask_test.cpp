// The adapters of the Mask and Masks units: every adapter walked against a live object, the
// masked edit's own Text, MaxLength and GetTextLen before the edit's, MaskState by address, the
// read-only IsMasked, ValidateEdit's error passing through, and the file-name mask's Matches.
#include <gtest/gtest.h>

#include "adapters/zelmask.h"
#include "adapters/zelmasks.h"
#include "control_walk.h"
#include "unit_walk.h"

namespace {

using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

template <class T>
void MakeMaskEdit(TSubject& s) {
    auto* e = control_walk::MakeWindowed<T>(s, 80, 20);
    // Appending to the present text makes every call a change, whatever the text was.
    s.Fire["OnChange"] = [e] { e->SetText(e->GetText() + "x"); };
}
void MakeMask(TSubject& s) {
    auto* mask = new TMask("*.txt");
    // The mask is a plain object without an owner, so the subject's Plain pointer frees it.
    s.Plain.reset(mask);
    s.Object = mask;
}

const TWalkCase MaskCases[] = {
    {"TCustomMaskEdit", "TCustomEditClassInfo", {6, 2, 0, 0}, MakeMaskEdit<TCustomMaskEdit>},
    {"TMaskEdit", "TCustomMaskEditClassInfo", {0, 0, 0, 0}, MakeMaskEdit<TMaskEdit>},
};
const TWalkCase MasksCases[] = {
    {"TMask", "TObjectClassInfo", {0, 1, 1, 0}, MakeMask},
};

class MaskUnit : public control_walk::HostedUnit {
public:
    void SetUp() override {
        // The base class has to run first, because it sets up the host that Child places the edit
        // in.
        control_walk::HostedUnit::SetUp();
        Edit = Child<TMaskEdit>();
    }
    // Made anew for each test. The fixture itself never deletes it.
    TMaskEdit* Edit = nullptr;
};
class MaskWalk : public MaskUnit, public testing::WithParamInterface<TWalkCase> {};

// The ExtCtrls unit's last adapter comes before the Mask unit's; Masks follows Mask.
TEST_F(MaskUnit, RegistersItsAdaptersInTheUnitsOrder) {
    unit_walk::ExpectRegisteredAfter("TToolDockForm", MaskCases);  // the ToolWin unit stands before
    // TMaskEdit is the last row of MaskCases, so this check joins the two units without a gap.
    unit_walk::ExpectRegisteredAfter("TMaskEdit", MasksCases);
}

TEST_P(MaskWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Mask, MaskWalk, testing::ValuesIn(MaskCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });
// The second table runs through the same test body under its own prefix, which keeps the two sets
// of test names apart.
INSTANTIATE_TEST_SUITE_P(Masks, MaskWalk, testing::ValuesIn(MasksCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(MaskUnit, TextMaxLengthAndGetTextLenAreTheMaskedEditsOwn) {
    auto& a = AdapterOf(Edit);
    // The mask has three parts: the pattern, a 0 that keeps literals out of Text, and the blank
    // character. The pattern is five digits and a dash, hence a MaxLength of 6, while Text and
    // GetTextLen see only the five digits.
    Write(a, "EditMask", {}, Variant("000-00;0;_"));
    EXPECT_EQ(Read(a, "IsMasked"), Variant(true));
    EXPECT_EQ(Read(a, "MaxLength"), Variant(Integer(6)));
    Write(a, "Text", {}, Variant("12345"));
    EXPECT_EQ(Read(a, "EditText"), Variant("123-45"));
    EXPECT_EQ(Read(a, "Text"), Variant("12345"));
    EXPECT_EQ(Invoke(a, "GetTextLen", {})->GetResult(), Variant(Integer(5)));
    Write(a, "EditText", {}, Variant("9"));
    // The one digit typed is followed by a space for each of the four empty places, and the dash
    // is left out.
    EXPECT_EQ(Read(a, "Text"), Variant("9    "));
}

TEST_F(MaskUnit, MaskStateTravelsByTheAddressOfOneByte) {
    auto& a = AdapterOf(Edit);
    Edit->SetEditMask("00");
    const Variant first = Read(a, "MaskState");
    EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(first.AsAddress(), 1)), Edit->GetMaskState().Bits());
    EXPECT_EQ(Read(a, "MaskState"), first);  // one buffer, the same address at every read

    Byte wanted = TMaskedStates{msMasking, msReEnter}.Bits();
    // The set travels as one byte, and registering that byte lets the adapter read it from the
    // address given.
    const TRegisteredBlock block(&wanted, 1);
    Write(a, "MaskState", {}, Variant::FromAddress(&wanted));
    EXPECT_EQ(Edit->GetMaskState(), (TMaskedStates{msMasking, msReEnter}));
}

TEST_F(MaskUnit, IsMaskedCannotBeAssigned) {
    auto& a = AdapterOf(Edit);
    // The exception is caught by hand because the test checks its message as well as its type.
    try {
        Write(a, "IsMasked", {}, Variant(true));
        ADD_FAILURE() << "assigned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Property IsMasked not found!");
    }
}

TEST_F(MaskUnit, ValidateEditRaisesTheEditsErrorUnchanged) {
    auto& a = AdapterOf(Edit);
    Edit->SetEditMask("000;1;_");
    // Only one of the three required digits is filled, so validation raises. With 123 every place
    // is filled and the same call passes.
    Edit->SetEditText("1");
    EXPECT_THROW(Invoke(a, "ValidateEdit", {}), EDBEditError);
    Edit->SetEditText("123");
    EXPECT_NO_THROW(Invoke(a, "ValidateEdit", {}));
}

TEST_F(MaskUnit, MatchesStoresWhetherTheNameMatchesAndCreateDoesNothing) {
    TMask mask("*.t?t");
    auto& a = AdapterOf(&mask);
    // The star takes Notes and the question mark takes X, and the difference in case does not
    // matter. The second name fails because its extension begins with d and not t.
    EXPECT_EQ(Invoke(a, "Matches", {Variant("Notes.TXT")})->GetResult(), Variant(true));
    EXPECT_EQ(Invoke(a, "Matches", {Variant("notes.doc")})->GetResult(), Variant(false));
    // The constructor is fetched by position, as the last in the adapter's list, so its name is
    // checked before it is invoked.
    TzelConstructorInfo* create = a.GetConstructors(a.GetConstructorCount() - 1);
    EXPECT_EQ(create->GetName(), "Create");
    const std::size_t live = LiveObjectCount();
    EXPECT_NO_THROW(a.InvokeConstructor(create));
    EXPECT_EQ(LiveObjectCount(), live);
}

}  // namespace
