// Reads and writes a string list through its adapter: the package's registry, the adapters and
// the class library all come from the installed tree.
#include <iostream>

#include "core/zelregistry.h"
#include "package/zelpackage.h"
#include "platform/stringlist.h"

int main() {
    LoadZELPackage();
    int status = 0;
    {
        TStringList list;
        list.Add("one");
        list.Add("two");
        TzelClassInfo* adapter = TzelClassRegistry::GetClassInfo(&list);
        TzelPropertyInfo* count = adapter ? adapter->FindProperty("Count") : nullptr;
        TzelPropertyInfo* text = adapter ? adapter->FindProperty("Text") : nullptr;
        if (!count || !text) {
            std::cerr << "the TStringList adapter lacks Count or Text\n";
            status = 1;
        } else {
            adapter->SetProperty(text, Variant(String("a\nb\nc\n")));
            const Integer n = adapter->GetProperty(count).AsInteger();
            std::cout << "Count = " << n << "\n";
            if (n != 3) status = 1;
        }
    }
    UnloadZELPackage();
    return status;
}
