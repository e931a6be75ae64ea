// Readers' corrections: the field checks, what makes two submissions one item, the hourly limit,
// and the Site's forms and answers to posts, without a socket.
#include "directory/server_urls.h"
#include "fixture_sources.h"
#include "server/basic_auth.h"
#include "server/correction_desk.h"
#include "server/correction_fields.h"
#include "server/corrections_store.h"
#include "server/request_target.h"
#include "server/site.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

namespace tnews::server
{
namespace
{

namespace fs = std::filesystem;
using testing::Contains;
using namespace std::chrono_literals;

Submission Suggestion(std::string name, std::string website, std::string town, std::string note = "")
{
    return {std::string(kSuggestion), "u", "Texas", std::move(name), std::move(website),
            std::move(town), "", "", std::move(note)};
}

Submission Report(std::string problem, std::string address, std::string note = "")
{
    return {std::string(kReport), "u", "Texas", "Houston Press", "https://houstonpress.example/",
            "Houston", std::move(problem), std::move(address), std::move(note)};
}

TEST(CorrectionFieldsTest, EachFieldIsChecked)
{
    struct Case
    {
        Submission submission;
        std::vector<std::string> fields; // with problems, in order
    };
    const std::string longName(kMaxNameChars + 1, 'n');
    const Case cases[] = {
        {Suggestion("  The Paper ", " https://www.paper.example/news ", "Austin"), {}},
        {Suggestion("Le Soleil d\xC3\xA9j\xC3\xA0", "http://xn--caf-dma.example:8080/", "Dakar",
                    "line one\r\nline two\ttab"),
         {}},
        {Suggestion("", "https://paper.example/", " "), {"name", "town"}},
        {Suggestion("Paper", "", "Austin"), {"website"}},
        {Suggestion("Bad \xC0\xAF UTF-8", "https://p.example/", "Austin"), {"name"}},
        {Suggestion("Paper\x1B[31m", "https://p.example/", "Au\nstin"), {"name", "town"}},
        {Suggestion(longName, "https://p.example/", "Austin", std::string(kMaxNoteChars + 1, 'x')),
         {"name", "note"}},
        {Suggestion("Paper", "https://p.example/" + std::string(kMaxWebsiteBytes, 'a'), "Austin"),
         {"website"}},
        {Suggestion("Paper", "ftp://paper.example/", "Austin"), {"website"}},
        {Suggestion("Paper", "paper.example", "Austin"), {"website"}},
        {Suggestion("Paper", "https://user:pass@paper.example/", "Austin"), {"website"}},
        {Suggestion("Paper", "https://localhost/", "Austin"), {"website"}},
        {Suggestion("Paper", "https://192.168.1.1/", "Austin"), {"website"}},
        {Suggestion("Paper", "https://paper..example/", "Austin"), {"website"}},
        {Suggestion("Paper", "https://paper.example/a b", "Austin"), {"website"}},
        {Report("moved", "https://new.example/"), {}},
        {Report("moved", ""), {"address"}},
        {Report("moved", "not an address"), {"address"}},
        {Report("place", ""), {"note"}},
        {Report("place", "", "It is published in Ohio."), {}},
        {Report("", ""), {"problem"}},
    };
    for (const Case& c : cases)
    {
        Submission checked = c.submission;
        std::vector<std::string> fields;
        for (const FieldProblem& problem : CheckSubmission(checked))
            fields.push_back(problem.field);
        EXPECT_EQ(fields, c.fields) << c.submission.name << " | " << c.submission.website << " | "
                                    << c.submission.town << " | " << c.submission.problem;
    }
    Submission trimmed = cases[0].submission;
    CheckSubmission(trimmed);
    EXPECT_EQ(trimmed.name, "The Paper");
    EXPECT_EQ(trimmed.website, "https://www.paper.example/news");
    Submission note = cases[1].submission;
    CheckSubmission(note);
    EXPECT_EQ(note.note, "line one\nline two\ttab");
}

TEST(CorrectionFieldsTest, TheSameWebsiteIsOneItem)
{
    const auto key = [](Submission submission)
    {
        EXPECT_TRUE(CheckSubmission(submission).empty()) << submission.website;
        return DuplicateKey(submission);
    };
    const std::string first = key(Suggestion("A", "https://www.paper.example/news/", "X"));
    for (const char* same : {"http://paper.example/news", "HTTPS://WWW.Paper.Example:443/news//",
                             "https://paper.example/news#today"})
        EXPECT_EQ(key(Suggestion("B", same, "Y")), first) << same;
    for (const char* other : {"https://paper.example/", "https://paper.example/News",
                              "https://paper.example/news?edition=2", "https://news.paper.example/news"})
        EXPECT_NE(key(Suggestion("B", other, "Y")), first) << other;
    EXPECT_EQ(key(Report("gone", "")), key(Report("gone", "", "a note")));
    EXPECT_NE(key(Report("gone", "")), key(Report("closed", "")));
}

TEST(SubmissionLimitTest, TenAnHourFromEachAddressOrIPv6Block)
{
    SubmissionLimit limit(10);
    const auto start = SubmissionLimit::Clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(limit.Take(i % 2 ? "192.0.2.1" : "::ffff:192.0.2.1", start + i * 1min), 0s);
    EXPECT_EQ(limit.Take("192.0.2.1", start + 30min), 30min);
    EXPECT_EQ(limit.Take("192.0.2.2", start + 30min), 0s) << "another address";
    limit.GiveBack("192.0.2.1", start + 1min);
    EXPECT_EQ(limit.Take("192.0.2.1", start + 30min), 0s) << "a slot given back";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(limit.Take("2001:db8:1:2::" + std::to_string(i + 1), start), 0s);
    EXPECT_GT(limit.Take("2001:db8:1:2:ffff::9", start), 0s) << "the same /64";
    EXPECT_EQ(limit.Take("2001:db8:1:3::1", start), 0s);
}

// A store in a fresh folder, removed with it.
class StoreFolder : public ::testing::Test
{
protected:
    const catalogue::testing::TempFolder temporary;
    const fs::path folder = temporary.Path();
};

using CorrectionsStoreTest = StoreFolder;

TEST_F(CorrectionsStoreTest, DuplicatesCountTheQueueHasACapAndTheSchemaAVersion)
{
    EXPECT_THROW(CorrectionsStore(folder, StoreOptions{.create = false}), std::runtime_error);
    {
        CorrectionsStore store(folder, StoreOptions{.maxOpenItems = 2, .perHour = 100});
        const auto submit = [&](const Submission& s) { return store.Submit(s, DuplicateKey(s), "192.0.2.1"); };
        const Receipt first = submit(Suggestion("A", "https://a.example/", "X"));
        ASSERT_EQ(first.outcome, Receipt::Outcome::Recorded);
        const Receipt again = submit(Suggestion("A!", "http://www.a.example", "Y", "second"));
        EXPECT_EQ(again.item, first.item);
        EXPECT_EQ(again.count, 2);
        EXPECT_EQ(submit(Report("gone", "")).count, 1);
        EXPECT_EQ(submit(Suggestion("C", "https://c.example/", "X")).outcome,
                  Receipt::Outcome::QueueFull);
        EXPECT_EQ(submit(Suggestion("A", "https://a.example/", "X")).count, 3)
            << "a duplicate of an open item is still taken";

        store.Close(first.item, "rejected", "not a paper", "2026-12-07", {});
        EXPECT_THROW(store.Close(first.item, "accepted", "", "2026-12-07", {}), std::runtime_error);
        EXPECT_THROW(store.Close(2, "accepted", "", "2026-12-07",
                                 [](const CorrectionItem&) { throw std::runtime_error("disk"); }),
                     std::runtime_error);
        EXPECT_EQ(submit(Suggestion("C", "https://c.example/", "X")).outcome,
                  Receipt::Outcome::Recorded);
    }
    CorrectionsStore reopened(folder, StoreOptions{.create = false});
    const std::vector<CorrectionItem> open = reopened.OpenItems();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].kind, kReport) << "the item whose closing failed stays open";
    EXPECT_EQ(open[1].submissions.front().name, "C");
    const CorrectionItem rejected = *reopened.FindItem(1);
    EXPECT_EQ(rejected.status, "rejected");
    EXPECT_EQ(rejected.reason, "not a paper");
    ASSERT_EQ(rejected.submissions.size(), 3u);
    EXPECT_EQ(rejected.submissions[1].note, "second") << "every reader's words are kept";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / kCorrectionsFileName).c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(CorrectionsStore(folder, StoreOptions{}), std::runtime_error);
}

