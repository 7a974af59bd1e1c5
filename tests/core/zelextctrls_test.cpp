// The adapters of the ExtCtrls unit: every adapter walked against a live object of its class, then
// the cases where a value or a listener's answer crosses between control and adapter: the timer's
// interval buffer and its handler put in and given back through OnTimer, a splitter refused by a
// listener, a control bar's band moved and painted as listeners say, a header's indexed widths,
// and the image's read-only canvas.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelextctrls.h"
#include "control_walk.h"
#include "platform/input.h"
#include "platform/streams.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

// The library's protected steps that fire the unit's own events.
struct THeaderAccess : THeader {
    using THeader::Sized;
    using THeader::Sizing;
};
struct TSplitterAccess : TSplitter {
    using TSplitter::DoCanResize;
    using TSplitter::Moved;
};
struct TControlBarAccess : TCustomControlBar {
    using TCustomControlBar::DoBandDrag;
};

// A windowed parent in the host window; painting it into a bitmap paints its graphic children.
TWinControl* MakeParent(TSubject& s) {
    auto* site = new TWinControl(&s.Owner);
    site->SetParentWindow(CurrentHost);
    site->SetBounds(0, 0, 200, 100);
    return site;
}
void PaintParent(TWinControl* Parent) {
    TBitmap target;
    target.SetSize(200, 100);
    Parent->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
}

template <class T>
T* MakeGraphic(TSubject& s) {
    auto* c = new T(&s.Owner);
    c->SetParent(MakeParent(s));
    c->SetBounds(0, 0, 30, 20);
    s.Object = c;
    control_walk::FireControlEvents(s, c);
    return c;
}
template <class T>
T* MakeWindowed(TSubject& s) {
    return control_walk::MakeWindowed<T>(s, 60, 40);
}

template <class T>
void Graphic(TSubject& s) {
    MakeGraphic<T>(s);
}
template <class T>
void Windowed(TSubject& s) {
    MakeWindowed<T>(s);
}
void MakePaintBox(TSubject& s) {
    auto* box = MakeGraphic<TPaintBox>(s);
    s.Fire["OnPaint"] = [box] { PaintParent(box->GetParent()); };
}
void MakeImage(TSubject& s) {
    auto* image = MakeGraphic<TImage>(s);
    s.Fire["OnProgress"] = [image] {
        TBitmap source;
        source.SetSize(4, 3);
        TMemoryStream stream;
        source.SaveToStream(&stream);
        stream.SetPosition(0);
        image->GetPicture()->GetBitmap()->LoadFromStream(&stream);
    };
}
void MakeTimer(TSubject& s) {
    auto* timer = new TTimer(&s.Owner);
    timer->SetInterval(50);
    s.Object = timer;
    s.Fire["OnTimer"] = [] {
        GetVirtualClock()->Advance(50);
        ProcessPendingMessages();
    };
}
void MakeNotebook(TSubject& s) {
    auto* book = MakeWindowed<TNotebook>(s);
    book->GetPages()->Add("Second");
    s.Fire["OnPageChanged"] = [book] { book->SetPageIndex(1 - book->GetPageIndex()); };
}
void MakeHeader(TSubject& s) {
    auto* header = MakeWindowed<THeader>(s);
    header->GetSections()->SetCommaText("Name,Size");
    s.Fire["OnSizing"] = [header] { (header->*&THeaderAccess::Sizing)(0, 40); };
    s.Fire["OnSized"] = [header] { (header->*&THeaderAccess::Sized)(0, 40); };
}
template <class T>
void MakeRadioGroup(TSubject& s) {
    MakeWindowed<T>(s)->GetItems()->SetCommaText("One,Two");
}
void MakeSplitter(TSubject& s) {
    auto* split = MakeGraphic<TSplitter>(s);
    // Both events of the name: the control's (a new size) and the splitter's own.
    s.Fire["OnCanResize"] = [split] {
        split->SetBounds(1, 2, split->GetWidth() + 5, 7);
        Integer size = 40;
        (split->*&TSplitterAccess::DoCanResize)(size);
    };
    s.Fire["OnMoved"] = [split] { (split->*&TSplitterAccess::Moved)(); };
    s.Fire["OnPaint"] = [split] { PaintParent(split->GetParent()); };
}
template <class T>
void MakeControlBar(TSubject& s) {
    auto* bar = MakeWindowed<T>(s);
    auto* band = new TPanel(&s.Owner);
    band->SetParent(bar);
    s.Fire["OnBandDrag"] = [bar, band] { (bar->*&TControlBarAccess::DoBandDrag)(band); };
    s.Fire["OnBandInfo"] = s.Fire["OnBandMove"] = [bar] { bar->StickControls(); };
    s.Fire["OnBandPaint"] = s.Fire["OnPaint"] = [bar] {
        TBitmap target;
        target.SetSize(60, 40);
        bar->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
    };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TShape", "TGraphicControlClassInfo", {3, 1, 0, 0}, Graphic<TShape>},
    {"TPaintBox", "TGraphicControlClassInfo", {0, 0, 0, 1}, MakePaintBox},
    {"TImage", "TGraphicControlClassInfo", {6, 0, 0, 1}, MakeImage},
    {"TBevel", "TGraphicControlClassInfo", {2, 0, 0, 0}, Graphic<TBevel>},
    {"TTimer", "TComponentClassInfo", {2, 0, 0, 1}, MakeTimer},
    {"TCustomPanel", "TCustomControlClassInfo", {8, 0, 0, 0}, Windowed<TCustomPanel>},
    {"TPanel", "TCustomPanelClassInfo", {0, 0, 0, 0}, Windowed<TPanel>},
    {"TPage", "TCustomControlClassInfo", {0, 0, 0, 0}, Windowed<TPage>},
    {"TNotebook", "TCustomControlClassInfo", {3, 0, 0, 1}, MakeNotebook},
    {"THeader", "TCustomControlClassInfo", {4, 0, 0, 2}, MakeHeader},
    {"TCustomRadioGroup", "TCustomGroupBoxClassInfo", {3, 0, 0, 0}, MakeRadioGroup<TCustomRadioGroup>},
    {"TRadioGroup", "TCustomRadioGroupClassInfo", {0, 0, 0, 0}, MakeRadioGroup<TRadioGroup>},
    {"TSplitter", "TGraphicControlClassInfo", {4, 0, 0, 3}, MakeSplitter},
    {"TCustomControlBar", "TCustomControlClassInfo", {5, 1, 0, 5}, MakeControlBar<TCustomControlBar>},
    {"TControlBar", "TCustomControlBarClassInfo", {0, 0, 0, 0}, MakeControlBar<TControlBar>},
};

