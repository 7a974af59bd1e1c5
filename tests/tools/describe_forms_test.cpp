// zel describe of the Forms unit's adapters: each lists exactly the members its chain of adapters
// declares, overrides applied where the member was first described (a new visibility, and for the
// form's ClientHeight, ClientWidth and Visible a write-only style of their own).
#include <map>

#include "adapters/zelforms.h"
#include "zel_test_support.h"

using namespace zel_test;

namespace {

using TSections = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> SplitCompact(std::string_view Compact) {
    std::vector<std::string> entries;
    constexpr std::string_view separator = " · ";
    while (!Compact.empty()) {
        const std::size_t end = Compact.find(separator);
        entries.emplace_back(Compact.substr(0, end));
        Compact = end == std::string_view::npos ? std::string_view() : Compact.substr(end + separator.size());
    }
    return entries;
}

std::string NameOf(const std::string& Entry) {
    const std::size_t start = Entry[0] == '~' ? 1 : 0;
    return Entry.substr(start, Entry.find_first_of(" [(", start) - start);
}

std::string Suffix(const std::string& Visibility) {
    if (Visibility == "prot") return "/prot";
    if (Visibility == "publ") return "/publ";
    return "";  // public
}

// "~Name [access] -> visibility" applied to the entry first described under Name.
void Override(std::vector<std::string>& Entries, const std::string& Entry, bool Property) {
    const std::string name = NameOf(Entry);
    const std::string visibility = Entry.substr(Entry.find("-> ") + 3);
    const std::string between = Entry.substr(name.size() + 1, Entry.find(" ->") - name.size() - 1);
    for (std::string& e : Entries) {
        if (NameOf(e) != name) continue;
        if (Property) {
            const std::size_t space = e.rfind(' ');
            std::string access = e.substr(space + 1);
            access = access.substr(0, access.find('/'));
            if (!between.empty()) access = between.substr(1);
            e = e.substr(0, space + 1) + access + Suffix(visibility);
        } else {
            e = e.substr(0, e.rfind(')') + 1) + Suffix(visibility);
        }
        return;
    }
    ADD_FAILURE() << "nothing to override for " << Entry;
}

template <class... Adapters>
TSections Chain() {
    TSections lists{{"Properties", {}}, {"Methods", {}}, {"Constructors", {}}, {"Events", {}}};
    const auto append = [&](const TzelCompact& c) {
        for (auto [title, compact] : {std::pair{"Properties", c.Properties}, std::pair{"Methods", c.Methods},
                                      std::pair{"Constructors", c.Constructors}, std::pair{"Events", c.Events}}) {
            std::vector<std::string>& list = lists[title];
            for (const std::string& entry : SplitCompact(compact)) {
                if (entry[0] == '~')
                    Override(list, entry, std::string(title) == "Properties");
                else
                    list.push_back(entry);  // a method described again is listed again
            }
        }
    };
    (append(Adapters::Descriptors), ...);
    return lists;
}

TSections Sections(const std::string& Text) {
    TSections sections;
    std::istringstream lines(Text);
    std::string line, title;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        if (line.rfind("  ", 0) == 0)
            sections[title].push_back(line.substr(2));
        else
            sections[title = line];
    }
    return sections;
}

std::string Lines(const std::vector<std::string>& Entries) {
    std::string text;
    for (const std::string& e : Entries) text += e + "\n";
    return text;
}

TSections Described(const char* ClassName) {
    const TRun run = Zel({"describe", ClassName});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return Sections(run.Out);
}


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
        EXPECT_EQ(described.size(), c.Expected.size());
    }
}

TEST(DescribeForms, TheFormsOwnStylesShowWhereTheirMembersStand) {
    const TSections form = Described("TForm");
    const auto has = [](const std::vector<std::string>& List, const char* Entry) {
        return std::find(List.begin(), List.end(), Entry) != List.end();
    };
    for (const char* entry : {"ClientHeight w/publ", "ClientWidth w/publ", "Visible w/publ", "BorderIcons rw/publ",
                              "ActiveMDIChild r", "MDIChildren[I] r", "DockManager rw", "HelpContext rw/publ"})
        EXPECT_TRUE(has(form.at("Properties"), entry)) << entry;
    EXPECT_TRUE(has(form.at("Methods"), "Show()"));
    EXPECT_TRUE(has(form.at("Events"), "OnHelp(Command,Data,CallHelp)/publ"));
    EXPECT_TRUE(has(Described("TCustomForm").at("Properties"), "Visible w/prot"));
    EXPECT_TRUE(has(Described("TCustomActiveForm").at("Properties"), "Visible w"));
}

}  // namespace
