// An answer of the multicast DNS responder to the MAC address query.

#include "FuzzCheck.h"

#include "common/SvUDIDTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString mac = SvUDIDTools::macAddressFromAnswer(fuzz::bytesOf(data, size));
    // The first label of a target, up to its "@": one DNS label of at most 63 bytes, each of which
    // gives at most one character.
    FUZZ_CHECK(!mac.isEmpty());
    FUZZ_CHECK(!mac.contains(QLatin1Char('@')));
    FUZZ_CHECK(mac.size() <= 63);
    return 0;
}