class ExtCtrlsUnit : public control_walk::HostedUnit {};
class ExtCtrlsWalk : public ExtCtrlsUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ExtCtrlsUnit, RegistersItsAdaptersInTheUnitsOrderAfterTheFormsUnit) {
    unit_walk::ExpectRegisteredAfter("TApplication", WalkCases);
}

TEST_P(ExtCtrlsWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, ExtCtrlsWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// The timer

class TTickCounter : public TObject {
    ZEL_CLASS(TTickCounter, TObject)
public:
    std::vector<String> Heard;  // who heard each tick, in order
    void Tick(TObject*) { Heard.push_back("author"); }
};

TEST_F(ExtCtrlsUnit, ATimersIntervalTravelsByTheAddressOfItsBuffer) {
    auto* timer = new TTimer(&Owner);
    timer->SetInterval(250);
    auto& a = AdapterOf(timer);
    const Variant first = Read(a, "Interval");
    EXPECT_EQ(*static_cast<const Cardinal*>(MemoryFromAddress(first.AsAddress(), 4)), 250u);
    timer->SetInterval(400);
    const Variant second = Read(a, "Interval");
    EXPECT_EQ(second.AsAddress(), first.AsAddress());  // one buffer, overwritten by each read
    EXPECT_EQ(*static_cast<const Cardinal*>(MemoryFromAddress(second.AsAddress(), 4)), 400u);

    // Four bytes are read from the address given; a negative number is the largest interval.
    Integer wanted = -1;
    const TRegisteredBlock block(&wanted, sizeof wanted);
    Write(a, "Interval", {}, Variant::FromAddress(&wanted));
    EXPECT_EQ(timer->GetInterval(), 0xFFFFFFFFu);
    wanted = 0;
    Write(a, "Interval", {}, Variant::FromAddress(&wanted));
    EXPECT_EQ(timer->GetInterval(), 0u);
    EXPECT_FALSE(timer->GetRunning());
    // An address that is no library memory is refused, and the interval stays.
    Cardinal loose = 5;
    EXPECT_THROW(Write(a, "Interval", {}, Variant::FromAddress(&loose)), EInvalidPointer);
    EXPECT_EQ(timer->GetInterval(), 0u);
}

TEST_F(ExtCtrlsUnit, ATimersTicksReachTheAuthorThenTheListenersAndItsHandlerComesBackThroughOnTimer) {
    TTickCounter counter;
    auto* timer = new TTimer(&Owner);
    timer->SetInterval(100);
    // Put in through OnTimer: a timer without a handler does not run until the adapter's is there.
    auto& a = AdapterOf(timer);
    EXPECT_TRUE(timer->GetRunning());
    TEar ear(a, "OnTimer", [&](TzelEventInfo*) { counter.Heard.push_back("listener"); });
    GetVirtualClock()->Advance(100);
    ProcessPendingMessages();
    EXPECT_EQ(counter.Heard, (std::vector<String>{"listener"}));

    // The author's handler assigned under the adapter is saved and called first, once connected again.
    a.UnConnectEventHandlers();
    EXPECT_FALSE(timer->GetRunning());  // the saved handler (none) went back through OnTimer
    timer->SetOnTimer(TNotifyEvent::Bind<&TTickCounter::Tick>(&counter));
    a.ConnectEventHandlers();
    counter.Heard.clear();
    GetVirtualClock()->Advance(250);
    ProcessPendingMessages();
    EXPECT_EQ(counter.Heard, (std::vector<String>{"author", "listener", "author", "listener"}));

    a.UnConnectEventHandlers();
    EXPECT_EQ(timer->GetOnTimer(), TNotifyEvent::Bind<&TTickCounter::Tick>(&counter));
    EXPECT_TRUE(timer->GetRunning());
    counter.Heard.clear();
    GetVirtualClock()->Advance(100);
    ProcessPendingMessages();
    EXPECT_EQ(counter.Heard, (std::vector<String>{"author"}));
    a.ConnectEventHandlers();
}

// ---------------------------------------------------------------------------------------------
// Splitters, control bars and headers

TEST_F(ExtCtrlsUnit, AListenerThatRefusesASplittersNewSizeStopsTheResize) {
    Site->HandleNeeded();
    auto* side = Child<TPanel>(0, 0, 100, 300);
    side->SetAlign(alLeft);
    auto* split = Child<TSplitter>(200, 0, 3, 300);
    auto* rest = Child<TPanel>(0, 0, 10, 10);
    rest->SetAlign(alClient);
    auto& a = AdapterOf(split);
    bool refuse = true;
    std::vector<Integer> sizes;
    TEar ear(a, "OnCanResize", [&](TzelEventInfo* e) {
        if (e->GetArgCount() != 3) return;  // the control's own OnCanResize has four parameters
        sizes.push_back(e->GetArgs(1)->GetValue().AsInteger());
        if (refuse) e->GetArgs(2)->SetValue(Variant(false));
    });
    auto drag = [&](Integer by) {
        InputMouseDown(Site->GetHandle(), {101, 50});
        InputMouseMove(Site->GetHandle(), {101 + by, 50});
        InputMouseUp(Site->GetHandle(), {101 + by, 50});
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);
    };
    drag(40);
    EXPECT_EQ(side->GetWidth(), 100);
    EXPECT_EQ(sizes, (std::vector<Integer>{140}));
    refuse = false;
    drag(40);
    EXPECT_EQ(side->GetWidth(), 140);
}

