// libFuzzer target: parse, compose and parse again; a store cycle that
// changes what the composed message holds is a finding too.
#include "FuzzRoundTrip.h"

#include "foundation/CRandom.h"

#include <QHashFunctions>

#include <cstdlib>

// The same input takes the same road in every run: hash order and the
// generated boundaries do not depend on the process or on earlier inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QHashSeed::setDeterministicGlobalSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SorlaRandom::RandSeed() = 0;
    if (!FuzzRoundTrip::Run(data, size))
        std::abort();
    return 0;
}
