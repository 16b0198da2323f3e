// The local server as the player's bank: parallel withdrawals against the real server on
// loopback, reservations that hold their amount, a request killed between two of its writes,
// withdrawal ids and spent tokens remembered for good, broken state rows, oversize bodies,
// clients that stall mid-request, draw requests used once, the wheel's dropped draws, and the
// pages the server serves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/LocalApiServer.h"
#include "tests/support/TestFolder.h"

namespace {

using kova_server::ApiRequest;
using kova_server::LocalApiServer;
using kova_server::TextMap;
namespace Result = kova_server::Result;
using Json = LocalApiServer::Json;

constexpr std::int64_t kNow = 1700000000;
constexpr const char* kSalt = "salt";
constexpr const char* kSb = "ledger-sb";

// Settings shared by the tests below. Five ladder tiers a day keep that limit from interfering,
// and the wheel has a single cash prize so that its draws have a known amount. A test that needs a
// data file or another limit changes its own copy before building a Bank.
LocalApiServer::Options BankOptions() {
    LocalApiServer::Options options;
    options.salt = kSalt;
    options.seed = 11;
    options.config = {
        {"sb", kSb},
        {"RedBagTakeOutFirstDayCounter", "5,5"},
        {"RedBagTasksConfig", "1,30,0,0,0,lad,a1,,0,0,0,1;2,50,0,0,0,lad,a2,,0,0,0,2"},
        // One piggy-bank tier of the whole balance.
        {"wdb_content", "0,1000,40,1,0,0"},
        {"dzp_act_id", "33"},
        {"DzpDailyMaxContLimit", 2},
        {"dzp_act_awards", Json::array({Json{{"id", 4}, {"type", 6}, {"amount", 0.3}}})}};
    return options;
}

// A query signed as the SDK signs it, with `verify` in it; `sb` is that signature's second one.
struct SignedQuery {
    TextMap query;
    std::string sb;
};

// The form must be passed here whenever the request carries one, since the server checks the
// signature over query and form together. "verify" is added only after it is computed, and the
// header value is derived from it.
SignedQuery Sign(TextMap query, const TextMap* form = nullptr) {
    const std::string verify = kova_server::ExpectedVerify(query, form, kSalt);
    query["verify"] = verify;
    return {std::move(query), kova_server::ExpectedSb(verify, std::string(kSb))};
}

// Encoding is applied only on the way to the wire; Sign works on the plain values, which the
// server sees again after decoding. The first pair is led by "?" and later ones by "&", and an
// empty map gives an empty string.
std::string QueryText(const TextMap& query) {
    std::string text;
    for (const auto& [key, value] : query) {
        text += text.empty() ? "?" : "&";
        text += httplib::detail::encode_query_param(key) + "=" +
                httplib::detail::encode_query_param(value);
    }
    return text;
}

// The defaults make a plain cash withdrawal without a token. The caller chooses the wid, because
// several tests send the same one twice on purpose. An empty token is left out of the query rather
// than sent as an empty value.
TextMap Tx(const std::string& user, const std::string& amount, const std::string& wid,
           const std::string& pre = "0", const std::string& act = "38",
           const std::string& awards = "1", const std::string& token = "") {
    TextMap q = {{"id", user},    {"amount", amount}, {"wid", wid},      {"pre", pre},
                 {"cmd", "push"}, {"act_id", act},    {"awards", awards}};
    if (!token.empty()) q["ttoken"] = token;
    return q;
}

// Owns one server and signs requests for it. Call and Result go straight to Handle and need no
// Start; tests about threads, sockets or pages start the server and connect to its port. With a
// dataFile in the options, a second Bank on the same file plays the restarted server, so the first
// is closed by its scope beforehand.
class Bank {
  public:
    // The clock is fixed right after opening, so reservations expire and days change only when a
    // test moves it. EXPECT is used because a constructor cannot contain gtest's ASSERT macros.
    explicit Bank(LocalApiServer::Options options = BankOptions()) {
        server_ = std::make_unique<LocalApiServer>(std::move(options));
        std::string why;
        opened_ = server_->Open(why);
        EXPECT_TRUE(opened_) << why;
        server_->SetClock(kNow);
    }

    LocalApiServer& server() { return *server_; }

