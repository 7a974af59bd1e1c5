// zel describe of the Forms unit's adapters: each lists exactly the members its chain of adapters
// declares, overrides applied where the member was first described (a new visibility, and for the
// form's ClientHeight, ClientWidth and Visible a write-only style of their own).
#include <map>

#include "adapters/zelforms.h"
#include "describe_support.h"
#include "zel_test_support.h"

using namespace zel_test;

namespace {

using namespace describe_support;

// Order and repeated entries stay visible in the joined text, so both count in a comparison. An
// empty list gives an empty string.
std::string Lines(const std::vector<std::string>& Entries) {
    std::string text;
    for (const std::string& e : Entries) text += e + "\n";
    return text;
}

// The status check does not end the test, so after a failed run the caller still gets whatever
// sections the output held, and its own comparisons fail too.
TSections Described(const char* ClassName) {
    const TRun run = Zel({"describe", ClassName});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return Sections(run.Out);
}


// Each chain must name every adapter from TObject down, base first, because a "~" entry edits one
// that an earlier adapter added. Leaving out an ancestor or swapping two changes the expected
// lists. Chains differ in their roots: TMonitor follows TObject directly, while TScreen passes
// through TPersistent and TComponent.
TEST(DescribeForms, EachAdapterListsExactlyItsChainsMembers) {
    using Scrolling = TScrollingWinControlClassInfo;
    const struct {
        const char* Name;
        TSections Expected;
    } cases[] = {
        {"TControlScrollBar", Chain<TObjectClassInfo, TPersistentClassInfo, TControlScrollBarClassInfo>()},
        {"TScrollingWinControl", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo,
                                       TControlClassInfo, TWinControlClassInfo, Scrolling>()},
        {"TScrollBox", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                             TWinControlClassInfo, Scrolling, TScrollBoxClassInfo>()},
        {"TCustomFrame", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                               TWinControlClassInfo, Scrolling, TCustomFrameClassInfo>()},
        {"TFrame", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                         TWinControlClassInfo, Scrolling, TCustomFrameClassInfo, TFrameClassInfo>()},
        {"TCustomForm", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                              TWinControlClassInfo, Scrolling, TCustomFormClassInfo>()},
        {"TCustomActiveForm", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                                    TWinControlClassInfo, Scrolling, TCustomFormClassInfo,
                                    TCustomActiveFormClassInfo>()},
        {"TForm", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                        TWinControlClassInfo, Scrolling, TCustomFormClassInfo, TFormClassInfo>()},
        {"TCustomDockForm", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TControlClassInfo,
                                  TWinControlClassInfo, Scrolling, TCustomFormClassInfo, TCustomDockFormClassInfo>()},
        {"TDataModule", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TDataModuleClassInfo>()},
        {"TMonitor", Chain<TObjectClassInfo, TMonitorClassInfo>()},
        {"TScreen", Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TScreenClassInfo>()},
        {"TApplication",
         Chain<TObjectClassInfo, TPersistentClassInfo, TComponentClassInfo, TApplicationClassInfo>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSections described = Described(c.Name);
        for (const auto& [title, entries] : c.Expected) {
            SCOPED_TRACE(title);
            // One entry a line, so that a difference shows as a diff.
            EXPECT_EQ(Lines(described.count(title) ? described.at(title) : std::vector<std::string>{}), Lines(entries));
        }
        // The loop visits only expected titles, so a surplus section would go unnoticed without
        // this count. It also catches a missing title, which the loop treats as an empty list.
        // Chain always gives four sections, so the description has to print a title even when
        // nothing stands under it.
        EXPECT_EQ(described.size(), c.Expected.size());
    }
}

// An entry ends in its access, r, w or rw, and then its visibility: /prot, /publ, or nothing for
// public. Visible shows all three, as w/prot in TCustomForm, w in TCustomActiveForm and w/publ in
// TForm.
TEST(DescribeForms, TheFormsOwnStylesShowWhereTheirMembersStand) {
    const TSections form = Described("TForm");
    // Compares whole entries, so "Visible w" does not match "Visible w/prot", and a wrong
    // visibility fails the test.
    const auto has = [](const std::vector<std::string>& List, const char* Entry) {
        return std::find(List.begin(), List.end(), Entry) != List.end();
    };
    for (const char* entry : {"ClientHeight w/publ", "ClientWidth w/publ", "Visible w/publ", "BorderIcons rw/publ",
                              "ActiveMDIChild r", "MDIChildren[I] r", "DockManager rw", "HelpContext rw/publ"})
        EXPECT_TRUE(has(form.at("Properties"), entry)) << entry;
    // at throws when the section is missing, which fails the test, where operator[] could not be
    // used on a const map.
    EXPECT_TRUE(has(form.at("Methods"), "Show()"));
    EXPECT_TRUE(has(form.at("Events"), "OnHelp(Command,Data,CallHelp)/publ"));
    EXPECT_TRUE(has(Described("TCustomForm").at("Properties"), "Visible w/prot"));
    EXPECT_TRUE(has(Described("TCustomActiveForm").at("Properties"), "Visible w"));
}

}  // namespace
