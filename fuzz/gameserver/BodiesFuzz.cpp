// Feeds arbitrary bytes to every request body reader: each must return a record or refuse with
// ApiError, never crash, hang or read out of bounds. The first byte picks the reader.
#include "gameserver/ApiError.h"
#include "gameserver/Bodies.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace Quorvane::GameServer;

namespace {

using Reader = void (*)(std::string_view);

template <class Body>
void Run(std::string_view body) {
    (void)ReadBody<Body>(body);
}

const Reader Readers[] = {
    Run<RegisterBody>, Run<LoginBody>,  Run<ForgotBody>, Run<VerifyBody>,   Run<ResetBody>,
    Run<NameBody>,     Run<EmailBody>,  Run<PhoneBody>,  Run<PasswordBody>, Run<SynthesizeBody>,
    Run<SetupBody>,    Run<ReportBody>, Run<QueueBody>,  Run<CommandsBody>, Run<FriendRequestBody>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Reader reader = Readers[data[0] % std::size(Readers)];
    try {
        reader(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const ApiError& error) {
        if (error.Status() != 400) {
            __builtin_trap();
        }
    }
    return 0;
}