    LocalApiServer::Reply Call(const std::string& path, TextMap query, TextMap form = {}) {
        ApiRequest request;
        request.method = form.empty() ? "GET" : "POST";
        request.path = path;
        // Signing comes before the form is moved into the request, as the signature reads it.
        SignedQuery s = Sign(std::move(query), form.empty() ? nullptr : &form);
        request.query = std::move(s.query);
        request.form = std::move(form);
        request.sbHeader = s.sb;
        return server_->Handle(std::move(request));
    }
    // Folds the HTTP status and the body's result into one number: a 500 becomes -500 and a 403
    // becomes -403, while -1 means a 200 whose body has no result. Negative values therefore
    // cannot be mistaken for one of the server's refusals of a withdrawal.
    int Result(const std::string& path, TextMap query, TextMap form = {}) {
        const LocalApiServer::Reply reply = Call(path, std::move(query), std::move(form));
        return reply.status == 200 ? reply.body.value("result", -1) : -reply.status;
    }
    void Balance(const std::string& user, int fen) {
        // Each push takes a new msg_id, so a second Balance call is a new message and not a replay
        // of the first.
        ASSERT_EQ(Result("syn", {{"id", user}, {"cmd", "push"}, {"msg_id", std::to_string(++msg_)}},
                         {{"balance", std::to_string(fen)}}),
                  0);
    }
    std::string Code(const std::string& user) {
        return Call("syn", {{"id", user}, {"cmd", "pull"}}).body.value("ic", "");
    }
    // The apprentice is tied to the master by the master's invite code, which is fetched first
    // with a pull for the master.
    void Bind(const std::string& user, const std::string& master) {
        ASSERT_EQ(Result("invit_tx",
                         {{"id", user}, {"cmd", "setParentInviteCode"}, {"pic", Code(master)}}),
                  0);
    }
    // Returns a copy, and an empty object for a user the server does not know. Indexing a missing
    // key of this copy gives null, whose size is 0 and which counts as empty, so checks such as an
    // empty "tokens" also pass when the key is absent.
    Json User(const std::string& id) { return server_->Snapshot(id).value_or(Json::object()); }

  private:
    std::unique_ptr<LocalApiServer> server_;
    bool opened_ = false;
    int msg_ = 0;
};

// `count` copies of one kind of request at once from their own threads and connections; the
// results in no particular order.
std::vector<int> InParallel(LocalApiServer& server, int count,
                            const std::function<TextMap(int)>& query) {
    // A request that gets no 200 answer leaves its -1 here. Each thread writes only its own
    // element and the vector keeps its size, so the writes need no lock.
    std::vector<int> results(static_cast<std::size_t>(count), -1);
    std::vector<std::thread> threads;
    // A starting gate: each thread signs its query and builds its client first, then waits until
    // the count is full. Without it the early threads could finish before the later ones began,
    // and the requests would hardly overlap.
    std::atomic<int> ready{0};
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            const SignedQuery s = Sign(query(i));
            httplib::Client client("127.0.0.1", server.Port());
            // Long enough for a request that has to wait behind the others, so slowness is not
            // taken for a lost answer.
            client.set_read_timeout(60, 0);
            ++ready;
            while (ready.load() < count) std::this_thread::yield();
            auto reply = client.Get(("/tx" + QueryText(s.query)).c_str(), {{"sb", s.sb}});
            if (reply && reply->status == 200)
                results[static_cast<std::size_t>(i)] =
                    Json::parse(reply->body, nullptr, false).value("result", -1);
        });
    }
    // The threads hold references to locals of this function and to the caller's query function,
    // so they must end before it returns.
    for (std::thread& t : threads) t.join();
    return results;
}

// A granted reservation also answers kOk, so for "pre" 1 requests this counts the reservations
// that were granted.
int Paid(const std::vector<int>& results) {
    int paid = 0;
    for (int r : results) paid += r == Result::kOk ? 1 : 0;
    return paid;
}

