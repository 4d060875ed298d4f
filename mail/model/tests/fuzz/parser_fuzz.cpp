// libFuzzer target: parse, compose and parse again; a store cycle that
// changes what the composed message holds is a finding too.
#include "FuzzRoundTrip.h"


#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzRoundTrip::Run(data, size))
        std::abort();
    return 0;
}
