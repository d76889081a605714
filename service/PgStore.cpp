#include "service/PgStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>

#include "service/SqlStoreTx.h"
#include "service/StoreLayout.h"

namespace service {

namespace {

constexpr int kAttempts = 10;
// Any constant: it only has to be the same in every process that may make the layout.
constexpr std::int64_t kLayoutLock = 0x62706c61796f7574;

// The shared SQL's `?` placeholders as PostgreSQL's numbered ones; the texts hold no `?` of their own.
std::string Numbered(const char* sql) {
    std::string out;
    int n = 0;
    for (const char* c = sql; *c; ++c) {
        if (*c == '?')
            out += "$" + std::to_string(++n);
        else
            out += *c;
    }
    return out;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class Rows final : public SqlRows {
public:
    explicit Rows(pqxx::result r) : r_(std::move(r)) {}
    bool Next() override { return ++at_ < static_cast<long>(r_.size()); }
    std::int64_t Int(int col) const override { return r_[at_][col].as<std::int64_t>(); }
    std::string Text(int col) const override {
        const pqxx::field f = r_[at_][col];
        return std::string(f.c_str(), f.size());
    }

private:
    pqxx::result r_;
    long at_ = -1;
};

// Another attempt after a short wait of random length, so conflicting transactions fall apart.
void BackOff(int attempt) {
    thread_local std::minstd_rand rng(std::random_device{}());
    const int ceilingMs = std::min(50, 1 << attempt);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (ceilingMs * 1000)));
}

}  // namespace

struct PgStore::Connection {
    // A reader's every statement is read-only by the server's rule, not only by the caller's word.
    Connection(const std::string& url, bool reader) : db(url), reader(reader) {
        if (!reader) return;
        pqxx::nontransaction setUp(db);
        setUp.exec("SET default_transaction_read_only = on");
    }

    // The statement's name on this connection, declared on first use.
    const std::string& Prepared(const char* sql) {
        if (auto it = names.find(sql); it != names.end()) return it->second;
        std::string name = "s" + std::to_string(names.size());
        db.prepare(name, Numbered(sql));
        return names.emplace(sql, std::move(name)).first->second;
    }

    pqxx::connection db;
    bool reader;
    std::map<const char*, std::string> names;  // keyed by the literal's address: one entry per call site
};

namespace {

class Session final : public SqlSession {
public:
    Session(PgStore::Connection& c, pqxx::transaction_base& tx, bool writes) : c_(c), tx_(tx), writes_(writes) {}
    bool locksRows() const override { return writes_; }

    std::unique_ptr<SqlRows> Run(const char* sql, const std::vector<SqlValue>& values) override {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const SqlValue& v : values) {
            const auto* n = std::get_if<std::int64_t>(&v);
            texts.push_back(n ? std::to_string(*n) : std::get<std::string>(v));
        }
        return std::make_unique<Rows>(tx_.exec_prepared(c_.Prepared(sql), pqxx::prepare::make_dynamic_params(texts)));
    }

private:
    PgStore::Connection& c_;
    pqxx::transaction_base& tx_;
    bool writes_;
};

// Brings the database's layout to this program's under a lock, so processes starting together make it
// once; an error text, or empty.
std::string MakeLayout(pqxx::connection& db) {
    pqxx::work tx(db);
    tx.exec_params("SELECT pg_advisory_xact_lock($1)", kLayoutLock);
    tx.exec("CREATE TABLE IF NOT EXISTS layout(version BIGINT NOT NULL)");
    const pqxx::result r = tx.exec("SELECT version FROM layout");
    const int version = r.empty() ? 0 : r[0][0].as<int>();
    if (version > kLayoutVersion) return "layout " + std::to_string(version) + " is newer than this program's";
    if (version < kLayoutVersion) {
        tx.exec(LayoutSteps(version, Dialect::Postgres));
        tx.exec_params(r.empty() ? "INSERT INTO layout(version) VALUES($1)" : "UPDATE layout SET version = $1",
                       kLayoutVersion);
    }
    // Outside the numbered layout: SQLite has no sequences, and this one holds no data to bring along.
    tx.exec("CREATE SEQUENCE IF NOT EXISTS board_changes");
    tx.commit();
    return "";
}

}  // namespace

