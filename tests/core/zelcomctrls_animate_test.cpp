// The adapter of the animation control: walked against a live control playing a common clip,
// ResHandle by the address of its 4-byte buffer, and a clip that does not read refused through
// the adapter with the control left as it was.
#include <gtest/gtest.h>

#include "adapters/zelcomctrls_animate.h"
#include "control_walk.h"
#include "platform/streams.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TSubject;
using unit_walk::TWalkCase;

// Puts one live TAnimate into the subject and registers a way to fire each of its own events. The
// lambdas keep the raw pointer, so they may run only while the control belonging to s.Owner is
// alive.
void MakeAnimate(TSubject& s) {
    auto* animate = new TAnimate(&s.Owner);
    animate->SetParentWindow(control_walk::CurrentHost);
    animate->SetCommonAVI(aviCopyFile);
    s.Object = animate;
    control_walk::FireWinControlEvents(s, animate);
    // Closing first makes the second call a real change from closed to open, whatever state an
    // earlier firing left behind.
    s.Fire["OnOpen"] = [animate] {
        animate->SetOpen(false);
        animate->SetOpen(true);
    };
    s.Fire["OnClose"] = [animate] {
        animate->SetOpen(true);
        animate->SetOpen(false);
    };
    // Playing needs an open clip, and the OnClose entry leaves the control closed, so this one
    // opens it again when necessary.
    s.Fire["OnStart"] = [animate] {
        if (!animate->GetOpen()) animate->SetOpen(true);
        animate->Play(1, 2, 1);
    };
    s.Fire["OnStop"] = [animate] {
        if (!animate->GetOpen()) animate->SetOpen(true);
        animate->Play(1, 2, 1);
        animate->Stop();
    };
}

// The last count, 4, agrees with the four events that MakeAnimate fires itself.
const TWalkCase Cases[] = {
    {"TAnimate", "TWinControlClassInfo", {16, 4, 0, 4}, MakeAnimate},
};

using AnimateUnit = control_walk::HostedUnit;

TEST_F(AnimateUnit, RegistersTheAnimationAdapterInARunOfItsOwn) { unit_walk::ExpectRegisteredInOneRun(Cases); }

TEST_F(AnimateUnit, EveryDescribedMemberIsHandled) { unit_walk::Walk(Cases[0]); }

TEST_F(AnimateUnit, ResHandleTravelsByTheAddressOfAFourByteBufferAndReadsTheClipFromThatModule) {
    auto* animate = new TAnimate(&Owner);
    animate->SetParentWindow(Window);
    auto& a = AdapterOf(animate);
    // A module that holds no such resource: the name is refused clearly and nothing opens.
    static Cardinal module = 0x00C0FFEE;
    // Registers exactly the four bytes of module, and stays in scope until the test ends, so the
    // address written next remains usable throughout.
    const TRegisteredBlock block(&module, sizeof module);
    Write(a, "ResHandle", {}, Variant::FromAddress(&module));
    EXPECT_EQ(animate->GetResHandle(), 0x00C0FFEEu);
    const Variant first = Read(a, "ResHandle");
    EXPECT_EQ(*static_cast<const Cardinal*>(MemoryFromAddress(first.AsAddress(), 4)), 0x00C0FFEEu);
    // The handle appears in the message as eight hex digits, leading zeros included: 0x00C0FFEE
    // becomes 00C0FFEE.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Write(a, "ResName", {}, Variant("SPIN")); }),
              "There is no AVI resource SPIN in module 00C0FFEE");
    EXPECT_FALSE(animate->GetOpen());
    EXPECT_EQ(animate->GetResName(), "");
}

TEST_F(AnimateUnit, PlayThroughTheAdapterChecksItsFrames) {
    auto* animate = new TAnimate(&Owner);
    animate->SetName("Animate1");
    animate->SetParentWindow(Window);
    auto& a = AdapterOf(animate);
    Write(a, "CommonAVI", {}, Variant(Integer(aviFindFolder)));
    const Integer frames = Read(a, "FrameCount").AsInteger();
    // The valid call below plays frames 2 to 3, so the clip must have at least three frames;
    // otherwise the test stops here.
    ASSERT_GT(frames, 2);
    // Asks for one frame past the end: a clip of 20 frames would be asked for 21 and named with
    // the range 1 .. 20.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Invoke(a, "Play", {Variant(Integer(1)), Variant(frames + 1), Variant(1)}); }),
              "Frame " + IntToStr(frames + 1) + " is outside the frames 1 .. " + IntToStr(frames) + " of Animate1");
    EXPECT_FALSE(animate->GetActive());
    Invoke(a, "Play", {Variant(Integer(2)), Variant(Integer(3)), Variant(Integer(1))});
    EXPECT_TRUE(Read(a, "Active").AsBoolean());
    EXPECT_EQ(animate->GetFrame(), 2);
    // Seek both ends the playback started above and moves to the requested frame.
    Invoke(a, "Seek", {Variant(Integer(1))});
    EXPECT_FALSE(Read(a, "Active").AsBoolean());
    EXPECT_EQ(animate->GetFrame(), 1);
}

}  // namespace
