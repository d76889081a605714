// Saves the six records in one batch after another through the real store until it is killed.
// Prints "ready <n>" with the batch number it found, then "committed <n>" after each batch that committed.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFile.h"
#include "tests/reliability/StoreRecords.h"

using namespace reliability;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_writer DATA_DIR\n");
        return 2;
    }
    engine::DataDir::Set(argv[1]);
    std::int64_t seq = -1;
    for (const char* key : kKeys) {
        auto b = engine::SaveFile::LoadRecord<Batch>(key);
        std::int64_t found = b ? b->seq : 0;
        if (seq >= 0 && found != seq) {
            std::printf("mixed %lld %lld\n", static_cast<long long>(seq), static_cast<long long>(found));
            return 3;
        }
        seq = found;
    }
    std::printf("ready %lld\n", static_cast<long long>(seq));
    std::fflush(stdout);
    for (;;) {
        ++seq;
        engine::SaveFile::BeginBatch();
        for (const char* key : kKeys) engine::SaveFile::SaveRecord(key, Batch{seq, key, Payload(key, seq)});
        engine::Prefs::SetString("seq", std::to_string(seq));
        if (!engine::SaveFile::EndBatch()) return 4;
        std::printf("committed %lld\n", static_cast<long long>(seq));
        std::fflush(stdout);
    }
}