TEST_F(ExtCtrlsUnit, ControlBarListenersMoveAndPaintBandsThroughTheAddressesTheyGive) {
    auto* bar = Child<TControlBar>(0, 0, 300, 60);
    auto* band = new TPanel(&Owner);
    band->SetParent(bar);
    band->SetBounds(0, 0, 50, 22);
    auto& a = AdapterOf(bar);

    // OnBandMove: the listener points ARect at a rectangle of its own, and the band goes there.
    {
        static TRect elsewhere{100, 26, 180, 52};
        const TRegisteredBlock rectBlock(&elsewhere, sizeof elsewhere);
        TEar moves(a, "OnBandMove", [](TzelEventInfo* e) { e->GetArgs(2)->SetValue(Variant::FromAddress(&elsewhere)); });
        bar->StickControls();
        EXPECT_EQ(band->GetBoundsRect(), Rect(100 + 11, 26 + 2, 180 - 2, 52 - 2));
    }

    // OnBandInfo: insets written at the caller's address and a preferred size written back.
    {
        TEar infos(a, "OnBandInfo", [](TzelEventInfo* e) {
            auto* insets = static_cast<TRect*>(MemoryFromAddress(e->GetArgs(2)->GetValue().AsAddress(), sizeof(TRect)));
            *insets = TRect{20, 4, 4, 4};
            e->GetArgs(3)->SetValue(Variant(Integer(90)));
        });
        bar->StickControls();
        // The only row is the first; the band keeps its place in it.
        EXPECT_EQ(band->GetBoundsRect(), Rect(91 + 20, 4, 91 + 90 - 4, 26 - 4));
    }

    // OnBandPaint: a byte written at the address in Options changes the caller's options; an
    // address of another byte makes the caller take that byte.
    struct TCase {
        const char* Name;
        bool Replace;
        TBandPaintOptions Options;
    } Cases[] = {{"written in place", false, TBandPaintOptions{bpoFrame}},
                 {"another byte", true, TBandPaintOptions{bpoGrabber}}};
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        static Byte other;
        const TRegisteredBlock byteBlock(&other, 1);
        TEar paints(a, "OnBandPaint", [&](TzelEventInfo* e) {
            Byte value;
            std::memcpy(&value, &c.Options, 1);
            if (c.Replace) {
                other = value;
                e->GetArgs(4)->SetValue(Variant::FromAddress(&other));
            } else {
                *static_cast<Byte*>(MemoryFromAddress(e->GetArgs(4)->GetValue().AsAddress(), 1)) = value;
            }
        });
        TBandPaintOptions seen;
        TRect r = bar->BandRect(band);
        TBitmap target;
        target.SetSize(10, 10);
        struct TPaintAccess : TCustomControlBar {
            using TCustomControlBar::DoBandPaint;
        };
        TBandPaintOptions options{bpoGrabber, bpoFrame};
        (bar->*&TPaintAccess::DoBandPaint)(band, target.GetCanvas(), r, options);
        seen = options;
        EXPECT_EQ(seen, c.Options);
        EXPECT_EQ(paints.Heard, 1);
    }
}