TEST(LedgerIntegrityTest, FiftyParallelWholeBalanceWithdrawalsPayOnce) {
    struct Case {
        const char* name;
        std::string act, awards;
    };
    // The same race through two kinds of withdrawal: plain cash under act 38 and the piggy-bank
    // tier of 1,000 fen under act 40.
    for (const Case& c : {Case{"cash", "38", "1"}, Case{"piggy-bank tier", "40", "1"}}) {
        SCOPED_TRACE(c.name);
        Bank bank;
        bank.Balance("u1", 1000);
        ASSERT_TRUE(bank.server().Start(0));
        // Each request asks for 10 yuan, the whole 1,000 fen, under its own id. The duplicate-id
        // rule therefore cannot hide a race: only the balance check can stop the other 49.
        const std::vector<int> results = InParallel(bank.server(), 50, [&](int i) {
            return Tx("u1", "10", "w" + std::to_string(i), "0", c.act, c.awards);
        });
        bank.server().Stop();
        EXPECT_EQ(Paid(results), 1);
        // Names the permitted refusal, so a lost connection (-1) or a server error fails the test
        // instead of passing as "not paid".
        for (int r : results) EXPECT_TRUE(r == Result::kOk || r == Result::kAboveBalance) << r;
        // The stored state must agree with the answers: 1,000 fen paid and one withdrawal on
        // record, even if one thread alone was told kOk.
        EXPECT_EQ(bank.User("u1").value("withdrawnFen", 0), 1000);
        EXPECT_EQ(bank.User("u1")["withdrawals"].size(), 1u);
    }
}

TEST(LedgerIntegrityTest, ParallelReservationsHoldTheirAmounts) {
    Bank bank;
    bank.Balance("u1", 1000);
    ASSERT_TRUE(bank.server().Start(0));
    const std::vector<int> whole = InParallel(
        bank.server(), 50, [](int i) { return Tx("u1", "10", "r" + std::to_string(i), "1"); });
    EXPECT_EQ(Paid(whole), 1);
    // The whole balance is held: a withdrawal without a token gets nothing of it.
    bank.server().Stop();
    // One fen is the smallest amount, so its refusal shows that nothing at all is left free.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.01", "free")), Result::kAboveBalance);

    // Small reservations stop where the balance does: 33 of 30 fen fit in 1,000.
    Bank small;
    small.Balance("u1", 1000);
    ASSERT_TRUE(small.server().Start(0));
    const std::vector<int> parts = InParallel(
        small.server(), 50, [](int i) { return Tx("u1", "0.3", "p" + std::to_string(i), "1"); });
    small.server().Stop();
    // 33 reservations hold 990 fen. A 34th would need 1,020, so the last 10 fen stay free and the
    // other 17 requests are refused.
    EXPECT_EQ(Paid(parts), 33);
}

// Follows one amount through both ends of a reservation: first left to expire, then reserved again
// and redeemed.
TEST(LedgerIntegrityTest, AReservationHoldsItsAmountUntilUsedOrExpired) {
    Bank bank;
    bank.Balance("u1", 1000);
    const Json reserved = bank.Call("tx", Tx("u1", "10", "r1", "1")).body;
    ASSERT_EQ(reserved.value("result", -1), 0);
    const std::string token = reserved["ttoken"];
    // While the 1,000 fen are held, neither another reservation nor a plain withdrawal gets even
    // one fen.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.01", "r2", "1")), Result::kAboveBalance);
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.01", "w1")), Result::kAboveBalance);
    // Expired, it holds nothing and pays nothing.
    bank.server().SetClock(kNow + 11 * 60);
    EXPECT_EQ(bank.Result("tx", Tx("u1", "10", "w2", "0", "38", "1", token)), Result::kBadToken);
    EXPECT_TRUE(bank.User("u1")["tokens"].empty());
    // This succeeds only because the expired hold gave the full 1,000 fen back.
    const Json again = bank.Call("tx", Tx("u1", "10", "r3", "1")).body;
    ASSERT_EQ(again.value("result", -1), 0);
    // Used, its amount moves from held to paid: the balance covers nothing more.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "10", "w3", "0", "38", "1", again["ttoken"])), 0);
    // A new wid with the old token: the spent token itself is what gets refused here, not a
    // repeated id.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "10", "w4", "0", "38", "1", again["ttoken"])),
              Result::kTokenUsed);
    // Had the hold been released without being booked as paid, this fen would be granted. The paid
    // 1,000 now fills the balance instead.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.01", "r4", "1")), Result::kAboveBalance);
    EXPECT_EQ(bank.User("u1").value("withdrawnFen", 0), 1000);
    // A redeemed token leaves the user's state, yet the server still knew it above, so the memory
    // of spent tokens does not depend on this list.
    EXPECT_TRUE(bank.User("u1")["tokens"].empty());
}