// The Site's forms over the fixture catalogue, with a store.
class CorrectionDeskTest : public StoreFolder
{
protected:
    Request Post(std::string body, std::string_view target = kPress) const
    {
        Request request = Get(target);
        request.method = "POST";
        request.contentType = "application/x-www-form-urlencoded";
        request.origin = "http://127.0.0.1:8047";
        request.body = std::move(body);
        return request;
    }
    static Request Get(std::string_view target)
    {
        Request request;
        request.method = "GET";
        RequestTarget parsed = ParseRequestTarget(target);
        request.path = std::move(parsed.path);
        request.query = std::move(parsed.query);
        request.authorization = testing::BasicAuth(kUserName, kListingPassword).begin()->second;
        request.host = "127.0.0.1:8047";
        request.client = "192.0.2.7";
        return request;
    }
    Response Handle(const Request& request) const { return site.Handle(request); }

    static constexpr std::string_view kTexas = "/software/news/suggest.php?region=usa&state=Texas";
    static constexpr std::string_view kPress =
        "/software/news/report.php?region=usa&state=Texas&website=https://houstonpress.example/";
    StoreOptions options{.maxOpenItems = 5, .perHour = 10};
    CorrectionsStore store{folder, options};
    Site site{LoadSiteData(testing::FixtureCataloguePath()), Version{6, 1, 3},
              SiteOptions{.corrections = &store}};
};

