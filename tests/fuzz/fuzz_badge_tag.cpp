// Feeds arbitrary bytes as a tag's data area to the badge parser: it must not crash, and a
// badge it finds must be a valid staff number that survives writing and reading again.
#include "services/badge_tag_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray area(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const BadgeTagFormat::Reading reading = BadgeTagFormat::parse(area);
    if (!reading.badge) {
        if (reading.problem.isEmpty()) {
            __builtin_trap();
        }
        return 0;
    }
    const BadgeData &badge = *reading.badge;
    if (badge.persnr() < 0 || badge.persnr() > BadgeTagFormat::maxPersnr) {
        __builtin_trap();
    }
    const BadgeTagFormat::Reading again = BadgeTagFormat::parse(BadgeTagFormat::encode(badge));
    if (!again.badge || again.badge->persnr() != badge.persnr()
        || again.badge->userNr() != badge.userNr()) {
        __builtin_trap();
    }
    return 0;
}