// Many later requests must not push a paid id out of the server's memory, as they would if it kept
// only the latest few.
TEST(LedgerIntegrityTest, APaidWithdrawalIdStaysRefusedAfterAThousandReservations) {
    Bank bank;
    // Ample for the test: 100 fen paid and 1,000 reservations of one fen come to 1,100 of 100,000,
    // so the balance refuses nothing.
    bank.Balance("u1", 100000);
    const TextMap paid = Tx("u1", "1", "w-first");
    ASSERT_EQ(bank.Result("tx", paid), 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(bank.Result("tx", Tx("u1", "0.01", "r" + std::to_string(i), "1")), 0) << i;
    EXPECT_EQ(bank.Result("tx", paid), Result::kDuplicateWid);
    EXPECT_EQ(bank.User("u1").value("withdrawnFen", 0), 100);
    // The thousand reservations expire and leave the state.
    bank.server().SetClock(kNow + 3600);
    // After an hour the old holds have run out. This new reservation is the one token left in the
    // state, which shows that the thousand were removed and not merely ignored.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.01", "r-late", "1")), 0);
    EXPECT_EQ(bank.User("u1")["tokens"].size(), 1u);
    EXPECT_EQ(bank.Result("tx", paid), Result::kDuplicateWid);
}

// A data file may hold used ids and spent tokens inside the user's state. They must go on being
// refused when that file is opened again.
TEST(LedgerIntegrityTest, IdsKeptInAStateOfTheEarlierFormStayRefused) {
    engine_test::TestFolder folder;
    LocalApiServer::Options options = BankOptions();
    options.dataFile = folder / "state.db";
    {
        Bank bank(options);
        bank.Balance("u1", 1000);
        // The latest withdrawal ids and the spent tokens, as states kept them before.
        bank.server().Edit("u1", [](Json& user) {
            // Edit plants the old fields directly, since the requests used here would not produce
            // them.
            user["wids"] = Json::array({"old-w"});
            user["tokens"] = {
                {"spent", {{"amount", 30}, {"kind", "reserve"}, {"used", true}, {"time", kNow}}}};
        });
        EXPECT_EQ(bank.Result("tx", Tx("u1", "0.3", "new-w", "0", "38", "1", "spent")),
                  Result::kTokenUsed);
    }
    // A second server on the same file, opened after the first has closed, so what it knows comes
    // from disk.
    Bank bank(options);
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.3", "old-w")), Result::kDuplicateWid);
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.3", "newer-w", "0", "38", "1", "spent")),
              Result::kTokenUsed);
    // Both fields are gone from the user's state although their entries were just refused: the
    // refusals no longer rest on them.
    EXPECT_FALSE(bank.User("u1").contains("wids"));
    EXPECT_TRUE(bank.User("u1")["tokens"].empty());
    // Neither old id bought anything: no fen was paid before or after the reopening.
    EXPECT_EQ(bank.User("u1").value("withdrawnFen", 0), 0);
}

// The state of a ladder withdrawal by an apprentice whose master takes half of it.
struct LadderWorld {
    // The binding comes before any withdrawal, so that the apprentice's payment has a master to
    // credit. The Bank closes on return, leaving the file free for the next one.
    static void Prepare(const std::string& file) {
        LocalApiServer::Options options = BankOptions();
        options.dataFile = file;
        Bank bank(options);
        bank.Code("m");
        bank.Bind("a", "m");
        bank.Balance("a", 1000);
    }
    // Tier 1 of the ladder, 30 fen, of which the master's half is 15.
    static TextMap Withdrawal(const std::string& wid) {
        return Tx("a", "0.3", wid, "0", "lad", "a1");
    }
    // Whether the tier is paid, checking that everything a payment changes changed together.
    static bool Paid(Bank& bank) {
        // Reads three facts that one payment changes: the tier's record, the apprentice's 30 fen
        // and the master's 15. They must be all there or all absent. The sums are compared
        // exactly, so a second payment, making 60 and 30, would disagree with the tier's record
        // and fail.
        const Json apprentice = bank.User("a");
        const Json master = bank.User("m");
        const bool tier = apprentice.contains("ladder") && apprentice["ladder"].contains("1");
        const bool withdrawal = apprentice.value("withdrawnFen", 0) == 30;
        const bool share = master.value("invitBalanceFen", 0) == 15;
        EXPECT_EQ(tier, withdrawal);
        EXPECT_EQ(tier, share);
        return tier;
    }
};

