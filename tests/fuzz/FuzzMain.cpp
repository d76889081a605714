// One libFuzzer target: FUZZ_TARGET is the index of the reader in fuzz::kTargets.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "tests/fuzz/FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogSink::SetQuiet(true);  // a reader's one line per bad value would drown the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::kTargets[FUZZ_TARGET].read({reinterpret_cast<const char*>(data), size});
    return 0;
}
