#pragma once
// A schema of its own for one test in the throwaway PostgreSQL cluster that ctest starts (tools/pg-cluster,
// the pg_cluster fixture) or in the database of BP_TEST_PG, dropped when the test ends.
#include <string>

namespace service_test {

class PgSchema {
public:
    // `test` names the schema (any text; it is hashed).
    explicit PgSchema(const std::string& test);
    ~PgSchema();
    PgSchema(const PgSchema&) = delete;
    PgSchema& operator=(const PgSchema&) = delete;

    // The URL of a database whose tables land in this schema; empty when there is no cluster, `why` then
    // says why.
    const std::string& url() const { return url_; }
    const std::string& why() const { return why_; }

private:
    std::string ClusterUrl();

    std::string name_, base_, url_, why_;
};

}  // namespace service_test