// Kills the server at each write point in turn, reopens its file and retries as a client would.
// The money, the tier and the master's share must have landed together or not at all, and the
// retry must bring the total to exactly one payment.
TEST(LedgerIntegrityTest, AKillBetweenTwoWritesNeverPaysATierTwice) {
    // The write points of one ladder withdrawal, counted on a scratch copy of the world.
    int points = 0;
    {
        engine_test::TestFolder scratch;
        LadderWorld::Prepare(scratch / "state.db");
        LocalApiServer::Options options = BankOptions();
        options.dataFile = scratch / "state.db";
        Bank bank(options);
        // Set after the server has opened, so only the points passed by this one withdrawal are
        // counted.
        bank.server().SetFaultHook([&](std::string_view) { ++points; });
        ASSERT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w0")), 0);
    }
    ASSERT_GT(points, 2);  // several writes, then the commit

    // One run for each point counted above, each on a new folder, so that no run sees what an
    // earlier kill left.
    for (int killAt = 1; killAt <= points; ++killAt) {
        SCOPED_TRACE("killed at point " + std::to_string(killAt));
        engine_test::TestFolder folder;
        const std::string file = folder / "state.db";
        LadderWorld::Prepare(file);
        LocalApiServer::Options options = BankOptions();
        options.dataFile = file;
        // gtest runs the block in a child process, which SIGKILL ends without destructors or any
        // closing of the database, much like a crash. The file remains for the parent to open. If
        // the chosen point were not reached, the child would exit normally and the check would
        // fail.
        EXPECT_EXIT(
            {
                Bank bank(options);
                int point = 0;
                bank.server().SetFaultHook([&](std::string_view) {
                    if (++point == killAt) std::raise(SIGKILL);
                });
                bank.Result("tx", LadderWorld::Withdrawal("w-killed"));
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");

        Bank bank(options);
        const bool paidBeforeTheKill = LadderWorld::Paid(bank);
        // Only the commit makes it land.
        EXPECT_EQ(paidBeforeTheKill, killAt == points);
        // The client retries with a new id: paid when the first did not land, never twice.
        EXPECT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w-retry")),
                  paidBeforeTheKill ? Result::kNotAllowed : Result::kOk);
        // By now the tier is paid whichever attempt did it, so a third id and the killed request's
        // own id are both refused.
        EXPECT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w-again")), Result::kNotAllowed);
        EXPECT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w-killed")), Result::kNotAllowed);
        EXPECT_TRUE(LadderWorld::Paid(bank));
        // One entry in the history: the killed attempt and the retry have not both been recorded.
        EXPECT_EQ(bank.User("a")["withdrawals"].size(), 1u);
    }
}

// Overwrites a user's stored state behind the server's back, to plant damage its requests would
// not write. It is called while no Bank has the file open.
void SetRow(const std::string& file, const std::string& id, const std::string& state) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "UPDATE users SET state = ? WHERE id = ?", -1, &update, nullptr),
        SQLITE_OK);
    // SQLite numbers parameters from 1, and SQLITE_TRANSIENT makes it take its own copy of the
    // text.
    sqlite3_bind_text(update, 1, state.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // The statement has to be finalized before sqlite3_close, which otherwise refuses to close the
    // connection.
    sqlite3_finalize(update);
    // An UPDATE that matches no row also ends in SQLITE_DONE. The count of one proves that the
    // user existed and was changed.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

// Reads the stored text as it is, without the server's parsing. An empty string means that the row
// was not found or the file did not open.
std::string Row(const std::string& file, const std::string& id) {
    sqlite3* db = nullptr;
    std::string state;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT state FROM users WHERE id = ?", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and is gone once it is finalized, so it is copied into
        // the result first.
        if (sqlite3_step(select) == SQLITE_ROW)
            state = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        sqlite3_finalize(select);
    }
    // Called even when the open failed, since sqlite3_open can hand back a handle that still needs
    // closing.
    sqlite3_close(db);
    return state;
}

