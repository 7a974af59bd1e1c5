// Forms of the package's components from the fuzzer, text or binary (told apart by the signature),
// read as the host reads them: the package loaded, its components and the host's classes
// registered, into a new TForm that is not designing (as a form file makes its form), so
// connection lists connect their connections when loaded. The read fails with a library exception that
// says where, without control characters, leaving no object behind; or it succeeds, and the form
// connects every connection again, executes every action (twice, so connections fire on what the
// first firing left), answers the checks of the host, writes a text that reads back to the same
// text, and frees cleanly.
#include <cstring>

#include "connections/zelconlist.h"
#include "platform/basicaction.h"
#include "platform/formload.h"
#include "platform/forms.h"
#include "fuzz/fuzz_support.h"
#include "tools/zel/zelhost.h"

namespace {

void ConnectAll(TComponent* Root) {
    for (Integer i = 0; i < Root->GetComponentCount(); ++i)
        if (auto* connection = dynamic_cast<TzelConnection*>(Root->GetComponents(i))) {
            try {
                connection->Connect();
            } catch (const Exception&) {
                // a member that does not resolve: reported by the checks, never a crash
            }
        }
}

// An action's firing may free components, so the form is asked for each one afresh.
void ExecuteAll(TComponent* Root) {
    for (Integer i = 0; i < Root->GetComponentCount(); ++i)
        if (auto* action = dynamic_cast<TBasicAction*>(Root->GetComponents(i))) {
            try {
                action->Execute();
            } catch (const Exception&) {
                // a firing that fails says so; it must not crash or leak
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool initialized = (zelHostInitialization(), true);
    (void)initialized;
    const String input(fuzz::Text(Data, Size));
    std::vector<Byte> binary;
    if (Size >= 4 && std::memcmp(Data, FilerSignature, 4) == 0) {
        binary.assign(Data, Data + Size);
    } else {
        try {
            binary = fuzz::TextToBinary(input);
        } catch (const EParserError& e) {
            fuzz::CheckReadError(e);
            return 0;
        }
    }

    const std::size_t live = LiveObjectCount();
    TComponent* form = nullptr;
    try {
        TMemoryStream in;
        in.WriteBuffer(binary.data(), static_cast<Integer>(binary.size()));
        in.SetPosition(0);
        form = CreateFormFromStream(&in, TForm::StaticClass(), nullptr);
    } catch (const Exception& e) {
        fuzz::CheckReadError(e);
        if (LiveObjectCount() != live) fuzz::Fail("a failed read left objects behind");
        return 0;
    }
    ConnectAll(form);
    ExecuteAll(form);
    ExecuteAll(form);
    try {
        (void)zelCheckForm(form);
    } catch (const Exception&) {
    }
    fuzz::CheckWriteBack(form);
    form->Free();
    if (LiveObjectCount() != live) fuzz::Fail("objects outlived their form");
    return 0;
}
