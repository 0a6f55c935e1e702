// An answer of the multicast DNS responder to the MAC address query, read by
// SvUDIDTools::macAddressFromAnswer. The query (getMacAddress) is a utility that no screen calls yet.
// This target looks for crashes and sanitizer reports only: the answer is unpacked by the C library's
// resolver, and what the MAC text should be could only be said here by writing that unpacking again.

#include "FuzzCheck.h"

#include "common/SvUDIDTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)SvUDIDTools::macAddressFromAnswer(fuzz::bytesOf(data, size));
    return 0;
}