TEST(LedgerIntegrityTest, ABrokenStateRowIsRefusedNeverReset) {
    engine_test::TestFolder folder;
    const std::string file = folder / "state.db";
    LadderWorld::Prepare(file);
    LocalApiServer::Options options = BankOptions();
    options.dataFile = file;
    {
        Bank bank(options);
        ASSERT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w1")), 0);
        bank.Balance("other", 100);
    }
    // The sound state after the payment is kept, to be put back for the second half of the test.
    const std::string paidState = Row(file, "a");
    // JSON cut off in the middle, which cannot be parsed.
    SetRow(file, "a", "{\"ladder\": {\"1\": trunc");
    {
        Bank bank(options);
        // Refused with an error, not answered as a new user who may take the tier again.
        EXPECT_EQ(bank.Result("tx", LadderWorld::Withdrawal("w2")), -500);
        EXPECT_EQ(bank.Result("syn", {{"id", "a"}, {"cmd", "pull"}}), -500);
        // The damage stays with its own user: another user in the same file is still paid.
        EXPECT_EQ(bank.Result("tx", Tx("other", "0.5", "o1")), 0);
    }
    // The refused requests left the broken text exactly as it was, so it could still be repaired
    // by hand.
    EXPECT_EQ(Row(file, "a"), "{\"ladder\": {\"1\": trunc");

    // A broken master: the apprentice's withdrawal, which would credit it, lands not at all.
    SetRow(file, "a", paidState);
    // This is valid JSON but not an object, a different kind of damage from the truncated text
    // above.
    SetRow(file, "m", "[]");
    Bank bank(options);
    EXPECT_EQ(bank.Result("tx", Tx("a", "0.5", "w3")), -500);
    // Only the 30 fen of the earlier tier are there. The apprentice's own part of the failed
    // withdrawal was undone together with the master's.
    EXPECT_EQ(bank.User("a").value("withdrawnFen", 0), 30);
    EXPECT_EQ(bank.Result("tx", Tx("a", "0.5", "w3")), -500);  // the id was not taken either
    EXPECT_EQ(Row(file, "m"), "[]");
}

