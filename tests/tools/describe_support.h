// What the tests of zel describe share: a description read back into its sections, and what a
// chain of adapters declares, from their compact notation, for the description to be compared with.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/zeladapter.h"

namespace describe_support {

using TSections = std::map<std::string, std::vector<std::string>>;

inline std::vector<std::string> SplitCompact(std::string_view Compact) {
    std::vector<std::string> entries;
    constexpr std::string_view separator = " · ";
    while (!Compact.empty()) {
        const std::size_t end = Compact.find(separator);
        entries.emplace_back(Compact.substr(0, end));
        Compact = end == std::string_view::npos ? std::string_view() : Compact.substr(end + separator.size());
    }
    return entries;
}

inline std::string NameOf(const std::string& Entry) {
    const std::size_t start = Entry[0] == '~' ? 1 : 0;
    return Entry.substr(start, Entry.find_first_of(" [(", start) - start);
}

inline std::string Suffix(const std::string& Visibility) {
    if (Visibility == "prot") return "/prot";
    if (Visibility == "publ") return "/publ";
    return "";  // public
}

// "~Name [access] -> visibility" applied to the entry first described under Name.
inline void Override(std::vector<std::string>& Entries, const std::string& Entry, bool Property) {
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

// What the adapters of a class chain describe, base adapters first; "~" entries change the entry
// first described under their name.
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

// The sections of a description: title -> entries.
inline TSections Sections(const std::string& Text) {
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

}  // namespace describe_support