TEST_F(CorrectionDeskTest, AnswersEachRequestAsItShould)
{
    const std::string script = "%3Cscript%3Ealert(1)%3C%2Fscript%3E";
    struct Case
    {
        std::string what;
        Request request;
        int status;
        std::vector<std::string> page; // in this order
    };
    Request noCredentials = Get(kTexas);
    noCredentials.authorization.clear();
    Request foreign = Post("problem=gone");
    foreign.origin = "https://evil.example";
    Request foreignReferer = Post("problem=gone");
    foreignReferer.origin.clear();
    foreignReferer.referer = "http://evil.example/page";
    Request sameReferer = Post("problem=gone");
    sameReferer.origin.clear();
    sameReferer.referer = "http://127.0.0.1:8047/software/news/tnewsudb.php?region=usa";
    const Case cases[] = {
        {"suggest form", Get(kTexas), 200,
         {"href=\"tnewsudb.php?region=usa&amp;state=Texas\">\u2039 Texas newspapers</a>",
          "action=\"suggest.php?region=usa&amp;state=Texas\"", "id=\"name\"", "autofocus",
          "name=\"email\" tabindex=\"-1\""}},
        {"report form", Get(kPress), 200, {"Report \u201CHouston Press\u201D"}},
        {"no credentials", noCredentials, 401, {}},
        {"unknown place", Get("/software/news/suggest.php?region=usa&state=Texa"), 404, {}},
        {"a rule's place", Get("/software/news/suggest.php?region=international&country=Crotia"),
         400, {"lists no papers of its own"}},
        {"unknown paper", Get("/software/news/report.php?region=usa&state=Ohio&website=x"), 404, {}},
        {"suggestion", Post("name=The+Paper&website=https%3A%2F%2Fpaper.example%2F&town=Austin&note=", kTexas),
         200, {"Thank you", "\u201CThe Paper\u201D, https://paper.example/, in Austin, Texas."}},
        {"report", Post("problem=moved&address=https%3A%2F%2Fnew.example%2F&note=It+moved"), 200,
         {"It moved to a new address.", "New address: https://new.example/", "It moved"}},
        {"form again", Post("name=The+Paper&website=paper&town=%20%20&note=mine", kTexas), 400,
         {"class=\"problem\"", "The website must be", "Please give the town.",
          "name=\"name\" type=\"text\" maxlength=\"200\" value=\"The Paper\"",
          "aria-invalid=\"true\" autofocus value=\"paper\"",
          "value=\"  \"", "value=\"mine\""}},
        {"script in every field",
         Post("name=" + script + "&website=" + script + "&town=" + script + "&note=" + script, kTexas),
         400, {"value=\"&lt;script&gt;alert(1)&lt;/script&gt;\""}},
        {"invalid UTF-8", Post("name=%C0%AF&website=https%3A%2F%2Fp.example%2F&town=X", kTexas), 400,
         {"not valid text", "value=\"\uFFFD\uFFFD\""}},
        {"robot", Post("problem=gone&email=robot%40spam.example"), 200, {"Thank you"}},
        {"other site's Origin", foreign, 403, {"only from the directory"}},
        {"other site's Referer", foreignReferer, 403, {}},
        {"own Referer", sameReferer, 200, {"Thank you"}},
        {"too large", Post("note=" + std::string(kMaxFormBytes, 'x')), 413, {}},
        {"malformed", Post("problem=gone&note=%zz"), 400, {"malformed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Response response = Handle(c.request);
        const std::string& page = *response.body;
        EXPECT_EQ(response.status, c.status) << page;
        testing::ExpectInOrder(page, c.page);
        EXPECT_FALSE(Contains(page, "<script")) << page;
        EXPECT_EQ(response.user.empty(), c.status == 401);
        EXPECT_TRUE(response.Header("Content-Security-Policy").starts_with("default-src 'none';"));
        if (Contains(page, "<form"))
        {
            EXPECT_TRUE(response.Header("Content-Security-Policy").ends_with("; form-action 'self'"));
        }
    }
    // Two reports on the paper, the robot's dropped: one item, two submissions.
    const std::vector<CorrectionItem> items = store.OpenItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].submissions.front().website, "https://paper.example/");
    EXPECT_EQ(items[1].submissions.front().newAddress, "https://new.example/");
    EXPECT_EQ(items[2].submissions.size(), 1u) << "the robot's report is not kept";
}

