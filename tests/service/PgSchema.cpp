/*
 * Gives a test a schema of its own: the constructor finds a database, recreates the schema there
 * and sets url_ last. An empty url_ therefore means that no schema was made, and why_ holds the
 * reason. The destructor drops only a schema that was made.
 */
#include "tests/service/PgSchema.h"

#include <pqxx/pqxx>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace service_test {

PgSchema::PgSchema(const std::string& test) {
    std::string base = ClusterUrl();
    if (base.empty()) return;
    // The hash is all digits, so the leading letter makes the name valid without quotes.
    name_ = "t" + std::to_string(std::hash<std::string>{}(test));
    try {
        pqxx::connection db(base);
        pqxx::nontransaction tx(db);
        tx.exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
    } catch (const std::exception& e) {
        why_ = "PostgreSQL at " + base + " refused a schema: " + e.what();
        return;
    }
    base_ = base;
    // Each connection opened with this URL starts with the schema as its search_path; %3D is an
    // escaped "=".
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
}

PgSchema::~PgSchema() {
    if (url_.empty()) return;
    try {
        pqxx::connection db(base_);
        pqxx::nontransaction(db).exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
    } catch (const std::exception&) {
        // The cluster goes with the run anyway.
    }
}

std::string PgSchema::ClusterUrl() {
    if (const char* given = std::getenv("BP_TEST_PG"); given && *given) return given;
    std::string url;
    std::ifstream(BP_PG_CLUSTER_FILE) >> url;
    if (!url.empty()) return url;
    std::string reason;
    std::getline(std::ifstream(BP_PG_CLUSTER_FILE ".why"), reason);
    why_ = "no PostgreSQL cluster: " + (reason.empty() ? std::string("run the test through ctest (its pg_cluster "
                                                                     "fixture starts one) or set BP_TEST_PG to a "
                                                                     "database URL")
                                                       : reason);
    return "";
}

}  // namespace service_test
