// zel serve's command-line options.
#include <gtest/gtest.h>

#include "tools/zel/zelservecommand.h"

namespace {

// Defaults and good values first, then a table of refusals. The messages are compared whole, so a
// change of wording in the command has to be made here too.
TEST(ServeOptions, PortAndHostAreTakenOrRefusedClearly) {
    const TServeOptions Defaults = zelServeOptions({});
    EXPECT_EQ(Defaults.Host, "127.0.0.1");
    EXPECT_EQ(Defaults.Port, 0);
    const TServeOptions Given = zelServeOptions({{"--port", "8080"}, {"--host", "0.0.0.0"}});
    EXPECT_EQ(Given.Port, 8080);
    EXPECT_EQ(Given.Host, "0.0.0.0");
    struct TCase {
        const char* Name;
        const char* Value;
        const char* Message;
    } Refused[] = {
        {"--port", "65536", "--port takes a number from 0 to 65535, not '65536'"},
        {"--port", "-1", "--port takes a number from 0 to 65535, not '-1'"},
        {"--port", "$50", "--port takes a number from 0 to 65535, not '$50'"},
        {"--port", "eighty", "--port takes a number from 0 to 65535, not 'eighty'"},
        {"--host", "", "--host needs an address"},
        {"--size", "1", "zel serve takes no option --size"},
    };
    // Each row is passed as the only option, so its message can come from nothing else.
    for (const TCase& C : Refused) {
        SCOPED_TRACE(std::string(C.Name) + " " + C.Value);
        try {
            zelServeOptions({{C.Name, C.Value}});
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through GoogleTest.
            ADD_FAILURE() << "taken";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

}  // namespace