std::unique_ptr<PgStore> PgStore::Open(const std::string& url, Log log) {
    std::unique_ptr<PgStore> store(new PgStore(url, log));
    std::string error;
    try {
        auto c = store->Take(false);
        error = MakeLayout(c->db);
        store->Give(std::move(c));
    } catch (const std::exception& e) {
        error = FirstLine(e.what());
    }
    if (error.empty()) return store;
    log("service store " + Redacted(url) + ": " + error);
    return nullptr;
}

PgStore::PgStore(std::string url, Log log) : url_(std::move(url)), log_(std::move(log)) {}
PgStore::~PgStore() = default;

std::unique_ptr<PgStore::Connection> PgStore::Take(bool reader) {
    {
        std::lock_guard lock(mutex_);
        auto& idle = reader ? idleReaders_ : idle_;
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(url_, reader);
}

void PgStore::Give(std::unique_ptr<Connection> connection) {
    if (!connection) return;
    std::lock_guard lock(mutex_);
    (connection->reader ? idleReaders_ : idle_).push_back(std::move(connection));
}

bool PgStore::Transact(const std::function<void(StoreTx&)>& work) {
    return Attempts<pqxx::work>(work);
}

// Each statement on its own on a read-only connection: no BEGIN and COMMIT to wait for, no row lock, no
// transaction id and so no log flush. Its statements may see different moments; none of them writes.
bool PgStore::Read(const std::function<void(StoreTx&)>& work) {
    return Attempts<pqxx::nontransaction>(work);
}

// After the commit, so a reader that sees the new count reads the change too. Should it fail, the kept
// reading still ends within seconds.
void PgStore::CountBoardChange(Connection& c) {
    try {
        pqxx::nontransaction count(c.db);
        count.exec("SELECT nextval('board_changes')");
    } catch (const std::exception& e) {
        log_("service store: a board change was not counted: " + FirstLine(e.what()));
    }
}

template <class Tx>
bool PgStore::Attempts(const std::function<void(StoreTx&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<Connection> c;
        std::string lost;
        try {
            constexpr bool reads = std::is_same_v<Tx, pqxx::nontransaction>;
            c = Take(reads);
            Tx tx(c->db);
            Session session(*c, tx, !reads);
            SqlStoreTx storeTx(session, &boards_);
            work(storeTx);
            tx.commit();
            if (storeTx.changedBoards()) CountBoardChange(*c);
            Give(std::move(c));
            return true;
        } catch (const pqxx::deadlock_detected& e) {
            lost = e.what();
            Give(std::move(c));
        } catch (const pqxx::unique_violation& e) {
            lost = e.what();  // the next attempt sees the row that won
            Give(std::move(c));
        } catch (const pqxx::in_doubt_error& e) {
            // The connection broke during the commit: it may have happened, so running again could pay
            // twice. The client's retry under its key finds out.
            log_("service store: commit in doubt: " + FirstLine(e.what()));
            return false;
        } catch (const pqxx::broken_connection& e) {
            lost = e.what();  // nothing was committed; the connection is dropped
        } catch (const std::exception& e) {
            log_("service store: transaction rolled back: " + FirstLine(e.what()));
            Give(std::move(c));
            return false;
        }
        if (attempt == kAttempts) {
            log_("service store: gave up after " + std::to_string(kAttempts) + " attempts: " + FirstLine(lost));
            return false;
        }
        log_("service store: attempt " + std::to_string(attempt) + " lost, running again: " + FirstLine(lost));
        BackOff(attempt);
    }
}

}  // namespace service