TEST_F(CorrectionDeskTest, LimitsKeepTheReadersWords)
{
    const auto suggest = [&](int n, std::string client = "192.0.2.7")
    {
        Request request = Post("name=Paper+" + std::to_string(n) + "&website=https%3A%2F%2Fp" +
                                   std::to_string(n) + ".example%2F&town=Austin&note=mine",
                               kTexas);
        request.client = std::move(client);
        return Handle(request);
    };
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(suggest(n).status, 200) << n;
    // The queue is full: the form again, with the words, and 503.
    Response full = suggest(5);
    EXPECT_EQ(full.status, 503);
    testing::ExpectInOrder(*full.body, {"So many suggestions", "value=\"Paper 5\"", "value=\"mine\""});
    // The hourly limit: the robot's posts count too, the refused ones don't.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Handle(Post("problem=gone&email=x")).status, 200);
    EXPECT_EQ(suggest(0).status, 200) << "the same website again is taken";
    EXPECT_EQ(suggest(1).status, 200);
    const Response tooMany = Handle(Post("problem=closed&note=my+words"));
    EXPECT_EQ(tooMany.status, 429);
    const int retry = std::stoi(std::string(tooMany.Header("Retry-After")));
    EXPECT_GT(retry, 3500);
    EXPECT_LE(retry, 3600);
    testing::ExpectInOrder(*tooMany.body, {"in 60 minutes", "<option value=\"closed\" selected>",
                                           "value=\"my words\""});
    EXPECT_EQ(suggest(6, "192.0.2.8").status, 503) << "another address is not limited";
}

TEST_F(CorrectionDeskTest, AFullDiskAnswers503AndPagesAreStillServed)
{
    const fs::path small = folder / "small";
    fs::create_directories(small);
    CorrectionsStore tiny(small, StoreOptions{.perHour = 1000, .maxPageCount = 12});
    const Site limited(LoadSiteData(testing::FixtureCataloguePath()), Version{6, 1, 3},
                       SiteOptions{.corrections = &tiny});
    int status = 200;
    for (int n = 0; n < 200 && status == 200; ++n)
    {
        Request request = Post("problem=gone&note=" + std::string(1000, static_cast<char>('a' + n % 26)));
        request.query.back().second = n % 2 ? "https://houstonpress.example/" : "https://lavoz.example/";
        status = limited.Handle(request).status;
    }
    EXPECT_EQ(status, 503) << "the page limit was never reached";
    const Response answer = limited.Handle(Post("problem=gone&note=kept+words+" + std::string(989, 'z')));
    EXPECT_EQ(answer.status, 503);
    testing::ExpectInOrder(*answer.body, {"could not store", "value=\"kept words zzz"});
    EXPECT_EQ(limited.Handle(Get("/software/news/tnewsudb.php?region=usa&state=Texas")).status, 200);
    EXPECT_EQ(limited.Handle(Get(kTexas)).status, 200);
}

} // namespace
} // namespace tnews::server