// A raw loopback connection to the server.
class RawClient {
  public:
    // Plain sockets are needed here because an HTTP client would send a complete request, while
    // these tests stop partway through one.
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would share the descriptor, and the first of the two to be destroyed would close it
    // for the other.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    // True only when the kernel took all the bytes in one call. MSG_NOSIGNAL turns a write to a
    // closed connection into an error return instead of a SIGPIPE that would end the test program.
    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // The first line of the answer, waiting for it.
    std::string StatusLine() {
        // Read byte by byte up to the line end. If the server closes earlier, what has arrived is
        // returned, which is an empty string when nothing came.
        std::string text;
        char c = 0;
        while (text.find("\r\n") == std::string::npos && recv(fd_, &c, 1, 0) == 1) text += c;
        return text.substr(0, text.find("\r\n"));
    }
    // Neither answered nor closed yet.
    bool Pending() const {
        // MSG_DONTWAIT makes an idle connection report EAGAIN at once. A return of 0 would mean
        // closed and 1 would mean answered, and MSG_PEEK leaves such a byte in place for a later
        // read.
        char c = 0;
        const ssize_t got = recv(fd_, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(LedgerIntegrityTest, ABodyPastTheCapIsRefusedFromItsHeaders) {
    Bank bank;
    ASSERT_TRUE(bank.server().Start(0));
    // 600 MB announced, none sent: the answer comes without waiting for the body.
    RawClient raw(bank.server().Port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(
        raw.Send("POST /syn HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 629145600\r\n\r\n"));
    EXPECT_EQ(raw.StatusLine(), "HTTP/1.1 413 Payload Too Large");

    // 1048577 is one byte over 1 << 20. Together with the post of exactly 1 << 20 bytes below, it
    // pins the cap to the byte.
    RawClient justOver(bank.server().Port());
    ASSERT_TRUE(justOver.connected());
    ASSERT_TRUE(
        justOver.Send("POST /syn HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Length: 1048577\r\n\r\n"));
    EXPECT_EQ(justOver.StatusLine(), "HTTP/1.1 413 Payload Too Large");
    httplib::Client client("127.0.0.1", bank.server().Port());
    auto at = client.Post("/syn", std::string(1 << 20, 'a'), "text/plain");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->status, 403);  // read, and refused for its missing signature
}

// Forty unfinished requests must not use up whatever the server answers with.
TEST(LedgerIntegrityTest, ClientsStalledMidRequestDoNotHoldTheOthers) {
    Bank bank;
    ASSERT_TRUE(bank.server().Start(0));
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 40; ++i) {
        // Held by pointer because a RawClient can be neither copied nor moved, which a growing
        // vector would require.
        stalled.push_back(std::make_unique<RawClient>(bank.server().Port()));
        ASSERT_TRUE(stalled.back()->connected());
        // Four of the 100 announced bytes are sent, so the server is left waiting for the other
        // 96.
        ASSERT_TRUE(
            stalled.back()->Send("POST /syn HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Length: 100\r\n\r\nid=u"));
    }
    httplib::Client client("127.0.0.1", bank.server().Port());
    client.set_read_timeout(60, 0);
    auto risk = client.Get("/get_risk");
    ASSERT_TRUE(risk);
    EXPECT_EQ(risk->status, 200);
    // Answered while every stalled client was still waiting, not once some timed out.
    int pending = 0;
    for (const auto& s : stalled) pending += s->Pending() ? 1 : 0;
    EXPECT_EQ(pending, 40);
}

TEST(LedgerIntegrityTest, AReplayedDrawRequestDrawsNothing) {
    Bank bank;
    // The same map is sent twice, so msg_id and the other fields are identical, as in a captured
    // or repeated request.
    const TextMap draw = {{"id", "u1"}, {"v2", "0"}, {"msg_id", "7"}, {"t", "123"}};
    const Json first = bank.Call("cj", draw).body;
    ASSERT_EQ(first.value("result", -1), 0);
    EXPECT_EQ(bank.Result("cj", draw), Result::kDuplicateWid);
    // The replay added no second draw to the history.
    EXPECT_EQ(bank.User("u1")["draws"].size(), 1u);
    EXPECT_EQ(bank.User("u1")["tokens"].size(), 1u);  // the first draw's cash token only
}

TEST(LedgerIntegrityTest, TheWheelDrawsPastDroppedDrawsButPaysItsDailySpins) {
    // Two spins a day from the wheel's icon and two from the level rewards; a wheel of one
    // 0.3 yuan cash slot.
    Bank bank;
    std::vector<std::string> tokens;
    // Eight draws are answered, twice the four spins that can be paid in a day, and the ninth is
    // refused. Each draw has its own msg_id, so the refusal of the ninth is the limit and not the
    // replay rule.
    for (int i = 0; i < 8; ++i) {
        const Json prize =
            bank.Call("cj", {{"id", "u1"}, {"v2", "0"}, {"msg_id", std::to_string(i)}}).body;
        ASSERT_EQ(prize.value("result", -1), 0) << i;
        tokens.push_back(prize["ttoken"]);
    }
    EXPECT_EQ(bank.Result("cj", {{"id", "u1"}, {"v2", "0"}, {"msg_id", "9"}}), Result::kDailyLimit);
    // Four prizes are paid today, whichever draws they came from; the others wait for tomorrow.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bank.Result("tx", Tx("u1", "0.3", "c" + std::to_string(i), "0", "33", "4",
                                        tokens[7 - 2 * i])),
                  0)
            << i;
    // The token of the first draw has not been used, so only the day's count of four stands in its
    // way.
    EXPECT_EQ(bank.Result("tx", Tx("u1", "0.3", "c4", "0", "33", "4", tokens[0])),
              Result::kDailyLimit);
    // The prizes are paid from themselves, not from the balance (none was pushed).
    EXPECT_EQ(bank.User("u1").value("withdrawnFen", 0), 120);
    // Draws are kept in whole fen.
    const Json draws = bank.User("u1")["draws"];
    ASSERT_EQ(draws.size(), 8u);
    for (const Json& d : draws) {
        EXPECT_EQ(d["fen"], 30);
        EXPECT_TRUE(d["fen"].is_number_integer());
        EXPECT_FALSE(d.contains("objCount"));
    }
}

