// The score server's HTTP side: limits, refusals as JSON, CORS, the page's files, never as root.
#include "tests/server/ServerTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace servertest;
using nlohmann::json;

// Every byte printable ASCII (or a line end): nothing of a request comes back raw.
bool IsPlainText(const std::string& body) {
    // A line feed is the only control character let through; a tab or a carriage return makes the
    // answer fail.
    for (char c : body)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

// Gives each test its own folder, and with it a fresh database file. The server is not started
// here because the tests pass it different arguments. It is declared after the folder, so it is
// destroyed first, while the folder object still exists.
class ScoreServerHttp : public testing::Test {
protected:
    // Gives the same file on each call within a test, so servers started one after another in it
    // share their data.
    std::string Database() const { return "sqlite:" + folder.Path() + "/scores.sqlite"; }

    WorkFolder folder;
    ServerProcess server;
};

TEST_F(ScoreServerHttp, RefusesWhatItDoesNotTakeInJson) {
    ASSERT_TRUE(server.Start(folder.Path(), Database()));
    auto client = server.Client();
    // A bad limit is a bad request, 400, while a path or id that leads to nothing is 404, even
    // when the id is zero or too long to be a number the server takes. The limits 0 and 1001 lie
    // just outside the range. /index.html is not found because no --page is given here.
    const struct {
        const char* path;
        int status;
    } cases[] = {{"/api/v1/scores?limit=0", 400},     {"/api/v1/scores?limit=1001", 400},
                 {"/api/v1/scores?limit=-3", 400},    {"/api/v1/scores?limit=%3Cb%3E", 400},
                 {"/api/v1/replays/0", 404},          {"/api/v1/replays/1", 404},
                 {"/api/v1/replays/..%2Fetc", 404},   {"/api/v1/replays/99999999999999999999", 404},
                 {"/api/v2/scores", 404},             {"/index.html", 404},
                 {"/../../etc/passwd", 404}};
    for (const auto& request : cases) {
        const httplib::Result result = client->Get(request.path);
        ASSERT_TRUE(result) << request.path;
        EXPECT_EQ(result->status, request.status) << request.path;
        // With false as the last argument a body that is not JSON gives a value that is no object
        // instead of an exception, so the check below can fail and print the body.
        const json answer = json::parse(result->body, nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer["error"].is_string()) << request.path << ": " << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << request.path;
    }
    const httplib::Result health = client->Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body)["status"], "ok");
}

