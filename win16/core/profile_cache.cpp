// The profile files as this process knows them: read once and kept until they change on disk,
// with the writes of the message being handled held until the file is replaced once.
#include "profile_cache.h"

#include "durable_file.h"
#include "host.h"
#include "program_image.h"

#include <cstdio>
#include <ctime>
#include <map>

namespace {

// Far beyond any real profile (Windows itself kept them under 64 KB): a larger file is read up
// to here and never rewritten, so that a stray huge file neither takes the program's memory
// nor loses its tail. What is read of it is only looked up, and its bytes are not kept.
constexpr size_t MaxProfileMb = 4;
constexpr size_t MaxProfileBytes = MaxProfileMb << 20;

// Linux stamps a file's times from a clock that moves in ticks of a few milliseconds: a version
// modified less than this before it was read may have been changed again since, in the same tick.
constexpr int64_t TimeStampTickNs = 50'000'000;

struct KnownProfile {
    FileReadResult read = FileReadResult::Missing;
    std::optional<FileIdentity> identity; // of the version on disk that text comes from
    bool settled = false;                 // identity tells that version from any later one
    bool pending = false;                 // text holds writes not yet on disk
    ProfileText text{};
};

[[gnu::hot]] std::map<std::string, KnownProfile> &Known() {
    static std::map<std::string, KnownProfile> known;
    return known;
}

int Holding = 0;

int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The user learns why what the program keeps is not kept, once for each time the file turns
// into something it cannot be written to.
void Tell(const std::string &path, FileReadResult read) {
    const char *program = Win16ProgramName().lowerCase.c_str();
    const char *file = path.c_str();
    if (read == FileReadResult::NotRegular)
        fprintf(stderr,
                "%s: %s no es un archivo normal; se usan los valores predeterminados y no se "
                "guardará nada en él\n",
                program, file);
    else if (read == FileReadResult::TooLarge)
        fprintf(stderr,
                "%s: %s es demasiado grande (más de %zu MB); se lee solo el principio y no se "
                "guardará nada en él\n",
                program, file, MaxProfileMb);
    else if (read == FileReadResult::Failed)
        fprintf(stderr,
                "%s: no se puede leer %s; se usan los valores predeterminados y no se guardará "
                "nada en él\n",
                program, file);
}

void Read(const std::string &path, KnownProfile &p) {
    int64_t started = NowNs();
    std::string bytes;
    FileReadResult before = p.read;
    p.text = {}; // the old version's index goes before the new one is made
    p.read = ReadFileUpTo(path, MaxProfileBytes, &bytes, &p.identity);
    p.settled = !p.identity || started - p.identity->modifiedNs > TimeStampTickNs;
    p.text = ParseProfileText(std::move(bytes));
    if (p.read == FileReadResult::TooLarge) p.text.bytes = std::string();
    if (p.read != before) Tell(path, p.read);
}

// The first use of a file in this process also clears what killed writers left beside it.
KnownProfile &Current(const std::string &path) {
    auto [known, first] = Known().try_emplace(path);
    KnownProfile &p = known->second;
    if (first) {
        RemoveLeftoverTemporaries(path);
        Read(path, p);
    } else if (!p.pending && (!p.settled || IdentityOf(path) != p.identity)) {
        Read(path, p);
    }
    return p;
}

bool Replace(const std::string &path, KnownProfile &p) {
    p.pending = false;
    FileIdentity written;
    if (ReplaceFileDurably(path, p.text.bytes, &written)) {
        p.identity = written;
        p.settled = false; // as young as a hand edit made in the same tick
        return true;
    }
    p.settled = false;
    p.identity.reset(); // read again, whatever is there now
    return false;
}

} // namespace

const ProfileText *KnownProfileText(const std::string &path) {
    const KnownProfile &p = Current(path);
    bool readable = p.read == FileReadResult::Read || p.read == FileReadResult::TooLarge;
    return readable ? &p.text : nullptr;
}

// A file that could not be read whole is never rewritten: what was not read would be lost.
bool WriteProfileValue(const std::string &path, std::string_view section,
                       std::optional<std::string_view> key, std::optional<std::string_view> value) {
    KnownProfile &p = Current(path);
    if (p.read != FileReadResult::Read && p.read != FileReadResult::Missing) return false;
    if (!MayReplaceFile(path)) return false;
    // The program writes its placement each time the window changes; the same bytes again
    // would cost a synced rewrite of the file for nothing.
    bool changed = key && value ? SetProfileValue(p.text, section, *key, *value)
                                : RemoveFromProfile(p.text, section, key);
    if (!changed) return true;
    p.read = FileReadResult::Read;
    p.pending = true;
    return Holding > 0 || Replace(path, p);
}

[[gnu::hot]] void HoldProfileWrites() {
    ++Holding;
}

[[gnu::hot]] void ReleaseProfileWrites() {
    if (--Holding == 0) WritePendingProfiles();
}

[[gnu::hot]] void WritePendingProfiles() {
    for (auto &[path, p] : Known())
        if (p.pending) Replace(path, p);
}