TEST_F(ExtCtrlsUnit, AHeadersSectionWidthIsIndexedBySection) {
    auto* header = Child<THeader>(0, 0, 300, 20);
    header->GetSections()->SetCommaText("Name,Size,Date");
    auto& a = AdapterOf(header);
    Write(a, "SectionWidth", {Variant(Integer(1))}, Variant(Integer(60)));
    EXPECT_EQ(header->GetSectionWidth(1), 60);
    EXPECT_EQ(header->GetSectionWidth(0), 100);
    EXPECT_EQ(Read(a, "SectionWidth", {Variant(Integer(1))}).AsInteger(), 60);
    // A section that is not there: the list's error passes through.
    EXPECT_THROW(Read(a, "SectionWidth", {Variant(Integer(3))}), EStringListError);
}

TEST_F(ExtCtrlsUnit, AnImagesCanvasCanOnlyBeRead) {
    auto* image = Child<TImage>(0, 0, 40, 30);
    auto& a = AdapterOf(image);
    const Variant canvas = Read(a, "Canvas");
    EXPECT_EQ(ObjectFromAddress(canvas.AsAddress()), image->GetCanvas());
    try {
        Write(a, "Canvas", {}, canvas);
        ADD_FAILURE() << "Canvas was assigned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Property Canvas not found!");
    }
}

TEST_F(ExtCtrlsUnit, ANotebookAndARadioGroupTakeBadValuesThroughTheAdapterTheLibrarysWay) {
    auto* book = Child<TNotebook>(0, 0, 100, 100);
    book->GetPages()->SetCommaText("One,Two");
    auto& b = AdapterOf(book);
    Write(b, "ActivePage", {}, Variant("Two"));
    EXPECT_EQ(book->GetPageIndex(), 1);
    Write(b, "ActivePage", {}, Variant("Three"));  // no such page: nothing changes
    Write(b, "PageIndex", {}, Variant(Integer(9)));
    EXPECT_EQ(Read(b, "PageIndex").AsInteger(), 1);
    EXPECT_EQ(Read(b, "ActivePage").AsString(), "Two");

    auto* group = Child<TRadioGroup>(0, 0, 100, 100);
    group->GetItems()->SetCommaText("A,B,C");
    auto& g = AdapterOf(group);
    Write(g, "ItemIndex", {}, Variant(Integer(10)));
    EXPECT_EQ(Read(g, "ItemIndex").AsInteger(), 2);
    Write(g, "Columns", {}, Variant(Integer(-3)));
    EXPECT_EQ(Read(g, "Columns").AsInteger(), 1);
    EXPECT_THROW(Write(g, "ItemIndex", {}, Variant("many")), EVariantError);
    EXPECT_EQ(group->GetItemIndex(), 2);
}

}  // namespace