TEST_F(ScoreServerHttp, RefusesABodyOverTheLimitUnread) {
    ASSERT_TRUE(server.Start(folder.Path(), Database()));
    auto client = server.Client();
    // The body is 5 x 1,048,576 = 5,242,880 bytes. Were it read and checked as a replay, the
    // answer would be 422 as for other text that is no replay; 413 shows that its size decided.
    const httplib::Result result = client->Post("/api/v1/scores", std::string(5 << 20, 'x'), "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_TRUE(support::Has(json::parse(result->body)["error"].get<std::string>(), "larger"));
}

TEST_F(ScoreServerHttp, EchoesNothingOfARequestUnescaped) {
    ASSERT_TRUE(server.Start(folder.Path(), Database()));
    auto client = server.Client();
    // The first two lines are a proper beginning, so the refusal is about the third. That one
    // holds a quote, a tag and two bytes that never occur in UTF-8, and the reason given for the
    // refusal is where they could come back.
    const std::string hostile = "trundlebeak replay\nversion 1\n\"<script>alert(1)</script>\xff\xfe\n";
    const httplib::Result result = client->Post("/api/v1/scores", hostile, "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 422);
    EXPECT_TRUE(IsPlainText(result->body)) << result->body;
    // Searched in the raw body, before parsing, because parsing undoes the JSON escapes and could
    // bring the tag back.
    EXPECT_EQ(result->body.find("<script>"), std::string::npos) << result->body;
    const json answer = json::parse(result->body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << result->body;
    EXPECT_TRUE(support::Has(answer["error"].get<std::string>(), "is not a header field"));
}

TEST_F(ScoreServerHttp, LimitsTheSubmissionsOfOneAddress) {
    ASSERT_TRUE(server.Start(folder.Path(), Database(), {"--rate", "2"}));
    auto client = server.Client();
    // Submissions that are refused count too: these two are not replays, and still they use up the
    // whole allowance of two.
    for (int i = 0; i < 2; ++i) {
        const httplib::Result taken = client->Post("/api/v1/scores", "not a replay", "text/plain");
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->status, 422);
    }
    // A true game, so the 429 cannot come from its content.
    const httplib::Result refused = client->Post("/api/v1/scores", Fixture("short.replay"), "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    // At two a minute a place comes free after 30 seconds, but real time passes between the
    // requests, so only a wait of at least one second is required.
    EXPECT_GE(std::stoi(refused->get_header_value("Retry-After")), 1);
    EXPECT_TRUE(support::Has(json::parse(refused->body)["error"].get<std::string>(), "too many"));
    // Reading the table is not limited.
    const httplib::Result table = client->Get("/api/v1/scores");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
}

TEST_F(ScoreServerHttp, AllowsTheConfiguredOriginOnly) {
    // An origin that does not match gets no header at all, which get_header_value gives as an
    // empty string. With "*" the answer is the star itself, not the origin that asked.
    const struct {
        std::vector<std::string> arguments;
        const char* origin;
        const char* allowed;  // the Access-Control-Allow-Origin answered, "" for none
    } cases[] = {{{}, "https://elsewhere.test", ""},
                 {{"--origin", "https://page.test"}, "https://page.test", "https://page.test"},
                 {{"--origin", "https://page.test"}, "https://elsewhere.test", ""},
                 {{"--origin", "*"}, "https://elsewhere.test", "*"}};
    for (const auto& check : cases) {
        // The allowed origin is an argument of the start, so each case needs a server of its own.
        // It is ended at the bottom of the loop, before the next one opens the same database.
        ServerProcess started;
        ASSERT_TRUE(started.Start(folder.Path(), Database(), check.arguments));
        auto client = started.Client();
        const httplib::Result read = client->Get("/api/v1/scores", {{"Origin", check.origin}});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->get_header_value("Access-Control-Allow-Origin"), check.allowed) << check.origin;
        // The browser's question before a cross-origin request gets 204 whether or not the origin
        // is allowed; the header alone carries the decision.
        const httplib::Result asked = client->Options("/api/v1/scores", {{"Origin", check.origin},
                                                                         {"Access-Control-Request-Method", "POST"}});
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->status, 204);
        EXPECT_EQ(asked->get_header_value("Access-Control-Allow-Origin"), check.allowed) << check.origin;
        started.End();
    }
}

TEST_F(ScoreServerHttp, ServesThePageFilesItReadAtStartAndNothingElse) {
    folder.WriteFile("page/index.html", "<!doctype html><title>page</title>");
    folder.WriteFile("page/index.js", "let page = 1;");
    folder.WriteFile("page/notes.txt", "not a page file");
    folder.WriteFile("page/CMakeFiles/index.js", "a build folder's file");
    ASSERT_TRUE(server.Start(folder.Path(), Database(), {"--page", folder.Path() + "/page"}));
    auto client = server.Client();
    // The refused files do exist below the page folder, so their 404 is not for want of a file:
    // notes.txt is not served, nor is index.js from a subfolder although its name is that of a
    // served file. %2e%2e is ".." in encoded form. Refusals have no body to compare here, but
    // their type must be JSON.
    const struct {
        const char* path;
        int status;
        const char* body;
        const char* type;
    } cases[] = {{"/", 200, "<!doctype html><title>page</title>", "text/html; charset=utf-8"},
                 {"/index.html", 200, "<!doctype html><title>page</title>", "text/html; charset=utf-8"},
                 {"/index.js", 200, "let page = 1;", "text/javascript; charset=utf-8"},
                 {"/notes.txt", 404, nullptr, "application/json"},
                 {"/CMakeFiles/index.js", 404, nullptr, "application/json"},
                 {"/page/../index.js", 404, nullptr, "application/json"},
                 {"/%2e%2e/page/index.js", 404, nullptr, "application/json"}};
    for (const auto& request : cases) {
        const httplib::Result result = client->Get(request.path);
        ASSERT_TRUE(result) << request.path;
        EXPECT_EQ(result->status, request.status) << request.path;
        if (request.body != nullptr) {
            EXPECT_EQ(result->body, request.body) << request.path;
        }
        EXPECT_EQ(result->get_header_value("Content-Type"), request.type) << request.path;
    }
    // The API is still there beside it.
    const httplib::Result health = client->Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(ScoreServerHttp, NeverRunsAsRoot) {
    // As root without --allow-root or --user: refused, saying how to run it. As anyone else:
    // becoming another user is refused.
    std::vector<std::string> command{TRUNDLE_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--database", Database()};
    const char* expected = "refusing to run as root";
    // Both kinds of user have something to test, so nothing is skipped: root runs the command as
    // it is, and anyone else asks to become root.
    if (!childprocess::IsRoot()) {
        command.insert(command.end(), {"--user", "root"});
        expected = "only root can become";
    }
    const std::string err = folder.Path() + "/root-err.txt";
    const pid_t child = childprocess::Start({command, folder.Path(), {}, "", err, 60});
    const childprocess::Outcome ended = childprocess::WaitFor(child, 60000);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 1);
    // The message is looked for in the program's error output, which was sent to a file, since the
    // exit status of 1 alone would not tell this refusal from another failure.
    EXPECT_TRUE(support::Has(support::ReadAll(err), expected)) << support::ReadAll(err);
}

TEST_F(ScoreServerHttp, DropsRootForTheUserItIsGiven) {
    if (!childprocess::IsRoot())
        GTEST_SKIP() << "only root can become another user";
    uid_t nobody = 0;
    gid_t group = 0;
    ASSERT_TRUE(childprocess::NobodyIds(nobody, group));
    // nobody's own folder for its database.
    const std::string data = folder.Path() + "/nobody";
    // The folder is made by root, closed to others and then handed to nobody. The folder above it
    // must be opened to 0755 as well: without the right to pass through it, the server could not
    // reach its database after giving up root.
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(chown(data.c_str(), nobody, group), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    // Port 0 lets the system pick a free port, so the test cannot clash with a server that is
    // already running.
    std::vector<std::string> command{TRUNDLE_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--database",
                                     "sqlite:" + data + "/scores.sqlite", "--user", "nobody"};
    const std::string out = folder.Path() + "/nobody-out.txt";
    ProgramGuard guard;
    // The pid goes straight into the guard, so it is not lost when a failed assertion below leaves
    // the test early. Output and errors share one file, which then also explains a failed start.
    guard.pid = childprocess::Start({command, "/", {}, out, out, 60});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends when the server says it is listening, when 60 seconds are over, or when the child has
    // ended: waitpid with WNOHANG gives 0 only while it still runs. The assertion after the loop
    // tells the first case from the others.
    while (!support::Has(support::ReadAll(out), "listening on") && std::chrono::steady_clock::now() < deadline &&
           waitpid(guard.pid, nullptr, WNOHANG) == 0)
        usleep(10000);
    ASSERT_TRUE(support::Has(support::ReadAll(out), "listening on")) << support::ReadAll(out);
    struct stat status {};
    // On Linux the owner of a process's folder in /proc is normally the user it runs as, so this
    // asks the system and not the server.
    ASSERT_EQ(stat(("/proc/" + std::to_string(guard.pid)).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
    // A database file owned by nobody shows that it was created after root was given up.
    ASSERT_EQ(stat((data + "/scores.sqlite").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
}

}  // namespace
