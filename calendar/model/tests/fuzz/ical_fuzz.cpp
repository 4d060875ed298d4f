// libFuzzer target: every item of the input read, written and read again.
#include "ICalFuzzWalk.h"

#include "calendar/model/CvdFormatProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TFormatProfileBinding profile(TFormatProfile::FromLocale(QLocale::c()));
    if (!ICalFuzzWalk::Run(data, size))
        std::abort();
    return 0;
}
