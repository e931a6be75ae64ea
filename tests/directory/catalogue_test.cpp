#include "directory/catalogue.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace tnews
{
namespace
{

const std::string kPrefix = "http://tnewsuser:qsel47t2vyb8rdo@" + std::string(DirectoryHost);

struct ListingCase
{
    const char* code;
    int position;
    const char* expected; // nullptr: no URL
};

TEST(CatalogueTest, ListingUrlsAtCalledOutPositions)
{
    const ListingCase cases[] = {
        {"c", 1, "/software/news/tnewscdb.php?region=canada&province=Alberta"},
        {"c", 2, "/software/news/tnewscdb.php?region=canada&province=British Columbia"},
        {"c", 8, "/software/news/tnewscdb.php?region=canada&province=Prince Edward Island"},
        {"c", 9, "/software/news/tnewscdb.php?region=canada&province=Ontario"},
        {"c", 12, "/software/news/tnewscdb.php?region=canada&province=Yukon Territories"},
        {"c", 13, nullptr},
        {"u", 9, "/software/news/tnewsudb.php?region=usa&state=District of Columbia"},
        {"u", 11, "/software/news/tnewsudb.php?region=usa&state=Georgia"},
        {"u", 28, "/software/news/tnewsudb.php?region=usa&state=National"},
        {"u", 45, "/software/news/tnewsudb.php?region=usa&state=Texas"},
        {"u", 52, "/software/news/tnewsudb.php?region=usa&state=Wyoming"},
        {"u", 53, nullptr},
        {"i", 1, "/software/news/tnewsidb.php?region=international&country=Afghanistan"},
        {"i", 14, "/software/news/tnewsidb.php?region=international&country=Banglades"},
        {"i", 31, "/software/news/tnewsidb.php?region=international&country=Columbia"},
        {"i", 34, "/software/news/tnewsidb.php?region=international&country=Croatia"},
        {"i", 35, "/software/news/tnewsidb.php?region=international&country=Crotia"},
        {"i", 45, "/software/news/tnewsidb.php?region=international&country=Estonia"},
        {"i", 46, "/software/news/tnewsidb.php?region=international&country=Estoria"},
        {"i", 52, "/software/news/tnewsidb.php?region=international&country=Georgia"},
        {"i", 81, "/software/news/tnewsidb.php?region=international&country=Kyrgyz Stan"},
        {"i", 99, "/software/news/tnewsidb.php?region=international&country=Nambia"},
        {"i", 123,
         "/software/news/tnewsidb.php?region=international&country=Saint Vincent and the "
         "Grenadines"},
        {"i", 126,
         "/software/news/tnewsidb.php?region=international&country=S\xC3\xA9n\xC3\xA9gal"},
        {"i", 127,
         "/software/news/tnewsidb.php?region=international&country=Serbia and Montenegro"},
        {"i", 145, "/software/news/tnewsidb.php?region=international&country=Tunsia"},
        {"i", 147, "/software/news/tnewsidb.php?region=international&country=Uganda"},
        {"i", 148, "/software/news/tnewsidb.php?region=international&country=UK Northern Ireland"},
        {"i", 164, "/software/news/tnewsidb.php?region=international&country=Zimbabwe"},
        {"i", 165, nullptr},
    };
    for (const ListingCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.position));
        const auto url = ListingUrl(c.code, static_cast<std::int16_t>(c.position));
        if (c.expected)
            EXPECT_EQ(url, kPrefix + c.expected);
        else
            EXPECT_FALSE(url);
    }
}

TEST(CatalogueTest, NoListingOutsideTheRegionsPlaces)
{
    constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
    constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
    for (const char* code : {"c", "u", "i"})
        for (std::int16_t position : {kMin, std::int16_t{-1}, std::int16_t{0}, kMax})
            EXPECT_FALSE(ListingUrl(code, position)) << code << " " << position;
    for (const char* code : {"", "C", "U", "I", "x", "cu", "c "})
    {
        EXPECT_FALSE(FindRegion(code)) << code;
        EXPECT_FALSE(RegionQueryUrl(code)) << code;
        for (int position : {1, 12, 52, 164})
            EXPECT_FALSE(ListingUrl(code, static_cast<std::int16_t>(position))) << code;
    }
}

TEST(CatalogueTest, RegionsInMenuOrderWithTheirPlaceCounts)
{
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].heading, "Canadian Newspapers");
    EXPECT_EQ(regions[0].places.size(), 12u);
    EXPECT_EQ(regions[1].heading, "USA Newspapers");
    EXPECT_EQ(regions[1].places.size(), 52u);
    EXPECT_EQ(regions[2].heading, "International Newspapers");
    EXPECT_EQ(regions[2].places.size(), 164u);
    for (const RegionInfo& region : regions)
        EXPECT_EQ(FindRegion(region.code), &region);
}

// Every place of every region gives a well-formed URL that ends in exactly its own text, and
// no region lists a place twice.
TEST(CatalogueTest, EveryPlaceGivesItsOwnListingUrl)
{
    for (const RegionInfo& region : Regions())
    {
        std::set<std::string_view> seen;
        const std::string prefix = kPrefix + "/software/news/" + std::string(region.script) +
                                   "?region=" + std::string(region.regionValue) + "&" +
                                   std::string(region.placeKey) + "=";
        for (std::size_t p = 1; p <= region.places.size(); ++p)
        {
            const std::string_view place = region.places[p - 1];
            SCOPED_TRACE(std::string(region.code) + " " + std::string(place));
            EXPECT_TRUE(seen.insert(place).second);
            EXPECT_FALSE(place.empty());
            EXPECT_EQ(place.find_first_of("&#%+=?\t"), std::string_view::npos);
            EXPECT_EQ(ListingUrl(region.code, static_cast<std::int16_t>(p)),
                      prefix + std::string(place));
        }
    }
}

TEST(CatalogueTest, UsesTheGivenHost)
{
    EXPECT_EQ(ListingUrl("u", 45, "127.0.0.1:5000"),
              "http://tnewsuser:qsel47t2vyb8rdo@127.0.0.1:5000/software/news/"
              "tnewsudb.php?region=usa&state=Texas");
    EXPECT_EQ(RegionQueryUrl("c", "example.org"),
              "http://tnewsuser:qsel47t2vyb8rdo@example.org/software/news/"
              "tnewscdb.php?region=canada");
}

} // namespace
} // namespace tnews
