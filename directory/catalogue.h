// The region catalogue: the three regions of the Region menu, their places in drop-down order,
// and the listing URL of each place on the directory server.
#pragma once

#include "tnews/build_config.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tnews
{

/// One region of the Region menu. Drop-down position 0 is the heading; position p (from 1)
/// is places[p - 1], whose text is both what the user sees and what the listing URL sends.
struct RegionInfo
{
    std::string_view code;        // "c", "u" or "i"
    std::string_view menuItem;    // name of the Region menu item that chooses the region
    std::string_view heading;     // entry at drop-down position 0
    std::string_view script;      // directory-server script that answers for the region
    std::string_view regionValue; // value of the query key "region"
    std::string_view placeKey;    // query key that carries the place
    std::span<const std::string_view> places;
};

/// User name of every directory-server URL.
inline constexpr std::string_view kUserName = "tnewsuser";
/// Password of the listing and keyword scripts.
inline constexpr std::string_view kListingPassword = "qsel47t2vyb8rdo";

/// Start text of the drop-down before any region is chosen.
inline constexpr std::string_view kNoRegionHeading = "Select Region Above";

/// The three regions in the order of the Region menu: Canada, USA, International.
std::span<const RegionInfo> Regions();

/// The region whose code equals `code` exactly (case-sensitive), or nullptr.
const RegionInfo* FindRegion(std::string_view code);

/// "http://user:password@host/software/news/<script>?region=<value>" for the region, or nothing
/// for an unknown code. `host` is the build's DirectoryHost unless a test passes its own.
std::optional<std::string> RegionQueryUrl(std::string_view code,
                                          std::string_view host = DirectoryHost);

/// The listing URL of the place at drop-down `position` of the region, with the place text
/// unescaped; nothing for an unknown code, position 0 (the heading), negative positions and
/// positions past the region's last place.
std::optional<std::string> ListingUrl(std::string_view code, std::int16_t position,
                                      std::string_view host = DirectoryHost);

} // namespace tnews