TEST(LedgerIntegrityTest, TheBoxDrawsTheExtraDrawsBoughtWithVideos) {
    LocalApiServer::Options options = BankOptions();
    // Two configured draws, so the third and fourth below can only be extra ones.
    options.config["surprise_dailycount_limit"] = 2;
    Bank bank(std::move(options));
    int msg = 0;
    // Each call takes a new msg_id, so none is refused as a replay. "ds" carries the number of
    // videos the client says were watched today and is left out when empty.
    auto draw = [&](const std::string& videosToday) {
        TextMap query = {{"id", "u1"}, {"v2", "1"}, {"msg_id", std::to_string(++msg)}};
        if (!videosToday.empty()) query["ds"] = videosToday;
        return bank.Result("cj", std::move(query));
    };
    // The sign-up video, then a video for each draw.
    EXPECT_EQ(draw("2"), 0);
    EXPECT_EQ(draw("3"), 0);
    // Two extra draws bought with a video each, each drawn after its own video.
    EXPECT_EQ(draw("5"), 0);
    EXPECT_EQ(draw("7"), 0);
    // A request that claims no videos, or a broken or negative count, gets the configured draws.
    EXPECT_EQ(draw(""), Result::kDailyLimit);
    EXPECT_EQ(draw("lots"), Result::kDailyLimit);
    EXPECT_EQ(draw("-9"), Result::kDailyLimit);
    // The refused requests recorded no draw.
    EXPECT_EQ(bank.User("u1")["draws"].size(), 4u);
}

// The referral balance has its own withdrawal path, "iv_tx", which must remember ids just as "tx"
// does.
TEST(LedgerIntegrityTest, AReplayedReferralWithdrawalPaysNothing) {
    Bank bank;
    bank.Code("m");
    bank.Bind("a", "m");
    bank.Balance("a", 200);
    ASSERT_EQ(bank.Result("tx", Tx("a", "2", "aw")), 0);  // the master earns 1 yuan
    // Half of the apprentice's 200 fen.
    ASSERT_EQ(bank.User("m").value("invitBalanceFen", 0), 100);
    const TextMap withdrawal = Tx("m", "0.3", "iv-1");
    ASSERT_EQ(bank.Result("iv_tx", withdrawal), 0);
    // Replayed while 0.7 yuan remain.
    EXPECT_EQ(bank.Result("iv_tx", withdrawal), Result::kDuplicateWid);
    EXPECT_EQ(bank.User("m").value("invitBalanceFen", 0), 70);
    EXPECT_EQ(bank.User("m")["inviteWithdrawals"].size(), 1u);
}

// A form added after signing must be refused whole, before its fields reach the user's state.
TEST(LedgerIntegrityTest, APostWhoseSignatureCoversOnlyTheQueryChangesNothing) {
    Bank bank;
    bank.Balance("u1", 100);
    ApiRequest push;
    push.method = "POST";
    push.path = "syn";
    // Signed without the form on purpose. Bank::Call would sign the form too, so the request is
    // built by hand.
    SignedQuery s = Sign({{"id", "u1"}, {"cmd", "push"}, {"msg_id", "50"}});
    push.query = s.query;
    push.form = {{"balance", "99999"}, {"Name", "Mallory"}};
    const LocalApiServer::Reply reply = bank.server().Handle(push);
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(bank.User("u1").value("balance", 0), 100);
    // Neither field of the unsigned form was stored: not the balance, and not the name.
    EXPECT_FALSE(bank.User("u1").contains("Name"));
}

TEST(LedgerIntegrityTest, ServesTheAgreementPrivacyAndDownloadPages) {
    LocalApiServer::Options options = BankOptions();
    options.config["AgreementPageUrl"] = "/";
    options.config["DownLoadJumpUrl"] = "/download.html";
    Bank served(options);
    ASSERT_TRUE(served.server().Start(0));
    // Asked only after Start, because the server's address includes the port it was given. The
    // relative values in the config must come back as full addresses, and "/" becomes the base
    // itself with no slash added.
    const Json config = served.Call("regist", {{"id", "u1"}}).body["config"];
    const std::string base = served.server().BaseUrl();
    EXPECT_EQ(config["AgreementPageUrl"], base);
    EXPECT_EQ(config["DownLoadJumpUrl"], base + "/download.html");

    httplib::Client client("127.0.0.1", served.server().Port());
    struct Page {
        std::string path, title;
    };
    for (const Page& page : {Page{"/xy.html", "用户协议"}, Page{"/ys.html", "隐私政策"},
                             Page{"/download.html", "下载与更新"}}) {
        auto got = client.Get(page.path.c_str());
        ASSERT_TRUE(got) << page.path;
        EXPECT_EQ(got->status, 200) << page.path;
        // Only the start of the header is compared, so a charset after the type is accepted.
        EXPECT_EQ(got->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        // The title tells the three pages apart; a status of 200 alone would also pass if one page
        // were served for each path.
        EXPECT_NE(got->body.find(page.title), std::string::npos) << page.path;
    }
}

}  // namespace
